/*
 * Draws the keep and drop lists as a read-only, vertically scrolling column of headings, set lines
 * and colour rows in its own child window. The constructor copies the image mode and its channel
 * names, then takes the rows and their signature from the lists; Refresh rebuilds the rows only
 * when that signature changes. Arrange turns the rows into top offsets and a content height,
 * UpdateScroll and ScrollTo keep the scroll position inside that height, and Paint draws only the
 * rows that reach the visible band. Layout measures the channel-name and value column widths once
 * per dpi, and PaintColour uses them to line up every row.
 */
#include "ui/win32/keep_drop_details_pane.h"

#include "image/image_mode.h"
#include "keepdrop/keep_drop_lists.h"
#include "ui/win32/colour_list_pane.h"
#include "ui/win32/palette_strings.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/window_object.h"

#include <windowsx.h>

#include <algorithm>
#include <sstream>

namespace ui::win32 {

namespace {

constexpr wchar_t kClassName[] = L"SelvageKeepDropDetails";

// At 96 dots per inch.
constexpr int kMinWidth = 220; // wide enough for the headings
constexpr int kHeight = 320;
constexpr int kMargin = 8;
constexpr int kHeadingHeight = 26;
constexpr int kEmptyHeight = 22; // the line under a heading of a list without colours
constexpr int kSetHeight = 20;
constexpr int kColourHeight = 20;
constexpr int kSectionGap = 10; // above the second heading
constexpr int kSwatchInset = 2; // of the swatch from the margin
constexpr int kSwatch = 14;
constexpr int kSwatchGap = 10; // between the swatch and the first channel
constexpr int kNameGap = 4;    // between a channel's name and its value
constexpr int kChannelGap = 10;

// A function-local static, so a mode set before any pane exists is kept for the panes built later.
int32_t& DetailsMode() {
    static int32_t mode = mode::RGB;
    return mode;
}

// Unscaled height of a row at 96 dpi. A heading of a list with no colours (total of zero) also
// holds the line under it, so it takes 26 + 22 = 48.
int RowHeight(const TDetailsRow& row) {
    switch (row.kind) {
    case TDetailsRow::Heading:
        return kHeadingHeight + (row.total ? 0 : kEmptyHeight);
    case TDetailsRow::Set:
        return kSetHeight;
    case TDetailsRow::Colour:
        return kColourHeight;
    }
    // Reached only for a kind outside the three cases; such a row takes no height.
    return 0;
}

// Splits the mode's channel-name text on whitespace, one word per channel. Grayscale and Duotone
// share the single grey name. Any other mode gets no names, and PaintColour then draws its values
// with empty name columns.
std::vector<std::wstring> ChannelNames(int32_t mode) {
    int id = 0;
    switch (mode) {
    case mode::RGB:
        id = palette_text::kRgbChannels;
        break;
    case mode::Grayscale:
    case mode::Duotone:
        id = palette_text::kGreyChannel;
        break;
    case mode::CMYK:
        id = palette_text::kCmykChannels;
        break;
    case mode::Lab:
        id = palette_text::kLabChannels;
        break;
    default:
        return {};
    }
    std::wistringstream words(LoadText(id));
    std::vector<std::wstring> names;
    for (std::wstring name; words >> name;)
        names.push_back(name);
    return names;
}

// Each char becomes one wchar_t, which gives the right characters only for ASCII text such as the
// channel values.
std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

// `text` with "%1" and "%2" replaced.
std::wstring FormatText2(const std::wstring& text, const std::wstring& first,
                         const std::wstring& second) {
    // Only the first "%2" is replaced; text without one comes back with just "%1" filled in.
    std::wstring out = FormatText(text, first);
    if (const size_t at = out.find(L"%2"); at != std::wstring::npos)
        out.replace(at, 2, second);
    return out;
}

int TextWidth(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

// Every line is single and vertically centred in `box`. An ampersand is drawn as itself, and text
// too long for the box ends in an ellipsis.
void DrawLine(HDC dc, const std::wstring& text, RECT box, UINT format) {
    DrawTextW(dc, text.c_str(), int(text.size()), &box,
              format | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

} // namespace

// Reaches only panes built after the call, because each pane copies the mode into its const mode_
// in its constructor.
void SetKeepDropDetailsMode(int32_t mode) {
    DetailsMode() = mode;
}

// Passes `this` as the window's creation data. The destructor zeroes GWLP_USERDATA before
// DestroyWindow, so messages sent during destruction find no pane pointer there.
TKeepDropDetailsPane::TKeepDropDetailsPane(HWND palette, HWND /*commandTarget*/)
    : mode_(DetailsMode()), channelNames_(ChannelNames(mode_)) {
    const wchar_t* name = RegisterPaneClass(kClassName, &ControlProcedure<TKeepDropDetailsPane>);
    window_ = CreateWindowExW(0, name, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0, palette,
                              nullptr, PaneInstance(), this);
    rows_ = DetailsRows(KeepList(), DropList());
    signature_ = DetailsSignature(KeepList(), DropList());
}

TKeepDropDetailsPane::~TKeepDropDetailsPane() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

SIZE TKeepDropDetailsPane::ClientSize(int dpi) const {
    // As wide as the mode's rows need in the pane's font at `dpi`, beside the scroll bar.
    const TFont font(MakePaneFont(dpi));
    const TWindowDc screen(nullptr);
    const TSelectObject selected(screen.Get(), font.Get());
    // Measures on a screen DC with a temporary font, because the pane's own font and columns may
    // belong to another dpi. The width is at least the scaled 220 and otherwise the row width plus
    // the system scroll bar's width.
    const int width = RowWidth(MeasureColumns(screen.Get()), dpi) + GetSystemMetrics(SM_CXVSCROLL);
    return {std::max(Scale(kMinWidth, dpi), width), Scale(kHeight, dpi)};
}

TKeepDropDetailsPane::TColumns TKeepDropDetailsPane::MeasureColumns(HDC dc) const {
    TColumns columns;
    for (const std::wstring& name : channelNames_)
        columns.name = std::max(columns.name, TextWidth(dc, name));
    // Every channel's widest value is one of its extremes ("255", "100%", "-128").
    for (uint32_t extreme : {0u, 0xFFFFFFFFu}) {
        // Packing 0 and 0xFFFFFFFF gives every channel its lowest and its highest byte at once, so
        // two calls cover both ends of all channels.
        for (const std::string& value : ChannelTexts(mode_, extreme))
            columns.value = std::max(columns.value, TextWidth(dc, Wide(value)));
    }
    return columns;
}

// At 96 dpi with three channels: 8+2+14+10+8 = 42 fixed, plus 3 × (name + 4 + value), plus 2 × 10
// between the channels. A mode with no channel texts gives just the 42.
int TKeepDropDetailsPane::RowWidth(const TColumns& columns, int dpi) const {
    const int channels = int(ChannelTexts(mode_, 0).size());
    return Scale(kMargin + kSwatchInset + kSwatch + kSwatchGap + kMargin, dpi) +
           channels * (columns.name + Scale(kNameGap, dpi) + columns.value) +
           std::max(0, channels - 1) * Scale(kChannelGap, dpi);
}

void TKeepDropDetailsPane::Layout(SIZE size, int dpi) {
    // dpi_ starts at 96, so the missing font is what forces the first measurement at 96 dpi. After
    // that, a resize alone only moves the window and rearranges.
    if (dpi != dpi_ || !font_.Get()) {
        dpi_ = dpi;
        font_.Reset(MakePaneFont(dpi));
        bold_.Reset(MakePaneFont(dpi, true));
        const TWindowDc dc(window_);
        const TSelectObject selected(dc.Get(), font_.Get());
        columns_ = MeasureColumns(dc.Get());
    }
    MoveWindow(window_, 0, 0, size.cx, size.cy, TRUE);
    Arrange();
}

bool TKeepDropDetailsPane::HandleMessage(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

void TKeepDropDetailsPane::Refresh() {
    // Equal signatures mean no rebuild and no redraw, so an idle call with unchanged lists costs
    // one signature computation.
    const uint64_t signature = DetailsSignature(KeepList(), DropList());
    if (signature == signature_)
        return;
    signature_ = signature;
    rows_ = DetailsRows(KeepList(), DropList());
    Arrange();
}

void TKeepDropDetailsPane::Arrange() {
    tops_.clear();
    // Each top is recorded before its row's height is added. At 96 dpi: the first heading starts
    // at 4 and, with colours, ends at 30; a set line then takes 30 to 50; a later heading first
    // adds the gap of 10. The height ends one full margin below the last row.
    int y = Scale(kMargin, dpi_) / 2;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (i > 0 && rows_[i].kind == TDetailsRow::Heading)
            y += Scale(kSectionGap, dpi_);
        tops_.push_back(y);
        y += Scale(RowHeight(rows_[i]), dpi_);
    }
    height_ = y + Scale(kMargin, dpi_);
    // Re-clamps scroll_, since the content may now be shorter than before.
    UpdateScroll();
    if (window_)
        InvalidateRect(window_, nullptr, FALSE);
}

void TKeepDropDetailsPane::UpdateScroll() {
    // Nothing to set when the window was not created.
    if (!window_)
        return;
    RECT client{};
    GetClientRect(window_, &client);
    // The furthest scroll is the content height minus the client height, so content that fits in
    // the client pins scroll_ to 0.
    scroll_ = std::clamp(scroll_, 0, std::max(0, height_ - int(client.bottom)));
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive, hence height_ - 1. The page is the client height, which sizes the
    // thumb in proportion.
    info.nMax = std::max(0, height_ - 1);
    info.nPage = UINT(std::max<LONG>(client.bottom, 0));
    info.nPos = scroll_;
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void TKeepDropDetailsPane::ScrollTo(int position) {
    RECT client{};
    GetClientRect(window_, &client);
    // Clamped as in UpdateScroll; the window is redrawn only when the position really changes.
    position = std::clamp(position, 0, std::max(0, height_ - int(client.bottom)));
    if (position == scroll_)
        return;
    scroll_ = position;
    SetScrollPos(window_, SB_VERT, scroll_, TRUE);
    InvalidateRect(window_, nullptr, FALSE);
}

LRESULT TKeepDropDetailsPane::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased so nothing is painted before Paint, which hands the
        // window colour to its buffered paint.
        return 1;
    case WM_SIZE:
        UpdateScroll();
        return 0;
    case WM_VSCROLL:
        ScrollTo(
            VerticalScrollTarget(window_, wParam, scroll_, Scale(kColourHeight, dpi_), height_));
        return 0;
    case WM_MOUSEWHEEL:
        // One notch (WHEEL_DELTA) scrolls three colour rows, 60 pixels at 96 dpi. A forward roll
        // gives a positive delta and moves the view up.
        ScrollTo(scroll_ -
                 GET_WHEEL_DELTA_WPARAM(wParam) * 3 * Scale(kColourHeight, dpi_) / WHEEL_DELTA);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

COLORREF TKeepDropDetailsPane::ScreenColour(uint32_t packed) const {
    const TSwatchColourConverter& converter = SwatchColourConverter();
    if (converter)
        return converter(packed);
    // Without a converter the low byte is red, the next green and the third blue, and the top byte
    // is ignored. For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33.
    return RGB(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
}

void TKeepDropDetailsPane::Paint() {
    const COLORREF face = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const TBufferedPaint paint(window_, face);
    const RECT& client = paint.Client();
    const HDC dc = paint.Get();
    SetBkMode(dc, TRANSPARENT);
    TSelectObject selected(dc, font_.Get());
    const int margin = Scale(kMargin, dpi_);
    // Only the rows in sight are drawn.
    const auto first = std::upper_bound(tops_.begin(), tops_.end(), scroll_) - tops_.begin() - 1;
    for (size_t i = size_t(std::max<ptrdiff_t>(first, 0)); i < rows_.size(); ++i) {
        const int top = tops_[i] - scroll_;
        // Rows are stored in top order, so the first row starting below the client ends the loop.
        if (top >= client.bottom)
            break;
        const TDetailsRow& row = rows_[i];
        const RECT box{margin, top, client.right - margin, top + Scale(RowHeight(row), dpi_)};
        switch (row.kind) {
        case TDetailsRow::Heading:
            PaintHeading(dc, row, box);
            break;
        case TDetailsRow::Set: {
            // Set numbers are shown from 1. A switched-off set gets its own text and a dimmer
            // colour.
            const int name = row.enabled ? palette_text::kSetName : palette_text::kSetOff;
            SetTextColor(dc, MixColour(face, text, row.enabled ? 150 : 110));
            DrawLine(dc, FormatText(LoadText(name), std::to_wstring(row.set + 1)), box, DT_LEFT);
            break;
        }
        case TDetailsRow::Colour:
            PaintColour(dc, row, box);
            break;
        }
    }
}

void TKeepDropDetailsPane::PaintHeading(HDC dc, const TDetailsRow& row, const RECT& box) const {
    const COLORREF face = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // The heading line is the top part of `box`; for a list with no colours, the rest of the box
    // holds the no-colours line.
    const RECT line{box.left, box.top, box.right, box.top + Scale(kHeadingHeight, dpi_)};
    // When every colour is on, one number is shown; otherwise on and total are shown. With a total
    // of 0, on equals total, so the count text is built but never drawn.
    const std::wstring count =
        row.on == row.total ? FormatText(LoadText(palette_text::kAllOn), std::to_wstring(row.on))
                            : FormatText2(LoadText(palette_text::kSomeOn), std::to_wstring(row.on),
                                          std::to_wstring(row.total));
    const int countWidth = row.total ? TextWidth(dc, count) : 0;
    if (row.total) {
        SetTextColor(dc, MixColour(face, text, 150));
        DrawLine(dc, count, line, DT_RIGHT);
    }
    {
        TSelectObject bold(dc, bold_.Get());
        SetTextColor(dc, text);
        RECT name = line;
        // The name's right edge is pulled in by the count's width plus a gap, so the two never
        // overlap. Without a count, only the gap is taken off.
        name.right -= countWidth + Scale(8, dpi_);
        DrawLine(dc, LoadText(row.keep ? palette_text::kKeepColours : palette_text::kDropColours),
                 name, DT_LEFT);
    }
    // A rule under the heading.
    {
        const int y = line.bottom - Scale(3, dpi_);
        TPen rule(CreatePen(PS_SOLID, std::max(1, Scale(1, dpi_)), MixColour(face, text, 60)));
        TSelectObject pen(dc, rule.Get());
        MoveToEx(dc, box.left, y, nullptr);
        LineTo(dc, box.right, y);
    }
    if (!row.total) {
        SetTextColor(dc, MixColour(face, text, 130));
        const RECT empty{box.left, line.bottom, box.right, box.bottom};
        DrawLine(dc, LoadText(palette_text::kNoColours), empty, DT_LEFT);
    }
}

void TKeepDropDetailsPane::PaintColour(HDC dc, const TDetailsRow& row, const RECT& box) const {
    const COLORREF face = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    // The swatch, faded with its set as the colour palettes fade it.
    const int side = Scale(kSwatch, dpi_);
    const int swatchLeft = box.left + Scale(kSwatchInset, dpi_);
    // Centred vertically in the row: at 96 dpi a 14-pixel swatch in a 20-pixel row starts 3 pixels
    // below the row's top.
    const int swatchTop = (box.top + box.bottom - side) / 2;
    {
        COLORREF fill = ScreenColour(row.colour);
        if (!row.enabled)
            fill = MixColour(fill, face, 170);
        TBrush brush(CreateSolidBrush(fill));
        TPen pen(CreatePen(PS_SOLID, std::max(1, Scale(1, dpi_)),
                           MixColour(face, text, row.enabled ? 150 : 90)));
        TSelectObject b(dc, brush.Get());
        TSelectObject p(dc, pen.Get());
        const int round = Scale(3, dpi_);
        RoundRect(dc, swatchLeft, swatchTop, swatchLeft + side, swatchTop + side, round, round);
    }
    // The channels: each name, dimmed, then its value aligned right in a column as wide as the
    // mode's widest value.
    const std::vector<std::string> values = ChannelTexts(mode_, row.colour);
    const COLORREF nameColour = MixColour(face, text, row.enabled ? 120 : 80);
    const COLORREF valueColour = row.enabled ? text : MixColour(face, text, 120);
    int x = swatchLeft + side + Scale(kSwatchGap, dpi_);
    // The loop runs over the values, not the names. A value past the known names still moves x
    // across an empty name column, so the values stay aligned with the other rows.
    for (size_t c = 0; c < values.size(); ++c) {
        if (c < channelNames_.size()) {
            SetTextColor(dc, nameColour);
            DrawLine(dc, channelNames_[c], {x, box.top, x + columns_.name, box.bottom}, DT_LEFT);
        }
        x += columns_.name + Scale(kNameGap, dpi_);
        SetTextColor(dc, valueColour);
        DrawLine(dc, Wide(values[c]), {x, box.top, x + columns_.value, box.bottom}, DT_RIGHT);
        x += columns_.value + Scale(kChannelGap, dpi_);
    }
}

} // namespace ui::win32
