/*
 * Builds the toolbox palette from owner-drawn buttons, one for each entry of kTools in order plus
 * a last one for the erase/restore mode, and registers each of them with one tooltip window.
 * buttons_ keeps that order, so Layout pairs index i with kTools[i], and back() is always the mode
 * button. HandleMessage turns button clicks into posted commands and draws the buttons on
 * WM_DRAWITEM. Refresh polls the current tool and the mode, repaints only the buttons whose look
 * changes, and updates the mode button's tooltip.
 */
#include "ui/win32/toolbox_pane.h"

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "framework/toolbox.h"
#include "ui/win32/tool_icon_control.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

namespace ui::win32 {

namespace {

// The tools in the order of the toolbox, two to a row: sampling, marking, painting, filling,
// paths, moving around.
constexpr int kTools[] = {tool_id::kKeepEyedropper,
                          tool_id::kDropEyedropper,
                          tool_id::kKeepHighlighter,
                          tool_id::kDropHighlighter,
                          tool_id::kMagicBrush,
                          tool_id::kBrush,
                          tool_id::kAirbrush,
                          tool_id::kBlur,
                          tool_id::kChisel,
                          tool_id::kMagicFill,
                          tool_id::kBucketFill,
                          tool_id::kMagicWand,
                          tool_id::kPen,
                          tool_id::kMagicPen,
                          tool_id::kHand,
                          tool_id::kZoom};
constexpr int kColumns = 2;
// Rounds up: 16 tools in 2 columns give 8 rows.
constexpr int kToolRows = (std::size(kTools) + kColumns - 1) / kColumns;

// Sizes at 96 dots per inch.
constexpr int kButton = 30;
constexpr int kGap = 2;
constexpr int kMargin = 5;
constexpr int kModeGap = 6; // between the tools and the mode button
constexpr int kModeHeight = 26;

// The tooltip numbers of the modes: erase, restore, dual.
constexpr int kModeTips[] = {147, 144, 145};

// Returns 0 when no tool is current.
int CurrentToolId() {
    const FTool* tool = CurrentTool();
    return tool ? tool->GetID() : 0;
}

} // namespace

TToolboxPane::TToolboxPane(HWND palette, HWND commandTarget)
    : palette_(palette), commandTarget_(commandTarget) {
    const HINSTANCE instance = PaneInstance();
    // A topmost popup owned by the palette; TTS_ALWAYSTIP shows tips even while the palette is
    // inactive.
    tips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, palette,
                            nullptr, instance, nullptr);
    // Each button's control id is its tool id, so WM_COMMAND and DRAWITEMSTRUCT both carry that
    // id. The mode button starts with empty tip text; UpdateModeTip fills it once Refresh finds a
    // mode different from the initial -1.
    auto add = [&](int id) {
        const HWND button = CreateWindowExW(
            0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0, palette,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        buttons_.push_back({id, button});
        std::wstring text = id == kModeButton ? L"" : LoadText(id);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND makes uId the button's handle, and TTF_SUBCLASS lets the tooltip watch the
        // button's mouse messages by itself.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = palette;
        tool.uId = reinterpret_cast<UINT_PTR>(button);
        // The tooltip control copies the text during TTM_ADDTOOLW, so the local string may go away
        // afterwards.
        tool.lpszText = text.data();
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    for (int id : kTools)
        add(id);
    add(kModeButton);
    Refresh();
}

TToolboxPane::~TToolboxPane() {
    for (const Button& button : buttons_)
        DestroyWindow(button.window);
    if (tips_)
        DestroyWindow(tips_);
}

// At 96 DPI the width is 2 × 5 + 2 × 30 + 2 = 72 and the height is 10 + 8 × 30 + 7 × 2 + 6 + 26 =
// 296, both then scaled.
SIZE TToolboxPane::ClientSize(int dpi) const {
    const int width = 2 * kMargin + kColumns * kButton + (kColumns - 1) * kGap;
    const int height =
        2 * kMargin + kToolRows * kButton + (kToolRows - 1) * kGap + kModeGap + kModeHeight;
    return {Scale(width, dpi), Scale(height, dpi)};
}

void TToolboxPane::Layout(SIZE size, int dpi) {
    const int margin = Scale(kMargin, dpi);
    const int gap = Scale(kGap, dpi);
    // The buttons share the width; a wider palette makes them wider, not sparser.
    const int button =
        std::max(Scale(16, dpi), (int(size.cx) - 2 * margin - (kColumns - 1) * gap) / kColumns);
    // A row never steps further than a standard button plus a gap. At 96 DPI with a width of 100,
    // the button is (100 − 10 − 2) / 2 = 44 wide, the pitch is 30 + 2 = 32, and the button is 30
    // high.
    const int pitch = std::min<int>(button, Scale(kButton, dpi)) + gap;
    for (size_t i = 0; i < std::size(kTools); ++i) {
        const int row = int(i) / kColumns, column = int(i) % kColumns;
        MoveWindow(buttons_[i].window, margin + column * (button + gap), margin + row * pitch,
                   button, pitch - gap, TRUE);
    }
    // The mode button starts kModeGap below the bottom edge of the last row and spans both
    // columns.
    const int modeTop = margin + kToolRows * pitch - gap + Scale(kModeGap, dpi);
    MoveWindow(buttons_.back().window, margin, modeTop, kColumns * button + (kColumns - 1) * gap,
               Scale(kModeHeight, dpi), TRUE);
}

bool TToolboxPane::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Other notifications, such as focus changes, are left to the palette.
        if (code != BN_CLICKED && code != BN_DOUBLECLICKED)
            return false;
        for (const Button& button : buttons_) {
            // Both the id and the sending window must match, so a command with the same number
            // from another control is not taken.
            if (button.id == id && reinterpret_cast<HWND>(lParam) == button.window) {
                // Both clicks of a double click go to the session, which tells a double click
                // by its timing.
                PostCommand(commandTarget_, id);
                result = 0;
                return true;
            }
        }
        return false;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only this pane's buttons are drawn here; other owner-drawn controls of the palette fall
        // through.
        if (item->CtlType != ODT_BUTTON)
            return false;
        for (const Button& button : buttons_) {
            if (button.window == item->hwndItem) {
                DrawButton(*item);
                result = TRUE;
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

void TToolboxPane::DrawButton(const DRAWITEMSTRUCT& item) const {
    const int id = int(item.CtlID);
    const bool current = id != kModeButton && id == shownTool_;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    const COLORREF face = PaneBackground();
    const COLORREF accent = PaneAccent();
    // The checks run in priority order: the current tool gets an accent tint, a pushed button a
    // shadow tint, and the mode button a lighter tint; any other button keeps the plain face.
    COLORREF fill = face;
    if (current)
        fill = MixColour(face, accent, 70);
    else if (pushed)
        fill = MixColour(face, GetSysColor(COLOR_BTNSHADOW), 110);
    else if (id == kModeButton)
        fill = MixColour(face, GetSysColor(COLOR_WINDOW), 160);
    const COLORREF edge = current             ? accent
                          : id == kModeButton ? MixColour(face, GetSysColor(COLOR_BTNSHADOW), 200)
                                              : face;
    const TButtonFace button(item, fill, edge);
    const HDC dc = button.Get();
    const SIZE size = button.Size();
    // The picture: a square inset by a sixth of the button's height.
    const int inset = std::max<int>(2, size.cy / 6);
    // For example, a 30-pixel-high button gets an inset of 5 and a 20-pixel icon square centred
    // across its width.
    const int side = size.cy - 2 * inset;
    const RECT icon{(size.cx - side) / 2, inset, (size.cx - side) / 2 + side, inset + side};
    // A disabled button draws in the system's gray text colour.
    const COLORREF ink = IsWindowEnabled(item.hwndItem) ? PaneText() : GetSysColor(COLOR_GRAYTEXT);
    if (id == kModeButton)
        DrawModeIcon(dc, icon, shownMode_, fill, ink);
    else
        DrawToolIcon(dc, icon, id, fill, ink);
}

void TToolboxPane::UpdateModeTip() {
    // Clamping keeps an out-of-range mode from reading past kModeTips.
    std::wstring text = LoadText(kModeTips[std::clamp(shownMode_, 0, 2)]);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = palette_;
    tool.uId = reinterpret_cast<UINT_PTR>(buttons_.back().window);
    tool.lpszText = text.data();
    SendMessageW(tips_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void TToolboxPane::Refresh() {
    const int tool = CurrentToolId();
    if (tool != shownTool_) {
        const int before = shownTool_;
        shownTool_ = tool;
        // Only the buttons of the previous tool and the new tool are invalidated, not the whole
        // pane.
        for (const Button& button : buttons_) {
            if (button.id == before || button.id == tool)
                InvalidateRect(button.window, nullptr, FALSE);
        }
    }
    const int mode = Toolbox().GetEraseRestoreMode();
    if (mode != shownMode_) {
        shownMode_ = mode;
        // The mode button is repainted and its tip rewritten only when the mode has changed.
        InvalidateRect(buttons_.back().window, nullptr, FALSE);
        UpdateModeTip();
    }
}

} // namespace ui::win32
