/*
 * Implements the zoom, hand and navigator tools around one work-view pointer, which is set through
 * SetWorkView and not owned. Each handler reads the shared tool context and casts its view to
 * FMagnifiedToolView. The hand tool chooses between panning and the zoom tool's handlers at
 * mouse-down and while the button is up, and forwards each event to match. The navigator tool
 * likewise settles at mouse-down whether the press lies inside the work view's mark. Inside, drags
 * scroll the work view; outside, the release zooms the work view to the dragged area.
 */
#include "framework/view_tools.h"

#include "framework/cursor.h"
#include "framework/zoom_drag.h"
#include "platform/platform.h"

#include <algorithm>

namespace {

// Null when none is set; the tools then skip every action on the work view.
FMagnifiedToolView* workView = nullptr;

// Zooms the work view to `document` at `scale`; a rectangle that holds none of the document
// changes nothing and beeps.
void ZoomOrBeep(FMagnifiedToolView& work, const VRect& document, double scale) {
    if (!work.ZoomTo(document, scale))
        platform::Platform().Beep();
}

FMagnifiedToolView* ContextView() {
    return dynamic_cast<FMagnifiedToolView*>(ToolContext().view);
}

// The rectangle from the anchor to the pointer, both included.
XRect DraggedRect() {
    const FToolContext& c = ToolContext();
    // Grown by one so that both ends are included: anchor (5,5) and pointer (2,9) give top 2, left
    // 5, bottom 6, right 10.
    return XRect(std::min(c.anchor.v, c.point.v), std::min(c.anchor.h, c.point.h),
                 std::max(c.anchor.v, c.point.v) + 1, std::max(c.anchor.h, c.point.h) + 1);
}

} // namespace

namespace framework {

FMagnifiedToolView* WorkView() {
    return workView;
}

void SetWorkView(FMagnifiedToolView* view) {
    workView = view;
}

} // namespace framework

// ---- TZoomTool

void TZoomTool::AdjustCursor() {
    FMagnifiedToolView* work = framework::WorkView();
    const bool out = (ToolContext().modifiers & kAlt) != 0;
    int cursor = view_cursor::kZoomLimit;
    if (work) {
        const FMagnifiedViewGeometry& g = work->Geometry();
        // The cursor shows zoom in or zoom out only when the ladder has a further step that way.
        // At either end it stays the limit cursor.
        if (out && g.NextZoomOut() < g.Scale())
            cursor = view_cursor::kZoomOut;
        else if (!out && g.NextZoomIn() > g.Scale())
            cursor = view_cursor::kZoomIn;
    }
    SetToolCursor(cursor);
}

void TZoomTool::MouseUp(bool cancelled) {
    FMagnifiedToolView* work = framework::WorkView();
    if (cancelled || !work)
        return;
    if (ToolContext().modifiers & kAlt) {
        // Alt zooms out around the visible area rather than the clicked spot, and it works
        // whichever view was clicked.
        work->ZoomTo(work->VisibleDocumentRect(), work->Geometry().NextZoomOut());
        return;
    }
    // The anchor and the pointer are only meaningful in the work view's coordinates.
    if (ToolContext().view != work)
        return;
    const FZoomRequest request =
        ZoomDragTarget(work->Geometry(), ToolContext().anchor, ToolContext().point);
    ZoomOrBeep(*work, request.document, request.scale);
}

void TZoomTool::Reselected(bool doubleClick) {
    SetUsed(doubleClick);
    FMagnifiedToolView* work = framework::WorkView();
    if (doubleClick && work)
        work->ZoomTo(work->VisibleDocumentRect(), 1.0);
}

// ---- TPanTool

TPanTool::TPanTool() : TZoomTool(tool_id::kHand) {}

void TPanTool::DecideMode() {
    pan_ = (ToolContext().modifiers & (kControl | kAlt)) == 0;
}

void TPanTool::AdjustCursor() {
    // While the button is down, the mode chosen at MouseDown is kept, so a modifier pressed
    // mid-drag does not switch handlers.
    if (!ToolContext().mouseDown)
        DecideMode();
    if (pan_)
        SetToolCursor(view_cursor::kHand);
    else
        TZoomTool::AdjustCursor();
}

void TPanTool::DrawCue(bool show) {
    if (!pan_)
        TZoomTool::DrawCue(show);
}

void TPanTool::MouseDown() {
    DecideMode();
    SetUsed(true);
    if (!pan_)
        return;
    if (FMagnifiedToolView* view = ContextView())
        grab_ = view->Geometry().ViewToContent(ToolContext().anchor);
}

