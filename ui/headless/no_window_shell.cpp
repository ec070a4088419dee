#include "ui/window_shell.h"

namespace ui {

// Without a window system a session has no window shell: it runs over the headless backend.
std::unique_ptr<IUiBackend> MakeWindowShell(const TShellSetup& /*setup*/) {
    return nullptr;
}

} // namespace ui
