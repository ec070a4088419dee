#pragma once
// TPaletteWindow: one palette, a tool window owned by the work window. Its caption is the text
// of the menu command that shows it; what it holds is its pane (ui/win32/palette_pane.h).
// Closing it with its close box hides it the way its menu command does, so the session's
// panel state stays true: the close box sends the show command to the work window.
//
// Palettes open stacked along the right edge of the screen's work area, each below the one
// before. Host thread only.

#include "ui/win32/palette_pane.h"

#include <windows.h>

#include <memory>

namespace ui::win32 {

class TPaletteWindow {
public:
    // Creates the palette hidden. `top` is where its window's top edge goes (screen).
    TPaletteWindow(int showCommand, HWND workWindow, int top);
    ~TPaletteWindow();
    TPaletteWindow(const TPaletteWindow&) = delete;
    TPaletteWindow& operator=(const TPaletteWindow&) = delete;

    void Show(bool shown);
    bool IsShown() const;
    // Brings the pane up to date while shown.
    void Refresh();
    HWND Window() const { return window_; }
    // The screen row just below this palette.
    int Bottom() const;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int showCommand_;
    HWND workWindow_;
    HWND window_ = nullptr;
    std::unique_ptr<IPalettePane> pane_;
};

} // namespace ui::win32
