#pragma once
// The keep/drop details palette: the numbers behind the sampled colours, which the colour
// palettes show only as swatches. The keep list and then the drop list, each under a heading
// with how many of its colours are switched on; under each of its sets one row per colour, a
// small swatch and the colour's channel values in the document's image mode (the rows and the
// values come from ui/keep_drop_details.h). The colours of a switched-off set stay listed,
// dimmed, under a set line that says it is off.
//
// Read-only: one drawn view that scrolls vertically when the lists are longer than the
// palette. Refresh, at idle, redraws only when the lists' signature has moved since the last
// drawing.
//
// Lives as long as its palette; host thread only.

#include "ui/keep_drop_details.h"
#include "ui/win32/palette_control.h"
#include "ui/win32/palette_pane.h"

#include "ui/win32/window_object.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ui::win32 {

// Sets the image mode whose channel values the details show; the session sets the document's.
// Until then, RGB.
void SetKeepDropDetailsMode(int32_t mode);

class TKeepDropDetailsPane final : public IPalettePane {
public:
    TKeepDropDetailsPane(HWND palette, HWND commandTarget);
    ~TKeepDropDetailsPane() override;
    TKeepDropDetailsPane(const TKeepDropDetailsPane&) = delete;
    TKeepDropDetailsPane& operator=(const TKeepDropDetailsPane&) = delete;

    SIZE ClientSize(int dpi) const override;
    void Layout(SIZE size, int dpi) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Refresh() override;

private:
    // The widths of the mode's widest channel name and of its widest value.
    struct TColumns {
        int name = 0;
        int value = 0;
    };

    friend LRESULT CALLBACK ControlProcedure<TKeepDropDetailsPane>(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Places the rows at the current dots per inch and redraws.
    void Arrange();
    // Measured in the font selected into `dc`.
    TColumns MeasureColumns(HDC dc) const;
    // The width a colour's row takes: its swatch, its channels and the margins.
    int RowWidth(const TColumns& columns, int dpi) const;
    void UpdateScroll();
    void ScrollTo(int position);
    void Paint();
    void PaintHeading(HDC dc, const TDetailsRow& row, const RECT& box) const;
    void PaintColour(HDC dc, const TDetailsRow& row, const RECT& box) const;
    COLORREF ScreenColour(uint32_t packed) const;

    HWND window_ = nullptr;
    const int32_t mode_;
    // The names of the mode's channels, one per channel value.
    std::vector<std::wstring> channelNames_;
    std::vector<TDetailsRow> rows_;
    uint64_t signature_ = 0;
    // Where each row starts, from the top of the content, and the content's height.
    std::vector<int> tops_;
    int height_ = 0;
    TColumns columns_;
    int scroll_ = 0;
    int dpi_ = 96;
    TFont font_;
    TFont bold_;
};

} // namespace ui::win32
