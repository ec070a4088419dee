/*
 * Keeps the installed session backend in one process-wide pointer. SessionBackend falls back to a
 * function-static headless backend whose loop ends with 1110. TScopedSessionBackend puts the
 * previous pointer back when its scope ends.
 */
#include "plugin/session_backend.h"

#include "plugin/session.h"
#include "ui/headless/headless_ui_backend.h"

namespace {

ui::IUiBackend* installed = nullptr;

ui::IUiBackend& EmptyBackend() {
    static ui::HeadlessUiBackend backend;
    backend.SetDrainedExitCode(kSessionNotApplied);
    return backend;
}

} // namespace

ui::IUiBackend& SessionBackend() {
    return installed ? *installed : EmptyBackend();
}

bool SessionBackendInstalled() {
    return installed != nullptr;
}

ui::IUiBackend* SetSessionBackend(ui::IUiBackend* backend) {
    ui::IUiBackend* const previous = installed;
    installed = backend;
    return previous;
}
