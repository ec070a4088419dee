#pragma once
// The Windows host's main window: a plain top-level window that stands for the application
// whose plug-ins run. The plug-in hides and disables it during a session and owns its dialogs
// by it; every record's platform data carries it (records.h SetHostWindow).
//
// Created and destroyed on the host thread; Windows only.

#if defined(_WIN32)

#include <windows.h>

namespace hostapp {

class HostMainWindow {
public:
    HostMainWindow();
    ~HostMainWindow();
    HostMainWindow(const HostMainWindow&) = delete;
    HostMainWindow& operator=(const HostMainWindow&) = delete;

    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

} // namespace hostapp

#endif
