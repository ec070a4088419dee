#pragma once
// The UI backend the editing session runs over, chosen once per process.
//
// Tests and the command-line host install a backend (usually a headless one with queued events)
// for a scope with TScopedSessionBackend. When none is installed the session runs over a
// headless backend with no events: its message loop ends at once with 1110, so the session ends
// without applying. RunSession (plugin/session.h) installs one for a session script.
//
// Host thread only.

#include "ui/ui_backend.h"

// The installed backend, or the empty headless one.
ui::IUiBackend& SessionBackend();
// True when a backend is installed (the empty one stands in otherwise).
bool SessionBackendInstalled();
// Installs `backend` (null: none) and returns the one installed before.
ui::IUiBackend* SetSessionBackend(ui::IUiBackend* backend);

class TScopedSessionBackend {
public:
    explicit TScopedSessionBackend(ui::IUiBackend& backend)
        : previous_(SetSessionBackend(&backend)) {}
    ~TScopedSessionBackend() { SetSessionBackend(previous_); }
    TScopedSessionBackend(const TScopedSessionBackend&) = delete;
    TScopedSessionBackend& operator=(const TScopedSessionBackend&) = delete;

private:
    ui::IUiBackend* previous_;
};
