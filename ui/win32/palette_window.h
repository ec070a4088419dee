#pragma once
// TPaletteWindow: one palette, a tool window owned by the work window. Its caption is the text
// of the menu command that shows it; what it holds is its pane (ui/win32/palette_pane.h).
// Closing it with its close box hides it the way its menu command does, so the session's
// panel state stays true: the close box sends the show command to the work window.
//
// Palettes open stacked along the right edge of the screen's work area, each below the one
// before; that is their home. Moved elsewhere, a palette is kept on the screen. Host thread
// only.

#include "base/vrect.h"

#include "ui/win32/palette_pane.h"

#include <windows.h>

#include <memory>

namespace ui::win32 {

class TPaletteWindow {
public:
    // Creates the palette hidden, its window's top right corner at `topRight` (screen).
    TPaletteWindow(int showCommand, HWND workWindow, POINT topRight);
    ~TPaletteWindow();
    TPaletteWindow(const TPaletteWindow&) = delete;
    TPaletteWindow& operator=(const TPaletteWindow&) = delete;

    void Show(bool shown);
    bool IsShown() const;
    // Brings the pane up to date while shown.
    void Refresh();
    HWND Window() const { return window_; }
    // The window's rectangle on the screen, frame included.
    RECT WindowRect() const;
    // The client area in screen coordinates.
    VRect ClientScreenRect() const;
    // Moves the window so that its client area starts at `screenTopLeft`, then into the work
    // area of the nearest screen if it stands out of it.
    void MoveClientTo(VPoint screenTopLeft);
    void MoveHome();
    // Makes the window's top right corner at `topRight` its home, and moves it there.
    void SetHome(POINT topRight);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int showCommand_;
    HWND workWindow_;
    HWND window_ = nullptr;
    POINT home_{}; // the window's top left where it opened
    std::unique_ptr<IPalettePane> pane_;
};

} // namespace ui::win32
