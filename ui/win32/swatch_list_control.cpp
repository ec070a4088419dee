/*
 * Shows one colour list as scrollable swatch sets, with its window's messages arriving in Handle.
 * Rebuild turns the list into shown_ (for each set, the list indices of its non-empty colours) and
 * into layout_ (the boxes in content coordinates). Paint, hit testing and the mapping from a
 * swatch back to a list index all read those two in step, so both must be rebuilt together
 * whenever the list, the size or the DPI changes. A press on a swatch is recorded in pressed_, and
 * it becomes a drag once the mouse leaves the system drag rectangle. Releasing a drag calls Drop,
 * which finds the view under the cursor, which may be this view or another one, and moves or
 * merges the colour through TKeepDropList's static operations.
 */
#include "ui/win32/swatch_list_control.h"

#include "base/message_box.h"
#include "ui/win32/palette_strings.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/window_object.h"

#include <windowsx.h>

#include <algorithm>
#include <string>

namespace ui::win32 {

namespace {

// Drop compares against this class name to recognise a swatch list under the cursor. The command
// ids are nonzero because TrackPopupMenu with TPM_RETURNCMD answers 0 when the menu is dismissed.
constexpr wchar_t kClassName[] = L"SelvageSwatchList";
constexpr int kRemoveColourCommand = 1;
constexpr int kRemoveSetCommand = 2;
constexpr int kNewSetCommand = 3;

// Sizes are given at 96 DPI and scaled. `width` is the client width in pixels, which the layout
// fills.
TSwatchMetrics Metrics(int width, int dpi) {
    TSwatchMetrics m;
    m.width = width;
    m.margin = Scale(6, dpi);
    m.headerHeight = Scale(20, dpi);
    m.checkSize = Scale(13, dpi);
    m.swatch = Scale(22, dpi);
    m.gap = Scale(4, dpi);
    m.setGap = Scale(6, dpi);
    return m;
}

// Turns a content rectangle into client coordinates by removing the scroll offset. For example, a
// top of 120 with a scroll of 50 is drawn at 70.
RECT ToRect(const VRect& r, int dy) {
    return {r.left, r.top - dy, r.right, r.bottom - dy};
}

// Only a full list is reported to the user; every other outcome of an add passes silently.
void Report(TColourAdd result) {
    if (result == TColourAdd::ListFull)
        ShowStringMessage(kListFullMessage, platform::MessageKind::Warning);
}

} // namespace

// The window starts at zero size, so the layout is only useful after the parent sizes it and
// WM_SIZE rebuilds it. `this` goes in as the creation parameter.
CSwatchList::CSwatchList(HWND parent, TKeepDropList& list, const TSwatchColourConverter& converter)
    : list_(list), converter_(converter) {
    const wchar_t* name = RegisterPaneClass(kClassName, &ControlProcedure<CSwatchList>);
    window_ = CreateWindowExW(0, name, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0, parent,
                              nullptr, PaneInstance(), this);
    list_.Attach(this);
}

// The view detaches first so the list stops notifying it. It then zeroes its user data so that
// Drop in another view finds no target in a window being destroyed.
CSwatchList::~CSwatchList() {
    list_.Detach(this);
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

// The metrics depend on the DPI, so the layout is rebuilt at once.
void CSwatchList::SetDpi(int dpi, HFONT font, HFONT bold) {
    dpi_ = dpi;
    font_ = font;
    bold_ = bold;
    Rebuild();
}

void CSwatchList::ChangeEnded(TKeepDropList& /*list*/) {
    Rebuild();
}

// Empty entries are left out of both the counts and shown_. For example, colours [A, empty, B]
// give the indices {0, 2} and a count of 2, so the swatch at c=1 is list entry 2.
void CSwatchList::Rebuild() {
    shown_.clear();
    std::vector<size_t> counts;
    for (const TKeepDropSet& set : list_.Sets()) {
        std::vector<size_t> indices;
        for (size_t i = 0; i < set.colours.size(); ++i) {
            if (!set.colours[i].IsEmpty())
                indices.push_back(i);
        }
        counts.push_back(indices.size());
        shown_.push_back(std::move(indices));
    }
    RECT client{};
    GetClientRect(window_, &client);
    layout_ = LayoutSwatches(counts, Metrics(client.right, dpi_));
    UpdateScroll();
    InvalidateRect(window_, nullptr, FALSE);
}

// The scroll range is inclusive, hence height - 1. For example, content 500 high in a client 200
// high gives a range of 0..499, a page of 200, and a position clamped to 0..300. When the content
// fits, the position is forced to 0.
void CSwatchList::UpdateScroll() {
    RECT client{};
    GetClientRect(window_, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = std::max(0, layout_.height - 1);
    info.nPage = UINT(std::max<LONG>(client.bottom, 0));
    scroll_ = std::clamp(scroll_, 0, std::max(0, layout_.height - int(client.bottom)));
    info.nPos = scroll_;
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

// Uses the same clamp as UpdateScroll. It skips the repaint when the clamped position is
// unchanged, for example when scrolling up at the top.
void CSwatchList::ScrollTo(int position) {
    RECT client{};
    GetClientRect(window_, &client);
    position = std::clamp(position, 0, std::max(0, layout_.height - int(client.bottom)));
    if (position == scroll_)
        return;
    scroll_ = position;
    SetScrollPos(window_, SB_VERT, scroll_, TRUE);
    InvalidateRect(window_, nullptr, FALSE);
}

// Adds the scroll to y to get content coordinates. The point passes y first.
TSwatchHit CSwatchList::Hit(LPARAM lParam) const {
    return HitSwatch(layout_, {GET_Y_LPARAM(lParam) + scroll_, GET_X_LPARAM(lParam)});
}

// With the indices {0, 2}, shown 1 gives 2 and shown 2 (one past) gives 3. A set with no shown
// colours gives 0. An out-of-range `set` throws from at().
size_t CSwatchList::ListIndex(size_t set, size_t shown) const {
    const std::vector<size_t>& indices = shown_.at(set);
    if (shown < indices.size())
        return indices[shown];
    return indices.empty() ? 0 : indices.back() + 1;
}

LRESULT CSwatchList::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    // The buffered paint fills the whole background, so skipping the erase avoids flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        Rebuild();
        return 0;
    case WM_VSCROLL:
        // One line is 26 pixels at 96 DPI, and a page is the client height.
        ScrollTo(VerticalScrollTarget(window_, wParam, scroll_, Scale(26, dpi_), layout_.height));
        return 0;
    case WM_MOUSEWHEEL:
        // One notch (WHEEL_DELTA) scrolls 52 pixels at 96 DPI. A positive delta, turning away from
        // the user, scrolls up.
        ScrollTo(scroll_ - GET_WHEEL_DELTA_WPARAM(wParam) * Scale(52, dpi_) / WHEEL_DELTA);
        return 0;
    case WM_LBUTTONDOWN: {
        const TSwatchHit hit = Hit(lParam);
        if (hit.kind == TSwatchHit::Check) {
            list_.EnableSet(hit.set, !list_.Set(hit.set).enabled);
        } else if (hit.kind == TSwatchHit::Swatch) {
            // Capture keeps the release arriving here even over the other list's view, which a
            // cross-list drop needs.
            pressed_ = hit;
            pressPoint_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            dragging_ = false;
            SetCapture(window_);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // A drag starts only once the mouse leaves the system drag rectangle. A release before
        // that is a click on a swatch and changes nothing.
        if (pressed_.kind == TSwatchHit::Swatch && GetCapture() == window_ && !dragging_) {
            const int dx = std::abs(GET_X_LPARAM(lParam) - pressPoint_.x);
            const int dy = std::abs(GET_Y_LPARAM(lParam) - pressPoint_.y);
            if (dx > GetSystemMetrics(SM_CXDRAG) || dy > GetSystemMetrics(SM_CYDRAG)) {
                dragging_ = true;
                SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEALL)));
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == window_) {
            const bool drop = dragging_ && pressed_.kind == TSwatchHit::Swatch;
            ReleaseCapture();
            if (drop) {
                POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(window_, &screen);
                // Ctrl held at release turns the drop into a merge.
                Drop(screen, (wParam & MK_CONTROL) != 0);
            }
        }
        pressed_ = {};
        dragging_ = false;
        return 0;
    // Losing the capture another way cancels the press and any drag.
    case WM_CAPTURECHANGED:
        pressed_ = {};
        dragging_ = false;
        return 0;
    case WM_SETCURSOR:
        if (dragging_)
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEALL)));
        else
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
        return TRUE;
    case WM_RBUTTONUP: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window_, &screen);
        ContextMenu(Hit(lParam), screen);
        return 0;
    }
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

