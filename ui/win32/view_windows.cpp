/*
 * Manages the windows that show views: at most one work view, which is a child of the frame with
 * its own scroll bars, and any number of navigator popups. All of them share one registered class,
 * whose procedure finds the owning TViewWindows and the view id of the window. views_ maps each id
 * to its window, painter and size, and calls that take an id throw for an id that is not open.
 * Window messages become queued mouse, wheel, size, scroll and activation events; painting goes to
 * the view's painter; captured_ records which view holds the mouse between TakeCapture and
 * ReleaseCapture.
 */
#include "ui/win32/view_windows.h"

#include "framework/cursor.h"
#include "platform/platform.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/key_modifiers.h"
#include "ui/win32/palette_control.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/window_object.h"
#include "ui/win32/window_picture.h"

#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace ui::win32 {

namespace {

constexpr wchar_t kViewClass[] = L"SelvageView";
// The background around the image: the same gray as the headless views.
constexpr COLORREF kBackground = RGB(0x5A, 0x5A, 0x5A);
// Navigators are captioned tool windows with a close box; WS_CLIPCHILDREN keeps their painting off
// their child windows.
constexpr DWORD kNavigatorStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kNavigatorExStyle = WS_EX_TOOLWINDOW;
// The work view's scroll bars are its own and always there, disabled while the picture fits.
constexpr DWORD kWorkViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
// Sent to a view when its enclosing window is activated (wParam 1) or deactivated (0).
constexpr UINT kViewActivationMessage = WM_USER + 1;

// VRect's brace order is top, left, bottom, right, as RegionOf and ScreenRect build it, which
// differs from RECT's left, top, right, bottom, so the fields are copied by name.
RECT ToRect(const VRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

VRegion RegionOf(HRGN region) {
    VRegion result;
    // The first call asks only for the byte count, and the second fills the buffer; an empty
    // answer or a failure yields an empty region.
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    if (bytes == 0)
        return result;
    std::vector<char> buffer(bytes);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (!GetRegionData(region, bytes, data))
        return result;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        result.Union(VRect{rects[i].top, rects[i].left, rects[i].bottom, rects[i].right});
    return result;
}

// Exclusive-or shapes on a view's window: drawn with the inverting mix, so the second drawing
// of a shape restores the pixels.
class TXorContext final : public IXorContext {
public:
    // Under R2_NOT each drawn pixel is inverted whatever its colour, so the pen colour plays no
    // part. With the null brush selected, shapes are outlined only.
    explicit TXorContext(HWND window)
        : dc_(window), pen_(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
          selectedPen_(dc_.Get(), pen_.Get()),
          selectedBrush_(dc_.Get(), GetStockObject(NULL_BRUSH)) {
        SetROP2(dc_.Get(), R2_NOT);
    }
    void Draw(const XorPrimitive& primitive) override {
        const HDC dc = dc_.Get();
        const VRect& r = primitive.bounds;
        switch (primitive.shape) {
        case XorShape::Line:
            // LineTo leaves out the end point, as the shape asks.
            MoveToEx(dc, primitive.from.h, primitive.from.v, nullptr);
            LineTo(dc, primitive.to.h, primitive.to.v);
            break;
        case XorShape::Ellipse:
            ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
            break;
        case XorShape::Rectangle:
            ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
            break;
        // DrawFocusRect also draws by inverting, so a second call with the same rectangle removes
        // it.
        case XorShape::FocusRectangle: {
            const RECT rect = ToRect(r);
            DrawFocusRect(dc, &rect);
            break;
        }
        }
    }

private:
    TWindowDc dc_;
    TGdiObject<HPEN> pen_;
    // The selections are declared after dc_ and pen_, so they are destroyed before the pen and the
    // device context.
    TSelectObject selectedPen_;
    TSelectObject selectedBrush_;
};

} // namespace

DWORD TViewWindows::WorkViewStyle() {
    return kWorkViewStyle;
}

LRESULT CALLBACK TViewWindows::ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<TViewWindows>(window, message, lParam);
    // Messages for which no owner or open view is found go to DefWindowProcW. This includes
    // messages sent while CreateWindowExW runs inside Open, because the view's window is stored
    // only after creation returns.
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    const std::optional<ViewId> id = self->ViewOfWindow(window);
    if (!id)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->OnViewMessage(*id, window, message, wParam, lParam);
}

LRESULT TViewWindows::OnViewMessage(ViewId id, HWND window, UINT message, WPARAM wParam,
                                    LPARAM lParam) {
    View& view = views_.at(id);
    auto mouse = [&](MousePhase phase, bool right) {
        // Client coordinates come from lParam. right tells MouseModifiers whether this event is
        // about the right button.
        events_.Queue(MouseEvent{phase, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                                 MouseModifiers(wParam, right), false, ViewTarget{id, 0}});
    };
    switch (message) {
    case WM_PAINT:
        Paint(view, window);
        return 0;
    case WM_ERASEBKGND:
        // Returning 1 reports the background as handled, so nothing is erased before WM_PAINT.
        return 1;
    case WM_SIZE: {
        // The height comes from the high word and goes first into VPoint. Only the work view
        // reports sizes, and a zero size, as when minimised, or an unchanged size queues nothing.
        const VPoint size{HIWORD(lParam), LOWORD(lParam)};
        if (view.work && size.v > 0 && size.h > 0 && !(size == view.size)) {
            view.size = size;
            events_.Queue(ViewSizeEvent{size.h, size.v});
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // Leave tracking must be requested again after each WM_MOUSELEAVE, so the flag records
        // whether a request is still active.
        if (!view.leaveTracked) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
            view.leaveTracked = TrackMouseEvent(&track) != FALSE;
        }
        // Every move is queued as Drag, whether or not a button is down.
        mouse(MousePhase::Drag, (wParam & MK_RBUTTON) != 0);
        return 0;
    case WM_MOUSELEAVE:
        view.leaveTracked = false;
        events_.Queue(MouseEvent{MousePhase::Leave, 0, 0, 0, false, ViewTarget{id, 0}});
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Only the work view takes keyboard focus on a click.
        if (view.work)
            SetFocus(window);
        mouse(MousePhase::Down, message == WM_RBUTTONDOWN);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        QueueScroll(message == WM_VSCROLL, window, wParam);
        return 0;
    // The work view receives this message from ActivateWorkView, and a navigator from its own
    // WM_ACTIVATE below.
    case kViewActivationMessage:
        events_.Queue(ActivationEvent{ViewTarget{id, 0}, wParam != 0});
        return 0;
    case WM_ACTIVATE:
        // A navigator is its own enclosing window.
        if (!view.work)
            SendMessageW(window, kViewActivationMessage, LOWORD(wParam) != WA_INACTIVE, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        mouse(MousePhase::Up, message == WM_RBUTTONUP);
        return 0;
    case WM_MOUSEWHEEL: {
        // Wheel messages carry screen coordinates, which are converted to the view's client area
        // before queuing.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &at);
        events_.Queue(WheelEvent{GET_WHEEL_DELTA_WPARAM(wParam), at.x, at.y,
                                 MouseModifiers(GET_KEYSTATE_WPARAM(wParam), false)});
        return 0;
    }
    case WM_SETCURSOR:
        // The tool's cursor is set only over the client area; over borders and scroll bars the
        // default handling chooses.
        if (LOWORD(lParam) == HTCLIENT) {
            platform::Platform().SetCursor(ToolCursor());
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // Another window took the mouse during a drag (our own release has already forgotten
        // the capture): the drag ends as cancelled.
        if (captured_ == id && HWND(lParam) != window) {
            captured_.reset();
            events_.Queue(MouseEvent{MousePhase::CaptureLost, 0, 0, 0, false, ViewTarget{id, 0}});
        }
        return 0;
    case WM_CLOSE:
        // A navigator's close box: the session closes it through its own command.
        ShowWindow(window, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The update region is read before BeginPaint, because BeginPaint validates the window and the
// region would then be empty.
void TViewWindows::Paint(View& view, HWND window) {
    TGdiObject<HRGN> update(CreateRectRgn(0, 0, 0, 0));
    GetUpdateRgn(window, update.Get(), FALSE);
    const VRegion region = RegionOf(update.Get());
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    // With no painter or an empty region nothing is drawn, but EndPaint still runs, so the window
    // is validated either way.
    if (dc && view.painter && !region.IsEmpty()) {
        // The host's display service draws at the device context's window origin.
        POINT origin{};
        SetWindowOrgEx(dc, 0, 0, &origin);
        events_.Guarded([&] { view.painter->Paint(region, dc); });
        // The caller's window origin is put back after the painter returns.
        SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    }
    EndPaint(window, &paint);
}

void TViewWindows::QueueScroll(bool vertical, HWND window, WPARAM request) {
    ScrollEvent scroll{vertical, ScrollPart::LineBack, 0};
    switch (LOWORD(request)) {
    case SB_LINEUP:
        scroll.part = ScrollPart::LineBack;
        break;
    case SB_LINEDOWN:
        scroll.part = ScrollPart::LineForward;
        break;
    case SB_PAGEUP:
        scroll.part = ScrollPart::PageBack;
        break;
    case SB_PAGEDOWN:
        scroll.part = ScrollPart::PageForward;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scroll.part = ScrollPart::Thumb;
        // The thumb position is read from the scroll bar through ThumbTrackPosition, not from the
        // request's high word.
        scroll.position = ThumbTrackPosition(window, vertical ? SB_VERT : SB_HORZ);
        break;
    case SB_TOP:
        scroll.part = ScrollPart::Top;
        break;
    case SB_BOTTOM:
        scroll.part = ScrollPart::Bottom;
        break;
    default: // the end of a scroll: nothing to do
        return;
    }
    events_.Queue(scroll);
    // Unlike the mouse events, a scroll is delivered at once with DeliverNow right after it is
    // queued.
    events_.DeliverNow(window);
}

ViewId TViewWindows::Open(HWND frame, VPoint size, IViewPainter* painter, ViewKind kind) {
    if (size.v < 1 || size.h < 1)
        throw std::logic_error("a view needs a size of at least 1 by 1");
    const bool work = kind == ViewKind::Work;
    if (work && HasWorkView())
        throw std::logic_error("the work window has its work view already");
    // The picture is centred: a view that changes size is drawn again whole.
    RegisterPaneClass(kViewClass, &ViewProc, CS_HREDRAW | CS_VREDRAW);
    // Ids come from an increasing counter, so a closed view's id is not handed out again by this
    // counter.
    const ViewId id = nextView_++;
    // The entry exists before the window does, so the window's creation messages find no view for
    // it and take the default handling.
    View& view = views_[id];
    view.painter = painter;
    view.work = work;
    view.size = size;
    HWND window = nullptr;
    if (work) {
        window = CreateWindowExW(0, kViewClass, L"", kWorkViewStyle, 0, 0, size.h, size.v, frame,
                                 nullptr, PaneInstance(), this);
    } else {
        // Navigators open at the left of the work area below the menu bar, each new one a
        // little below and to the right of the one before.
        RECT outer{0, 0, size.h, size.v};
        AdjustWindowRectEx(&outer, kNavigatorStyle, FALSE, kNavigatorExStyle);
        RECT workArea{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
        // Counting the navigators, this one included, and subtracting one gives those opened
        // before. With two open, the third is offset by two caption heights, and the offset starts
        // again after ten.
        const int earlier =
            int(std::count_if(views_.begin(), views_.end(),
                              [](const auto& entry) { return !entry.second.work; })) -
            1; // this one is in the list already
        const int cascade = earlier % 10 * GetSystemMetrics(SM_CYCAPTION);
        window = CreateWindowExW(
            kNavigatorExStyle, kViewClass, L"", kNavigatorStyle, workArea.left + cascade,
            workArea.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + cascade,
            outer.right - outer.left, outer.bottom - outer.top, frame, nullptr, PaneInstance(),
            this);
    }
    if (!window) {
        // On failure the entry is removed, so no view stays in views_ without a window.
        views_.erase(id);
        throw std::runtime_error("The view window could not be created: " +
                                 platform::Platform().SystemErrorText(GetLastError()));
    }
    view.window = window;
    if (work) {
        // LayOut stretches the work view over the frame's client area, so the size passed in only
        // sets the initial window.
        LayOut(frame);
        SetFocus(window);
    } else {
        // A navigator is shown without taking activation from the current window.
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    return id;
}

void TViewWindows::Resize(ViewId id, VPoint size) {
    View& view = ViewOf(id);
    if (view.work)
        return; // the work view fills the work window
    // size is the client size. Each side is raised to at least 1, and AdjustWindowRectEx turns it
    // into the outer size for the navigator's style.
    RECT frame{0, 0, std::max(size.h, 1), std::max(size.v, 1)};
    AdjustWindowRectEx(&frame, kNavigatorStyle, FALSE, kNavigatorExStyle);
    SetWindowPos(view.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    view.size = size;
}

void TViewWindows::Close(ViewId id) {
    View& view = ViewOf(id);
    // ReleaseCapture clears captured_ before the API call, so the capture change caused here or by
    // the destruction queues no CaptureLost for the closing view.
    if (captured_ == id)
        ReleaseCapture();
    DestroyWindow(view.window);
    views_.erase(id);
}

void TViewWindows::CloseAll() {
    // Only navigator windows are destroyed here; the work view's window is not, though its entry
    // is dropped along with the rest.
    for (auto& [id, view] : views_)
        if (!view.work && view.window)
            DestroyWindow(view.window);
    views_.clear();
}

bool TViewWindows::HasWorkView() const {
    return std::any_of(views_.begin(), views_.end(),
                       [](const auto& entry) { return entry.second.work; });
}

void TViewWindows::LayOut(HWND frame) {
    RECT client{};
    GetClientRect(frame, &client);
    for (auto& [id, view] : views_)
        if (view.work)
            MoveWindow(view.window, 0, 0, client.right, client.bottom, TRUE);
}

void TViewWindows::FocusWorkView() {
    for (const auto& [id, view] : views_)
        if (view.work && GetFocus() != view.window)
            SetFocus(view.window);
}

void TViewWindows::ActivateWorkView(bool active) {
    for (const auto& [id, view] : views_)
        if (view.work)
            SendMessageW(view.window, kViewActivationMessage, active, 0);
}

VRect TViewWindows::ScreenRect(ViewId id) const {
    const View& view = ViewOf(id);
    RECT client{};
    GetClientRect(view.window, &client);
    POINT origin{0, 0};
    ClientToScreen(view.window, &origin);
    // The client origin in screen coordinates plus the client size, in VRect's top, left, bottom,
    // right order.
    return VRect{origin.y, origin.x, origin.y + client.bottom, origin.x + client.right};
}

void TViewWindows::Move(ViewId id, const VRect& screenClient) {
    View& view = ViewOf(id);
    if (view.work)
        return;
    // The client rectangle is widened to at least 1 × 1 and then grown by the frame of the
    // navigator style; the work view is never moved.
    RECT frame{screenClient.left, screenClient.top,
               std::max(screenClient.right, screenClient.left + 1),
               std::max(screenClient.bottom, screenClient.top + 1)};
    AdjustWindowRectEx(&frame, kNavigatorStyle, FALSE, kNavigatorExStyle);
    SetWindowPos(view.window, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::optional<std::string> TViewWindows::SaveImage(ViewId id, const std::filesystem::path& file) {
    const View& view = ViewOf(id);
    // UpdateWindow paints any pending invalid area first, so the saved client area is up to date.
    UpdateWindow(view.window);
    return SaveClientArea(view.window, file);
}

void TViewWindows::Invalidate(ViewId id, const VRect& rect) {
    const RECT r = ToRect(rect);
    // FALSE leaves the area unerased; the next WM_PAINT hands it to the painter.
    InvalidateRect(ViewOf(id).window, &r, FALSE);
}

void TViewWindows::Scroll(ViewId id, const VRect& rect, VPoint by) {
    const RECT r = ToRect(rect);
    // Moves the pixels inside rect by the offset, clipped to rect, and invalidates the uncovered
    // part for a later WM_PAINT.
    ScrollWindowEx(ViewOf(id).window, by.h, by.v, &r, &r, nullptr, nullptr, SW_INVALIDATE);
}

void TViewWindows::SetScrollBars(ViewId id, const FScrollBarState& horizontal,
                                 const FScrollBarState& vertical) {
    const View& view = ViewOf(id);
    if (!view.work)
        return;
    for (const auto& [bar, state] :
         {std::pair{SB_HORZ, horizontal}, std::pair{SB_VERT, vertical}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        // SIF_DISABLENOSCROLL keeps a bar visible but disabled when the whole range fits in a
        // page.
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMin = state.minimum;
        // The system's maximum is the last position a page can start at plus the page, less one.
        info.nMax = std::max(state.maximum - 1, state.minimum);
        // A negative page is passed as 0.
        info.nPage = UINT(std::max(state.page, 0));
        info.nPos = state.position;
        SetScrollInfo(view.window, bar, &info, TRUE);
    }
}

void TViewWindows::FillBackground(HDC dc, const VRegion& clientArea) {
    TGdiObject<HBRUSH> brush(CreateSolidBrush(kBackground));
    // Each rectangle of the region is filled separately with the gray background brush.
    for (const VRect& r : clientArea.Rects()) {
        const RECT rect = ToRect(r);
        FillRect(dc, &rect, brush.Get());
    }
}

void TViewWindows::TakeCapture(ViewId id) {
    SetCapture(ViewOf(id).window);
    // captured_ is what WM_CAPTURECHANGED checks to turn a lost capture into a CaptureLost event.
    captured_ = id;
}

void TViewWindows::ReleaseCapture() {
    if (!captured_)
        return;
    // captured_ is cleared before the API call, so the WM_CAPTURECHANGED it causes finds no
    // captured view and queues no CaptureLost.
    captured_.reset();
    ::ReleaseCapture();
}

std::unique_ptr<IXorContext> TViewWindows::XorContext(ViewId id) {
    // Each call makes a new context with its own device context on the view's window.
    return std::make_unique<TXorContext>(ViewOf(id).window);
}

TViewWindows::View& TViewWindows::ViewOf(ViewId id) {
    const auto found = views_.find(id);
    if (found == views_.end())
        throw std::logic_error("view " + std::to_string(id) + " is not open");
    return found->second;
}

const TViewWindows::View& TViewWindows::ViewOf(ViewId id) const {
    // Shares the lookup of the non-const overload, including its exception for an id that is not
    // open.
    return const_cast<TViewWindows*>(this)->ViewOf(id);
}

std::optional<ViewId> TViewWindows::ViewOfWindow(HWND window) const {
    // A linear search of views_ that returns no id for a window not recorded there, including one
    // still being created.
    for (const auto& [id, view] : views_)
        if (view.window == window)
            return id;
    return std::nullopt;
}

} // namespace ui::win32
