#include "plugin/unsupported_mode.h"

#include "base/string_table.h"
#include "hostapi/call_state.h"
#include "hostapi/host_services.h"

#include <stdexcept>

namespace {
constexpr int kUnsupportedModeMessage = 1005;
}

void CheckImageMode(bool (*supported)(int32_t mode)) {
    // A host that reports an 8-bit mode number for a deeper document still gives its depth in
    // the document description: every pixel routine here works on 8 bits per channel.
    const ReadImageDocumentDesc* document = HostServices().documentInfo;
    const bool eightBits = !document || document->depth == 0 || document->depth == 8;
    if (!supported(CallState().imageMode) || !eightBits)
        throw std::runtime_error(strings::Load(kUnsupportedModeMessage));
}
