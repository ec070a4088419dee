#pragma once
// TViewWindows: the windows the session's views draw into. The work view fills the work
// window's client area, with scroll bars of its own that are always there (disabled while the
// picture fits); every later view (a navigator) is a tool window owned by the work window,
// each new one a little below and to the right of the one before.
//
// The windows turn what they receive (sizes, the mouse, the wheel, scroll bar requests,
// activation) into session events for the loop (IViewEvents). They paint through their
// painter with the window origin at 0,0, as the host's display service expects; exclusive-or
// shapes are drawn with an inverting pen.
//
// The work window owns this; host thread only.

#include "ui/ui_backend.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui::win32 {

// Where the view windows send what they receive.
class IViewEvents {
public:
    virtual ~IViewEvents() = default;
    // Queues an event for the session.
    virtual void Queue(SessionEvent event) = 0;
    // Runs `work` (a painter), keeping what it throws until the loop can rethrow it.
    virtual void Guarded(const std::function<void()>& work) = 0;
    // Hands the queued events to the session at once and repaints `window`: a scroll bar's
    // thumb is dragged inside the system's own loop, which the view follows while it runs.
    virtual void DeliverNow(HWND window) = 0;
};

class TViewWindows {
public:
    explicit TViewWindows(IViewEvents& events) : events_(events) {}
    TViewWindows(const TViewWindows&) = delete;
    TViewWindows& operator=(const TViewWindows&) = delete;

    // Opens a view of the work window `frame`. The first work view only; throws
    // std::runtime_error when the window cannot be made.
    ViewId Open(HWND frame, VPoint size, IViewPainter* painter, ViewKind kind);
    void Resize(ViewId view, VPoint size);
    void Close(ViewId view);
    // Destroys the navigators and forgets every view (the work view goes with its window).
    void CloseAll();

    bool IsWork(ViewId view) const { return ViewOf(view).work; }
    HWND Window(ViewId view) const { return ViewOf(view).window; }
    bool HasWorkView() const;
    // Whether `window` is one of the views.
    bool IsView(HWND window) const { return ViewOfWindow(window).has_value(); }
    // Lays the work view over the client area of `frame`.
    void LayOut(HWND frame);
    // Gives the work view the keyboard focus.
    void FocusWorkView();
    // Tells the work view that its window was activated or deactivated.
    void ActivateWorkView(bool active);

    VRect ScreenRect(ViewId view) const;
    void Move(ViewId view, const VRect& screenClient);
    std::optional<std::string> SaveImage(ViewId view, const std::filesystem::path& file);
    void Invalidate(ViewId view, const VRect& rect);
    void Scroll(ViewId view, const VRect& rect, VPoint by);
    void SetScrollBars(ViewId view, const FScrollBarState& horizontal,
                       const FScrollBarState& vertical);
    void TakeCapture(ViewId view);
    void ReleaseCapture();
    std::unique_ptr<IXorContext> XorContext(ViewId view);
    // Fills the parts of a view's device context that the picture does not cover.
    static void FillBackground(HDC dc, const VRegion& clientArea);

    // The style of the work view, for the size of a work window around it.
    static DWORD WorkViewStyle();

private:
    struct View {
        HWND window = nullptr;
        IViewPainter* painter = nullptr;
        bool work = false;
        VPoint size;               // the client size last told to the session
        bool leaveTracked = false; // the system tells when the pointer leaves
    };

    static LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnViewMessage(ViewId id, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(View& view, HWND window);
    // A scroll bar's request as a session event, delivered at once.
    void QueueScroll(bool vertical, HWND window, WPARAM request);

    View& ViewOf(ViewId view);
    const View& ViewOf(ViewId view) const;
    std::optional<ViewId> ViewOfWindow(HWND window) const;

    IViewEvents& events_;
    std::map<ViewId, View> views_;
    ViewId nextView_ = 1;
    std::optional<ViewId> captured_;
};

} // namespace ui::win32
