/*
 * Builds the keep or drop colour list pane of a palette: an owner-drawn button that picks the
 * matching eyedropper, the swatch list of the keep or drop list, and a hint line below. Layout
 * stacks them top to bottom at the palette's dots per inch and makes new fonts when that changes.
 * HandleMessage takes the button's command and draw messages passed on by the palette, and Refresh
 * repaints the button when its eyedropper becomes or stops being the current tool. One
 * process-wide swatch colour converter is handed to every list the pane makes.
 */
#include "ui/win32/colour_list_pane.h"

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "keepdrop/keep_drop_lists.h"
#include "ui/win32/palette_strings.h"
#include "ui/win32/tool_icon_control.h"

#include <algorithm>

namespace ui::win32 {

namespace {

TSwatchColourConverter& SwatchConverter() {
    // Made on first use, whether that is a setter or a pane being built.
    static TSwatchColourConverter converter;
    return converter;
}

// At 96 dots per inch.
constexpr int kWidth = 210;
constexpr int kHeight = 250;
constexpr int kMargin = 6;
constexpr int kButtonHeight = 30;
constexpr int kHintHeight = 32;

bool IsCurrent(int id) {
    const FTool* tool = CurrentTool();
    // False when there is no current tool.
    return tool && tool->GetID() == id;
}

} // namespace

void SetSwatchColourConverter(TSwatchColourConverter converter) {
    SwatchConverter() = std::move(converter);
}

const TSwatchColourConverter& SwatchColourConverter() {
    return SwatchConverter();
}

TColourListPane::TColourListPane(HWND palette, HWND commandTarget, bool keep)
    : commandTarget_(commandTarget), keep_(keep),
      eyedropper_(keep ? tool_id::kKeepEyedropper : tool_id::kDropEyedropper) {
    const HINSTANCE instance = PaneInstance();
    button_ = CreateWindowExW(
        0, L"BUTTON", LoadText(keep ? palette_text::kPickKeep : palette_text::kPickDrop).c_str(),
        WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, palette,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(eyedropper_)), instance, nullptr);
    hint_ = CreateWindowExW(0, L"STATIC", LoadText(palette_text::kListHint).c_str(),
                            WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, palette,
                            nullptr, instance, nullptr);
    list_ =
        std::make_unique<CSwatchList>(palette, keep ? KeepList() : DropList(), SwatchConverter());
    // Whether the eyedropper was current when the pane was made; Refresh compares against it to
    // skip needless repaints.
    shownCurrent_ = IsCurrent(eyedropper_);
}

TColourListPane::~TColourListPane() {
    // The list goes first, then the two child windows this pane created.
    list_.reset();
    DestroyWindow(button_);
    DestroyWindow(hint_);
}

SIZE TColourListPane::ClientSize(int dpi) const {
    return {Scale(kWidth, dpi), Scale(kHeight, dpi)};
}

void TColourListPane::Layout(SIZE size, int dpi) {
    // Fonts are made again only when the dots per inch change; the controls get the new font
    // without redrawing, since the moves below repaint them.
    if (dpi != dpi_) {
        dpi_ = dpi;
        font_.Reset(MakePaneFont(dpi));
        bold_.Reset(MakePaneFont(dpi, true));
        SendMessageW(button_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        SendMessageW(hint_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    }
    const int margin = Scale(kMargin, dpi);
    const int buttonHeight = Scale(kButtonHeight, dpi);
    const int hintHeight = Scale(kHintHeight, dpi);
    // Sizes are kept at least 1, so a palette smaller than its margins still gets valid windows.
    const int width = std::max<int>(1, size.cx - 2 * margin);
    MoveWindow(button_, margin, margin, width, buttonHeight, TRUE);
    // At 96 dpi and 210x250: button 6..36, list from 42 with height 250-42-32-6 = 170 across the
    // full width, hint at 42+170+3 = 215, 32 high.
    const int listTop = margin + buttonHeight + margin;
    const int listHeight = std::max<int>(1, size.cy - listTop - hintHeight - margin);
    MoveWindow(list_->Window(), 0, listTop, size.cx, listHeight, TRUE);
    list_->SetDpi(dpi, font_.Get(), bold_.Get());
    MoveWindow(hint_, margin, listTop + listHeight + Scale(3, dpi), width, hintHeight, TRUE);
}

bool TColourListPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND:
        // Only clicks on this pane's button are taken; anything else returns false, leaving it to
        // the caller.
        if (reinterpret_cast<HWND>(lParam) != button_ ||
            (HIWORD(wParam) != BN_CLICKED && HIWORD(wParam) != BN_DOUBLECLICKED))
            return false;
        // The command is posted to the command target, not sent.
        PostCommand(commandTarget_, eyedropper_);
        result = 0;
        return true;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->hwndItem != button_)
            return false;
        DrawButton(*item);
        // TRUE tells Windows the item has been drawn.
        result = TRUE;
        return true;
    }
    default:
        return false;
    }
}

void TColourListPane::DrawButton(const DRAWITEMSTRUCT& item) const {
    const COLORREF face = PaneBackground();
    const COLORREF accent = PaneAccent();
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // The face is tinted with the accent while the eyedropper is current, darker while pressed,
    // lighter otherwise; the border is the accent only while current.
    const COLORREF fill = shownCurrent_ ? MixColour(face, accent, 70)
                          : pressed     ? MixColour(face, GetSysColor(COLOR_BTNSHADOW), 110)
                                        : MixColour(face, GetSysColor(COLOR_WINDOW), 160);
    const TButtonFace button(
        item, fill, shownCurrent_ ? accent : MixColour(face, GetSysColor(COLOR_BTNSHADOW), 200));
    const HDC dc = button.Get();
    const SIZE size = button.Size();
    // The inset is a seventh of the button height, at least 2, and the square icon is the height
    // less two insets, with a double inset on the left: at 30 pixels, inset 4 and side 22.
    const int inset = std::max<int>(2, size.cy / 7);
    const int side = size.cy - 2 * inset;
    const RECT icon{inset * 2, inset, inset * 2 + side, inset + side};
    DrawToolIcon(dc, icon, eyedropper_, fill, PaneText());
    wchar_t text[128] = {};
    // The label is read back from the button's own window text, up to 127 characters.
    GetWindowTextW(button_, text, 128);
    RECT label{icon.right + inset * 2, 0, size.cx - inset, size.cy};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, PaneText());
    TSelectObject f(dc, font_.Get());
    DrawTextW(dc, text, -1, &label,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void TColourListPane::Refresh() {
    const bool current = IsCurrent(eyedropper_);
    // Repaints only when the current tool state has changed since it was last shown.
    if (current != shownCurrent_) {
        shownCurrent_ = current;
        InvalidateRect(button_, nullptr, FALSE);
    }
}

} // namespace ui::win32
