#pragma once
// The window shell of a session: the UI backend with real windows, where the platform has them.
//
// Inside a Windows host this is the work window with its menus, palettes and navigators
// (ui/win32); natively there are no windows and MakeWindowShell returns null, so that a session
// runs over the headless backend.

#include "ui/ui_backend.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace ui {

// What the menus depend on: the Mode submenu follows the kind of plug-in and whether the
// composite view is possible, the Colour channels submenu the image mode.
// The palettes ask the session two things: whether decontamination can be switched on now, and
// how a colour of the keep and drop lists (the document's channel bytes, first byte lowest)
// looks on the screen (as red, green and blue bytes, red lowest).
struct TShellSetup {
    bool filter = true;
    bool compositePossible = false;
    int32_t imageMode = 3;
    std::function<bool()> decontaminationPossible;
    std::function<uint32_t(uint32_t)> screenColour;
};

std::unique_ptr<IUiBackend> MakeWindowShell(const TShellSetup& setup);

} // namespace ui
