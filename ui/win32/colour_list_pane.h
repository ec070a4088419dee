#pragma once
// The keep colours and the drop colours palettes: the list's eyedropper button over the view
// of the list's sets and colours (ui/win32/swatch_list_control.h).
//
// The button posts the id of the list's eyedropper as a command (the session selects the
// tool) and is shown pressed while that eyedropper is the current tool.
//
// Lives as long as its palette; host thread only.

#include "ui/win32/palette_control.h"
#include "ui/win32/palette_pane.h"
#include "ui/win32/swatch_list_control.h"

#include <memory>

namespace ui::win32 {

// Sets how list colours (the document's channel bytes) become screen colours; the session
// sets it for the document's image mode. Empty: the first three bytes are red, green, blue.
void SetSwatchColourConverter(TSwatchColourConverter converter);
// The converter set last (empty when none is).
const TSwatchColourConverter& SwatchColourConverter();

class TColourListPane final : public IPalettePane {
public:
    // The keep list's pane when `keep`, else the drop list's.
    TColourListPane(HWND palette, HWND commandTarget, bool keep);
    ~TColourListPane() override;

    SIZE ClientSize(int dpi) const override;
    void Layout(SIZE size, int dpi) override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Refresh() override;

private:
    void DrawButton(const DRAWITEMSTRUCT& item) const;

    HWND commandTarget_;
    bool keep_;
    int eyedropper_;
    HWND button_ = nullptr;
    HWND hint_ = nullptr;
    std::unique_ptr<CSwatchList> list_;
    int dpi_ = 0;
    TFont font_;
    TFont bold_;
    bool shownCurrent_ = false;
};

} // namespace ui::win32
