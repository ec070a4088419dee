#pragma once
// THostWindowGuard: while a session runs, the host's main window is hidden and disabled, the
// keyboard repeat speed is 16 and the window's messages pass through the plug-in's window
// procedure (which refuses shutdown). Everything is restored on destruction, also when an
// exception leaves the session.

#include "base/string_table.h"
#include "platform/platform.h"

class THostWindowGuard {
public:
    THostWindowGuard() {
        platform::Platform().GuardHostWindow({strings::LoadWide(2070), strings::LoadWide(1001)});
    }
    ~THostWindowGuard() { platform::Platform().ReleaseHostWindow(); }
    THostWindowGuard(const THostWindowGuard&) = delete;
    THostWindowGuard& operator=(const THostWindowGuard&) = delete;
};
