#pragma once
// TMenuBar: the work window's menus, built from the command tables (ui/command_table.h).
//
// The bar follows the session's setup: the Mode item stands for the submenu of this kind of
// plug-in and whether the composite view is possible, the Colour channels item for the image
// mode's submenu (none for a mode without one). Each time a menu opens, its items take their
// state from the session: enabled, checked, and a replacement text (which keeps the item's
// keys); the key left of 1 is written as this keyboard writes it.
//
// A value the work window keeps; host thread only.

#include "ui/ui_backend.h"
#include "ui/window_shell.h"

#include <windows.h>

namespace ui::win32 {

class TMenuBar {
public:
    explicit TMenuBar(const TShellSetup& setup);

    // Builds the menu bar again and gives it to `frame`, destroying the one it had.
    void Rebuild(HWND frame) const;
    // Sets the items of `menu`, which is opening, from `client` (null: no session is running,
    // and the items keep the menu's own state).
    void UpdateItems(HMENU menu, ILoopClient* client) const;

private:
    bool filter_;
    bool compositePossible_;
    int32_t imageMode_;
    char16_t keyLeftOfOne_ = u'`';
};

} // namespace ui::win32
