/*
 * Runs the selection plug-in's calls: execute checks the image mode, prepares the working mask,
 * checks the processor and runs the editing session under a host window guard. The about box
 * records that it is up while its message shows.
 */
#include "plugin/selvage_selection.h"

#include "base/message_box.h"
#include "base/string_table.h"
#include "hostapi/host_services.h"
#include "hostdoc/working_mask.h"
#include "plugin/host_window_guard.h"
#include "plugin/processor_check.h"
#include "plugin/session.h"
#include "plugin/unsupported_mode.h"

namespace {
constexpr int kAboutText = 1034; // the product and its version
bool aboutShown = false;
} // namespace

bool SelectionSupportsMode(int32_t mode) {
    return mode == host::modeGrayScale || mode == host::modeRGBColor ||
           mode == host::modeCMYKColor || mode == host::modeLabColor;
}

bool IsAboutBoxShown() {
    return aboutShown;
}

void TSelvageSelection::DoAbout() {
    // The flag is cleared when showing the message throws too, so a failed about box never leaves
    // IsAboutBoxShown true.
    aboutShown = true;
    try {
        ShowStringMessage(kAboutText, platform::MessageKind::Information);
    } catch (...) {
        aboutShown = false;
        throw;
    }
    aboutShown = false;
}

bool TSelvageSelection::HostIsInsufficient() {
    return DocumentHostIsInsufficient();
}

int16_t TSelvageSelection::DoExecute() {
    CheckImageMode(SelectionSupportsMode);
    HostServices().SuspendWatchCursor();
    PrepareWorkingMask();
    CheckProcessor();
    const THostWindowGuard guard;
    return int16_t(RunSession());
}
