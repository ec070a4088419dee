/*
 * Runs the filter plug-in's calls. A host with the signaturePSAd signature is refused. Prepare
 * checks the image mode and that there is an output channel before the base class prepares. Start
 * runs the editing session under a host window guard and returns the session's result.
 */
#include "plugin/selvage_filter.h"

#include "base/string_table.h"
#include "hostapi/call_state.h"
#include "hostapi/host_services.h"
#include "hostdoc/output_channel.h"
#include "plugin/host_window_guard.h"
#include "plugin/processor_check.h"
#include "plugin/session.h"
#include "plugin/unsupported_mode.h"

#include <stdexcept>

namespace {
constexpr int kNoOutputChannelMessage = 1011;
}

bool FilterSupportsMode(int32_t mode) {
    return mode == host::modeGrayScale || mode == host::modeRGBColor ||
           mode == host::modeCMYKColor || mode == host::modeDuotone || mode == host::modeLabColor;
}

bool TSelvageFilter::HostIsInsufficient() {
    if (HostServices().hostSig == host::signaturePSAd)
        return true;
    return TFilter::HostIsInsufficient();
}

int16_t TSelvageFilter::DoPrepare() {
    CheckImageMode(FilterSupportsMode);
    if (!OutputChannel())
        throw std::runtime_error(strings::Load(kNoOutputChannelMessage));
    return TFilter::DoPrepare();
}

int16_t TSelvageFilter::DoStart() {
    HostServices().SuspendWatchCursor();
    CheckProcessor();
    int16_t result;
    {
        const THostWindowGuard guard;
        result = int16_t(RunSession());
        // The base class's start runs after the session, still under the guard, and its result is
        // dropped in favour of the session's.
        TFilter::DoStart();
    }
    return result;
}
