/*
 * Feeds the Host's progress callback into a terminal line while this object lives; the destructor
 * clears the callback so it cannot reach a destroyed object.
 */
#include "host/cli/plugin_progress.h"

#include "host/services/host.h"

namespace hostapp {

PluginProgress::PluginProgress(Host& host, std::string command)
    : host_(host), command_(std::move(command)) {
    if (line_.Active())
        host_.progressShown = [this](int32_t done, int32_t total) {
            line_.Show(Text(done, total));
        };
}

PluginProgress::~PluginProgress() {
    host_.progressShown = nullptr;
}

std::string PluginProgress::Text(int32_t done, int32_t total) {
    // lastTotal_ starts at -1, so the first call makes step 1; (8,10) followed by (2,10) makes
    // step 2.
    if (total != lastTotal_ || done < lastDone_)
        ++step_;
    lastDone_ = done;
    lastTotal_ = total;
    const double fraction = total > 0 ? double(done) / double(total) : 0.0;
    return command_ + ": step " + std::to_string(step_) + " " + ProgressLine::Bar(fraction, 30);
}

} // namespace hostapp
