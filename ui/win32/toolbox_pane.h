#pragma once
// The toolbox palette: one button per toolbox tool, drawn by us, two to a row, and below them
// the erase/restore button, which shows the mode it is in.
//
// The button of the current tool is shown pressed. A click on a tool posts the tool's id as a
// command to the command target (the session selects the tool, and a second click within the
// double-click time reaches the tool as a reselection); a click on the mode button posts 3532
// (the session steps the mode). Tooltips: the tool's name; for the mode button the text of the
// mode it is in.
//
// Lives as long as its palette; host thread only.

#include "ui/win32/palette_control.h"
#include "ui/win32/palette_pane.h"

#include <vector>

namespace ui::win32 {

class TToolboxPane final : public IPalettePane {
public:
    // The command of the erase/restore button.
    static constexpr int kModeButton = 3532;

    TToolboxPane(HWND palette, HWND commandTarget);
    ~TToolboxPane() override;

    SIZE ClientSize(int dpi) const override;
    void Layout(SIZE size, int dpi) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Refresh() override;

private:
    struct Button {
        int id;
        HWND window;
    };

    void DrawButton(const DRAWITEMSTRUCT& item) const;
    void UpdateModeTip();

    HWND palette_;
    HWND commandTarget_;
    HWND tips_ = nullptr;
    std::vector<Button> buttons_;
    int shownTool_ = 0;
    int shownMode_ = -1;
};

} // namespace ui::win32
