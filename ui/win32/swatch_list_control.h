#pragma once
// CSwatchList: the view of one colour list (keepdrop/keep_drop_list.h) in a colour palette:
// the sets one below the other, each with its on/off box and its name, over its colours as
// swatches (ui/swatch_layout.h). The last set, where new colours go, is marked with the
// accent colour and so is its last colour, the one the eyedropper fills next; the colours of a
// switched-off set are faded.
//
// Mouse: a click on a set's box switches the set on or off. A colour dragged onto another
// place moves it there: into a set (at the place it is dropped), below the last set (into a
// new set), or into the view of the other list; dropped on a colour with Ctrl held it is merged
// into that colour. The right button offers removing the colour or the set and adding a set.
// None of these is an undoable action: the lists keep no history.
//
// The view observes its list and redraws after every change; it scrolls vertically when the
// sets do not fit.
//
// The object owns its window. Host thread only.

#include "keepdrop/keep_drop_list.h"
#include "ui/swatch_layout.h"
#include "ui/win32/palette_control.h"

#include "ui/win32/window_object.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace ui::win32 {

// The screen colour of a list colour (the document's channel bytes, the first in the lowest
// byte).
using TSwatchColourConverter = std::function<COLORREF(uint32_t packed)>;

class CSwatchList final : public TKeepDropListUI {
public:
    CSwatchList(HWND parent, TKeepDropList& list, const TSwatchColourConverter& converter);
    ~CSwatchList() override;
    CSwatchList(const CSwatchList&) = delete;
    CSwatchList& operator=(const CSwatchList&) = delete;

    HWND Window() const { return window_; }
    void SetDpi(int dpi, HFONT font, HFONT bold);
    // The content's height at the current size (for the palette's preferred size).
    int ContentHeight() const { return layout_.height; }

    void ChangeEnded(TKeepDropList& list) override;

private:
    friend LRESULT CALLBACK ControlProcedure<CSwatchList>(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Rebuild();
    void UpdateScroll();
    void ScrollTo(int position);
    void Paint();
    TSwatchHit Hit(LPARAM lParam) const;
    // The list index of shown colour `shown` of set `set`; for one past the shown colours, the
    // place after the last of them.
    size_t ListIndex(size_t set, size_t shown) const;
    void Drop(POINT screen, bool merge);
    void ContextMenu(const TSwatchHit& hit, POINT screen);

    HWND window_ = nullptr;
    TKeepDropList& list_;
    const TSwatchColourConverter& converter_;
    int dpi_ = 96;
    HFONT font_ = nullptr;
    HFONT bold_ = nullptr;
    TSwatchLayout layout_;
    // For each set, the list indices of the colours it shows (its non-empty entries).
    std::vector<std::vector<size_t>> shown_;
    int scroll_ = 0;
    // A press on a swatch, which may become a drag.
    TSwatchHit pressed_;
    POINT pressPoint_{};
    bool dragging_ = false;
};

} // namespace ui::win32
