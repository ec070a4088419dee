/*
 * Shows the current tool's name, the key that selects it and its hint texts in three static text
 * controls, looking the tool up by id in a fixed table. Refresh polls the current tool and calls
 * Show only when its id differs from the one last shown. Layout stacks the title, key and hint
 * rows, and it rebuilds the fonts only when the DPI changes. The pane handles no messages itself.
 * Because tool_ starts at -1, the constructor's Refresh always fills the controls, even when no
 * tool is current and the id is 0.
 */
#include "ui/win32/tips_pane.h"

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "ui/win32/palette_strings.h"

#include <algorithm>
#include <string>

namespace ui::win32 {

namespace {

// At 96 dots per inch.
constexpr int kWidth = 290;
constexpr int kHeight = 210;
constexpr int kMargin = 8;
// Height of one text row, used for both the title row and the key row.
constexpr int kLine = 17;

// One row of the hint table: the tool id, the text placed into the key line, and up to three
// string ids of hint paragraphs, where 0 marks an unused slot.
struct ToolTips {
    int id;
    const wchar_t* keys; // the characters that select the tool
    int hints[3];
};

// Show searches this table linearly by id. A tool with no row here still gets its name as the
// title, but its key line and hints are empty. The keep and drop variants of a tool share the same
// hint strings.
constexpr ToolTips kTips[] = {
    {tool_id::kKeepEyedropper, L"I", {palette_text::kEyedropperHints, 0, 0}},
    {tool_id::kDropEyedropper, L"O", {palette_text::kEyedropperHints, 0, 0}},
    {tool_id::kMagicBrush, L"M", {palette_text::kMagicBrushHints, palette_text::kBrushHints, 0}},
    {tool_id::kBrush, L"B", {palette_text::kBrushHints, palette_text::kEraseRestoreKey, 0}},
    {tool_id::kMagicFill, L"F", {palette_text::kMagicFillHints, 0, 0}},
    {tool_id::kBucketFill, L"G", {palette_text::kBucketHints, 0, 0}},
    {tool_id::kMagicWand, L"W", {palette_text::kWandHints, palette_text::kThresholdKeys, 0}},
    {tool_id::kAirbrush,
     L"J, A",
     {palette_text::kIntensityKeys, palette_text::kBrushHints, palette_text::kEraseRestoreKey}},
    {tool_id::kHand, L"H", {palette_text::kHandHints, 0, 0}},
    {tool_id::kZoom, L"Z", {palette_text::kZoomHints, 0, 0}},
    {tool_id::kChisel,
     L"C",
     {palette_text::kAmountKeys, palette_text::kBrushHints, palette_text::kEraseRestoreKey}},
    {tool_id::kKeepHighlighter, L"K", {palette_text::kHighlighterHints, 0, 0}},
    {tool_id::kDropHighlighter, L"L", {palette_text::kHighlighterHints, 0, 0}},
    {tool_id::kBlur,
     L"R",
     {palette_text::kAmountKeys, palette_text::kBrushHints, palette_text::kEraseRestoreKey}},
    {tool_id::kPen, L"P", {palette_text::kPenHints, 0, 0}},
    {tool_id::kMagicPen, L"N", {palette_text::kMagicPenHints, 0, 0}},
};

// Creates a visible, left-aligned static child of zero size; Layout gives it its place.
// SS_NOPREFIX keeps ampersands in the loaded texts from being taken as mnemonic markers.
HWND MakeStatic(HWND parent) {
    return CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0,
                           0, 0, parent, nullptr, PaneInstance(), nullptr);
}

} // namespace

// The command target is ignored because the pane only displays text.
TTipsPane::TTipsPane(HWND palette, HWND /*commandTarget*/) {
    title_ = MakeStatic(palette);
    key_ = MakeStatic(palette);
    hints_ = MakeStatic(palette);
    Refresh();
}

TTipsPane::~TTipsPane() {
    DestroyWindow(title_);
    DestroyWindow(key_);
    DestroyWindow(hints_);
}

// The size is fixed at 96 DPI and scaled to dpi; the hint text gets whatever height the two rows
// above it leave.
SIZE TTipsPane::ClientSize(int dpi) const {
    return {Scale(kWidth, dpi), Scale(kHeight, dpi)};
}

void TTipsPane::Layout(SIZE size, int dpi) {
    // dpi_ starts at 0, so the first call always builds both fonts. WM_SETFONT is sent with FALSE,
    // so nothing repaints until the MoveWindow calls below repaint.
    if (dpi != dpi_) {
        dpi_ = dpi;
        font_.Reset(MakePaneFont(dpi));
        bold_.Reset(MakePaneFont(dpi, true));
        SendMessageW(title_, WM_SETFONT, reinterpret_cast<WPARAM>(bold_.Get()), FALSE);
        SendMessageW(key_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        SendMessageW(hints_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    }
    const int margin = Scale(kMargin, dpi);
    const int line = Scale(kLine, dpi);
    // The width never drops below 1, so a palette narrower than two margins still gets valid
    // windows.
    const int width = std::max<int>(1, size.cx - 2 * margin);
    MoveWindow(title_, margin, margin, width, line, TRUE);
    MoveWindow(key_, margin, margin + line, width, line, TRUE);
    // The hints start below the two rows plus a 6-unit gap; at 96 DPI that is 8 + 2 × 17 + 6 = 48
    // pixels from the top.
    const int top = margin + 2 * line + Scale(6, dpi);
    MoveWindow(hints_, margin, top, width, std::max<int>(1, size.cy - top - margin), TRUE);
}

// The statics need no input, so every message is left to the palette.
bool TTipsPane::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

void TTipsPane::Show(int tool) {
    // tool_ is set first so that the next Refresh sees this tool as already shown.
    tool_ = tool;
    const auto it = std::find_if(std::begin(kTips), std::end(kTips),
                                 [tool](const ToolTips& t) { return t.id == tool; });
    std::wstring key, hints;
    if (it != std::end(kTips)) {
        key = FormatText(LoadText(palette_text::kKey), it->keys);
        // The hand tool also answers to the space bar, so its key line gets the space key's text
        // appended.
        if (tool == tool_id::kHand)
            key += L", " + LoadText(palette_text::kSpaceKey);
        // Slots holding 0 are skipped, and the remaining paragraphs are joined by line breaks; the
        // airbrush row, for example, gives three paragraphs separated by two breaks.
        for (int hint : it->hints) {
            if (!hint)
                continue;
            if (!hints.empty())
                hints += L"\r\n";
            hints += LoadText(hint);
        }
        // Every tool that has a row ends with a blank line and the general key hint.
        hints += L"\r\n\r\n" + LoadText(palette_text::kKeyHint);
    }
    // The table writes line breaks as \n; a static control wants \r\n.
    std::wstring text;
    for (wchar_t c : hints) {
        // A \n that already follows a \r is left alone, so existing \r\n pairs are not doubled.
        if (c == L'\n' && (text.empty() || text.back() != L'\r'))
            text += L'\r';
        text += c;
    }
    // Id 0 means no current tool, so the title is cleared instead of loading text 0.
    SetWindowTextW(title_, tool ? LoadText(tool).c_str() : L"");
    SetWindowTextW(key_, key.c_str());
    SetWindowTextW(hints_, text.c_str());
}

void TTipsPane::Refresh() {
    const FTool* current = CurrentTool();
    // When no tool is current, the id counts as 0.
    const int tool = current ? current->GetID() : 0;
    if (tool != tool_)
        Show(tool);
}

} // namespace ui::win32