// The target is found from the window under the cursor, first by its class name and then by its
// user data, so any live swatch list can receive the drop.
void CSwatchList::Drop(POINT screen, bool merge) {
    // The target may be this view or the view of the other list.
    const HWND under = WindowFromPoint(screen);
    wchar_t className[64] = {};
    if (!under || !GetClassNameW(under, className, 64) || std::wstring(className) != kClassName)
        return;
    auto* target = reinterpret_cast<CSwatchList*>(GetWindowLongPtrW(under, GWLP_USERDATA));
    if (!target)
        return;
    POINT client = screen;
    ScreenToClient(under, &client);
    // The hit is tested against the target's own layout and scroll, not this view's.
    const TSwatchHit hit = HitSwatch(target->layout_, {client.y + target->scroll_, client.x});
    const size_t set = pressed_.set;
    const size_t colour = ListIndex(set, pressed_.colour);
    TKeepDropList& to = target->list_;
    switch (hit.kind) {
    case TSwatchHit::Swatch:
        if (merge) {
            // Merging a colour onto itself is skipped.
            if (&to != &list_ || hit.set != set || hit.colour != pressed_.colour)
                TKeepDropList::MergeColour(list_, set, colour, to, hit.set,
                                           target->ListIndex(hit.set, hit.colour));
            return;
        }
        // Without Ctrl, a drop on a swatch moves the colour to that swatch's place.
        [[fallthrough]];
    case TSwatchHit::Body:
    case TSwatchHit::Header:
    case TSwatchHit::Check: {
        // A drop on a header or a box appends after that set's last shown colour. A drop on a
        // swatch or the body uses the hit position, where one past the shown colours also means
        // after the last.
        const size_t at = hit.kind == TSwatchHit::Header || hit.kind == TSwatchHit::Check
                              ? target->ListIndex(hit.set, target->shown_[hit.set].size())
                              : target->ListIndex(hit.set, hit.colour);
        // Moving list entry 2 to place 2 or place 3 leaves the order as it is.
        if (&to == &list_ && hit.set == set && (at == colour || at == colour + 1))
            return; // dropped where it already is
        Report(TKeepDropList::MoveColour(list_, set, colour, to, hit.set, at));
        return;
    }
    // A drop outside every set puts the colour into a new set of the target list.
    case TSwatchHit::None:
        // Below the sets: a set of its own.
        if (client.y + target->scroll_ >= target->layout_.height - Scale(6, dpi_) ||
            hit.kind == TSwatchHit::None)
            Report(TKeepDropList::MoveColourToNewSet(list_, set, colour, to));
        return;
    }
}

