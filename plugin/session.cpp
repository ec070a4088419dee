#include "plugin/session.h"

#include "base/message_box.h"

namespace {
constexpr int kTooFewColoursMessage = 2069;
}

int RunSession() {
    if (platform::Platform().DisplayBitsPerPixel() <= 8) {
        ShowStringMessage(kTooFewColoursMessage, platform::MessageKind::Stop);
        return kSessionNotApplied;
    }
    // The work window and its message loop are not built yet: the session ends at once without
    // applying, so the host discards nothing it did not already have.
    return kSessionNotApplied;
}
