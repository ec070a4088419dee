#pragma once
// The contents of a palette window: the options of the current tool, the toolbox, the keep and
// drop colour lists, the tool tips and shortcuts, and the keep/drop details.
//
// The work window's shell makes the palette window (a tool window with its caption and place)
// and asks MakePalettePane for what goes inside it. A pane creates its child controls in the
// palette's client area, lays them out when the palette is sized, and handles the messages the
// palette window forwards. Whatever a pane asks of the session (select a tool, run a menu
// command) is posted as WM_COMMAND with that number to the command target, the work window,
// whose message loop delivers it as a command; changes of parameters go to the parameters
// themselves, which tell every view.
//
// Lifetime: a pane lives as long as its palette window and is destroyed before it. Host thread
// only.

#include <windows.h>

#include <memory>

namespace ui::win32 {

class IPalettePane {
public:
    virtual ~IPalettePane() = default;
    // The client size the pane wants for the window's dots per inch (96 at 100 %).
    virtual SIZE ClientSize(int dpi) const = 0;
    // Lays the controls out for a client area of `size`.
    virtual void Layout(SIZE size, int dpi) = 0;
    // A message the palette window received (WM_COMMAND, WM_HSCROLL, WM_NOTIFY, WM_DRAWITEM,
    // WM_MEASUREITEM, WM_CTLCOLORSTATIC, WM_PAINT, mouse messages of the client area...). True
    // when the pane handled it; `result` is then the window procedure's answer.
    virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    // Called when the session is idle while the palette is shown: the pane brings its controls
    // up to date with what may have changed (the current tool, the colour lists, the mode).
    virtual void Refresh() = 0;
};

// The pane of the palette shown by `showCommand` (1940 options, 1960 keep colours, 1962 drop
// colours, 1963 toolbox, 1964 tool tips, 32956 keep/drop details), its controls created in
// `palette`.
std::unique_ptr<IPalettePane> MakePalettePane(int showCommand, HWND palette, HWND commandTarget);

} // namespace ui::win32