// The menu depends on the hit: a swatch offers removing its colour, any part of a set offers
// removing that set, and adding a set is always offered.
void CSwatchList::ContextMenu(const TSwatchHit& hit, POINT screen) {
    const HMENU menu = CreatePopupMenu();
    if (hit.kind == TSwatchHit::Swatch)
        AppendMenuW(menu, MF_STRING, kRemoveColourCommand,
                    LoadText(palette_text::kRemoveColour).c_str());
    if (hit.kind != TSwatchHit::None)
        AppendMenuW(menu, MF_STRING, kRemoveSetCommand, LoadText(palette_text::kRemoveSet).c_str());
    AppendMenuW(menu, MF_STRING, kNewSetCommand, LoadText(palette_text::kNewSet).c_str());
    // TPM_RETURNCMD returns the chosen id directly instead of posting WM_COMMAND. The menu is
    // destroyed before the list is changed.
    const int command = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x,
                                           screen.y, 0, window_, nullptr));
    DestroyMenu(menu);
    switch (command) {
    case kRemoveColourCommand:
        list_.RemoveColour(hit.set, ListIndex(hit.set, hit.colour));
        break;
    case kRemoveSetCommand:
        list_.RemoveSet(hit.set);
        break;
    case kNewSetCommand:
        list_.AddSet();
        break;
    default:
        break;
    }
}