void TPanTool::PanStep() {
    FMagnifiedToolView* view = ContextView();
    if (!view)
        return;
    const VPoint pointer = view->Geometry().ViewToContent(ToolContext().point);
    // Each step measures from the fixed grab point in content coordinates. Grabbed at v 100 with
    // the pointer now at v 90, the call is ScrollBy(10, 0).
    const VPoint delta{grab_.v - pointer.v, grab_.h - pointer.h};
    if (delta.v != 0 || delta.h != 0)
        view->ScrollBy(delta.v, delta.h);
}

void TPanTool::MouseDrag() {
    if (pan_)
        PanStep();
    else
        TZoomTool::MouseDrag();
}

void TPanTool::MouseUp(bool cancelled) {
    if (!pan_)
        TZoomTool::MouseUp(cancelled);
    else if (!cancelled)
        PanStep();
}

void TPanTool::Reselected(bool doubleClick) {
    if (!pan_) {
        TZoomTool::Reselected(doubleClick);
        return;
    }
    SetUsed(doubleClick);
    FMagnifiedToolView* work = framework::WorkView();
    if (doubleClick && work)
        work->FitOnScreen(false);
}

// ---- TMapTool

TMapTool::TMapTool() : FTool(tool_id::kNavigator) {}

bool TMapTool::IsInside(const FMagnifiedToolView& navigator, VPoint point) {
    const FMagnifiedToolView* work = framework::WorkView();
    // The work view itself has no mark, so nothing in it counts as inside.
    if (!work || work == &navigator)
        return false;
    const FMagnifiedViewGeometry& g = navigator.Geometry();
    XRect mark = g.DocToViewRect(work->VisibleDocumentRect());
    const VPoint origin = g.ContentToView({0, 0});
    const VPoint size = g.ContentSize();
    // The mark is clipped to the content grown by 2 on each side, then shrunk by 2. The inside
    // area therefore never extends past the content.
    mark.Intersect(VRect{origin.v - 2, origin.h - 2, origin.v + size.v + 2, origin.h + size.h + 2});
    mark = XRect(mark.top + 2, mark.left + 2, mark.bottom - 2, mark.right - 2);
    return point.v >= mark.top && point.v < mark.bottom && point.h >= mark.left &&
           point.h < mark.right;
}

void TMapTool::ShowCue() {
    if (!ToolContext().mouseDown) {
        const FMagnifiedToolView* view = ContextView();
        inside_ = view && IsInside(*view, ToolContext().point);
    }
    FTool::ShowCue();
}

void TMapTool::DrawCue(bool show) {
    if (!inside_)
        FTool::DrawCue(show);
}

bool TMapTool::PointInWorkClient(VPoint& client) const {
    const FMagnifiedToolView* navigator = ContextView();
    const FMagnifiedToolView* work = framework::WorkView();
    if (!navigator || !work)
        return false;
    const VPoint document = navigator->Geometry().ViewToDoc(ToolContext().point);
    // Maps through document coordinates into the work view's client coordinates, so grab_ and
    // later points are compared in one frame.
    client = work->Geometry().ViewToClient(work->Geometry().DocToView(document));
    return true;
}

void TMapTool::MouseDown() {
    SetUsed(true);
    const FMagnifiedToolView* view = ContextView();
    inside_ = view && IsInside(*view, ToolContext().anchor);
    if (inside_ && !PointInWorkClient(grab_))
        inside_ = false;
}

void TMapTool::DragStep() {
    VPoint client;
    FMagnifiedToolView* work = framework::WorkView();
    if (!work || !PointInWorkClient(client))
        return;
    // The difference from grab_, which is set only at MouseDown: a grab at (50,50) and a point now
    // at (60,45) give ScrollBy(10, -5).
    if (client.v != grab_.v || client.h != grab_.h)
        work->ScrollBy(client.v - grab_.v, client.h - grab_.h);
}

void TMapTool::MouseDrag() {
    if (inside_)
        DragStep();
}

void TMapTool::MouseUp(bool cancelled) {
    if (cancelled)
        return;
    if (inside_) {
        DragStep();
        return;
    }
    FMagnifiedToolView* navigator = ContextView();
    FMagnifiedToolView* work = framework::WorkView();
    if (navigator && work && navigator != work)
        ZoomOrBeep(*work, navigator->Geometry().ViewToDocRect(DraggedRect()), 0.0);
}

void TMapTool::AdjustCursor() {
    if (!ToolContext().mouseDown) {
        const FMagnifiedToolView* view = ContextView();
        inside_ = view && IsInside(*view, ToolContext().point);
    }
    SetToolCursor(inside_ ? view_cursor::kNavigatorInside : view_cursor::kNavigatorOutside);
}
