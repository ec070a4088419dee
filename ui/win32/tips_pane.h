#pragma once
// The tool tips and shortcuts palette: the current tool's name, the key that selects it, and
// what its modifier keys, the arrow keys and a double click on its button do. Read-only; it
// follows the current tool in Refresh.
//
// Lives as long as its palette; host thread only.

#include "ui/win32/palette_control.h"
#include "ui/win32/palette_pane.h"

namespace ui::win32 {

class TTipsPane final : public IPalettePane {
public:
    TTipsPane(HWND palette, HWND commandTarget);
    ~TTipsPane() override;

    SIZE ClientSize(int dpi) const override;
    void Layout(SIZE size, int dpi) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Refresh() override;

private:
    void Show(int tool);

    HWND title_ = nullptr;
    HWND key_ = nullptr;
    HWND hints_ = nullptr;
    int tool_ = -1;
    int dpi_ = 0;
    TFont font_;
    TFont bold_;
};

} // namespace ui::win32