void CSwatchList::Paint() {
    const COLORREF face = GetSysColor(COLOR_WINDOW);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF accent = PaneAccent();
    const COLORREF line = MixColour(face, text, 90);
    const TBufferedPaint paint(window_, face);
    const HDC dc = paint.Get();
    SetBkMode(dc, TRANSPARENT);
    const int thin = std::max(1, Scale(1, dpi_));
    // The last set is the current one, where new colours go.
    const size_t lastSet = layout_.sets.empty() ? 0 : layout_.sets.size() - 1;
    for (size_t s = 0; s < layout_.sets.size(); ++s) {
        const TSwatchSetBox& box = layout_.sets[s];
        const TKeepDropSet& set = list_.Set(s);
        const bool current = s == lastSet;
        // Header: the box, the name, a rule to the right.
        RECT check = ToRect(box.check, scroll_);
        {
            TBrush checkFill(CreateSolidBrush(face));
            TPen checkPen(CreatePen(PS_SOLID, thin, set.enabled ? accent : line));
            // An enabled set's box is filled with the accent colour and given a tick. A disabled
            // one is drawn as an outline over the face colour.
            TSelectObject b(dc, set.enabled ? GetStockObject(NULL_BRUSH) : checkFill.Get());
            TSelectObject p(dc, checkPen.Get());
            if (set.enabled) {
                TBrush on(CreateSolidBrush(accent));
                FillRect(dc, &check, on.Get());
                // The tick.
                LOGBRUSH white{BS_SOLID, face, 0};
                TPen tick(ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND,
                                       DWORD(std::max(1, Scale(2, dpi_))), &white, 0, nullptr));
                TSelectObject t(dc, tick.Get());
                const int w = check.right - check.left;
                // The tick's corners are fractions of the box width. With w = 13 they sit at
                // offsets (2,6), (5,9) and (10,3) from the box's top-left corner.
                const POINT points[] = {{check.left + w * 22 / 100, check.top + w * 52 / 100},
                                        {check.left + w * 42 / 100, check.top + w * 72 / 100},
                                        {check.left + w * 78 / 100, check.top + w * 30 / 100}};
                Polyline(dc, points, 3);
            } else {
                Rectangle(dc, check.left, check.top, check.right, check.bottom);
            }
        }
        RECT header = ToRect(box.header, scroll_);
        header.left = check.right + Scale(6, dpi_);
        // Sets are named from 1, while the loop counts from 0.
        const std::wstring name =
            FormatText(LoadText(palette_text::kSetName), std::to_wstring(s + 1));
        SetTextColor(dc, current ? accent : set.enabled ? text : MixColour(face, text, 130));
        TSelectObject selectFont(dc, current && bold_ ? bold_ : font_);
        // The name is measured with DT_CALCRECT so the rule starts just after the text rather than
        // under it.
        RECT measured = header;
        DrawTextW(dc, name.c_str(), -1, &measured,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        DrawTextW(dc, name.c_str(), -1, &header,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        {
            const int y = (header.top + header.bottom) / 2;
            TPen rule(CreatePen(PS_SOLID, thin, MixColour(face, text, 40)));
            TSelectObject p(dc, rule.Get());
            MoveToEx(dc, measured.right + Scale(6, dpi_), y, nullptr);
            LineTo(dc, header.right, y);
        }
        // The swatches.
        for (size_t c = 0; c < box.swatches.size(); ++c) {
            const RECT r = ToRect(box.swatches[c], scroll_);
            // shown_ maps swatch c to its list entry, skipping empty entries.
            const TKeepDropColour& colour = set.colours[shown_[s][c]];
            COLORREF fill = converter_
                                ? converter_(colour.Packed())
                                : RGB(colour.Channel(0), colour.Channel(1), colour.Channel(2));
            if (!set.enabled)
                fill = MixColour(fill, face, 170);
            TBrush brush(CreateSolidBrush(fill));
            TPen pen(CreatePen(PS_SOLID, thin, set.enabled ? MixColour(face, text, 150) : line));
            TSelectObject b(dc, brush.Get());
            TSelectObject p(dc, pen.Get());
            const int round = Scale(4, dpi_);
            RoundRect(dc, r.left, r.top, r.right, r.bottom, round, round);
            // The ring appears only when the current set's last list entry is non-empty and is the
            // last swatch drawn.
            const bool currentColour = current && c + 1 == box.swatches.size() &&
                                       shown_[s].back() + 1 == set.colours.size();
            if (currentColour) {
                TPen ring(CreatePen(PS_SOLID, std::max(2, Scale(2, dpi_)), accent));
                TSelectObject rp(dc, ring.Get());
                TSelectObject nb(dc, GetStockObject(NULL_BRUSH));
                const int out = Scale(2, dpi_);
                RoundRect(dc, r.left - out, r.top - out, r.right + out, r.bottom + out, round + out,
                          round + out);
            }
        }
        // Where the next colour of the current set goes (or the place of an empty set).
        if (box.swatches.empty() || (current && shown_[s].size() < set.colours.size())) {
            const size_t n = box.swatches.size();
            const int columns = std::max(1, layout_.columns);
            const int left = box.body.left + int(n % size_t(columns)) * layout_.pitch;
            const int top = box.body.top + int(n / size_t(columns)) * layout_.pitch - scroll_;
            const int side = layout_.pitch - Scale(4, dpi_);
            // No dashed cell is drawn from row 64 down.
            if (n < size_t(columns) * 64) {
                TPen dashed(CreatePen(PS_DOT, 1, current ? accent : line));
                TSelectObject p(dc, dashed.Get());
                TSelectObject b(dc, GetStockObject(NULL_BRUSH));
                const int round = Scale(4, dpi_);
                RoundRect(dc, left, top, left + side, top + side, round, round);
            }
        }
    }
}

} // namespace ui::win32
