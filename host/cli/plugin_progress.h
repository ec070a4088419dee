#pragma once
// PluginProgress: while it lives, the plug-in's progress calls to the Host are shown on a
// terminal as "filter: step 2 [#########           ] 45%", redrawn in place on standard error
// (host/cli/progress_line.h); nothing at all when standard error is not a terminal. The
// interface's progress call carries no caption, so a step is named by its number: a new step
// starts when the total changes or the count goes back.
//
// Host thread only.

#include "host/cli/progress_line.h"

#include <cstdint>
#include <string>

namespace hostapp {

class Host;

class PluginProgress {
public:
    PluginProgress(Host& host, std::string command);
    ~PluginProgress();
    PluginProgress(const PluginProgress&) = delete;
    PluginProgress& operator=(const PluginProgress&) = delete;

    // The line shown for a call (counting the steps).
    std::string Text(int32_t done, int32_t total);

private:
    Host& host_;
    std::string command_;
    ProgressLine line_;
    int step_ = 0;
    int32_t lastDone_ = 0, lastTotal_ = -1;
};

} // namespace hostapp
