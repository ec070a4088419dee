/*
 * Runs the pen over the document path. A hover hit test classifies the pointer, mouse-down records
 * an undo action and makes the kind's edit, and drags past the threshold reshape what was hit.
 * HitTest stores the hit in kind_, index_, side_ and t_. AdjustCursor refreshes these only with
 * the button up, so MouseDown and Drag act on what lay under the pointer when it went down.
 * MouseDown may itself change kind_ and index_ (a stale hit, a deleted or an appended anchor), and
 * it saves the anchor's smoothness for Drag.
 */
#include "paths/path_tool.h"

#include "framework/cursor.h"
#include "framework/magnified_tool_view.h"
#include "framework/tool_ids.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/parameters.h"
#include "paths/document_path.h"
#include "paths/path_actions.h"
#include "paths/path_fill.h"
#include "paths/path_hit.h"
#include "paths/path_outline.h"

#include <cstdlib>

namespace {

constexpr int kCursorWhileDown = 3403;
constexpr int kCursorRestoreFill = 3513;
constexpr int kCursorEraseFill = 3514;
constexpr int kCursorPrecise = 3200;

// Each MouseDown edit records its action before touching the path, so the action is made while the
// path is still unchanged.
void Record(std::unique_ptr<FAction> action) {
    THostDoc::Instance().AddAction(std::move(action));
}

} // namespace

bool InWorkView() {
    const FToolContext& c = ToolContext();
    return c.view && c.view == framework::WorkView();
}

TDPoint ContextDocumentPoint() {
    return WorkViewToDocument(ToolContext().point);
}

// Example: down at (10, 10) and now at (22, 18) gives 12 + 8 = 20, which passes a threshold of 20.
bool PastDragThreshold(int32_t threshold) {
    const FToolContext& c = ToolContext();
    return std::abs(c.point.h - c.anchor.h) + std::abs(c.point.v - c.anchor.v) >= threshold;
}

TPathTool::TPathTool() : TToolboxTool(tool_id::kPen) {}

void TPathTool::ShowCue() {
    if (InWorkView())
        TToolboxTool::ShowCue();
}

void TPathTool::Activate() {
    TToolboxTool::Activate();
    SetPenFlag();
}

TParameter* TPathTool::GetHorizontalParameter() {
    return &PathEdgeParameter();
}

void TPathTool::HitTest(VPoint viewPoint, FModifiers modifiers) {
    const bool ctrl = modifiers & kControl, alt = modifiers & kAlt;
    const TPathHit hit = HitTestPath(DocumentPath(), WorkViewToDocument(viewPoint), WorkViewScale(),
                                     ctrl, ctrl || alt);
    switch (hit.place) {
    case TPathHitPlace::kCtrlAnchor:
        kind_ = kCtrlAnchor;
        break;
    case TPathHitPlace::kFirstAnchor:
        kind_ = alt ? kAltFirstAnchor : kFirstAnchor;
        break;
    case TPathHitPlace::kLastAnchor:
        kind_ = alt ? kAltLastAnchor : kLastAnchor;
        break;
    case TPathHitPlace::kAnchor:
        kind_ = alt ? kAltAnchor : kAnchor;
        break;
    case TPathHitPlace::kHandle:
        kind_ = ctrl ? kCtrlHandle : kAltHandle;
        side_ = hit.side;
        break;
    case TPathHitPlace::kCtrlSegment:
    case TPathHitPlace::kSegment:
        kind_ = hit.place == TPathHitPlace::kCtrlSegment ? kCtrlSegment : kSegment;
        t_ = hit.t;
        break;
    // These kinds keep index_ from an earlier hit; MouseDown never reads index_ for them.
    case TPathHitPlace::kAwayFromClosed:
        kind_ = kAwayFromClosed;
        return;
    case TPathHitPlace::kCtrlEmpty:
        kind_ = kCtrlEmpty;
        index_ = 0; // it closes the path and drags the first anchor's handles
        return;
    case TPathHitPlace::kEmpty:
        kind_ = kEmpty;
        return;
    }
    index_ = hit.index;
}

int TPathTool::KindCursor(FModifiers modifiers) const {
    // One entry per Kind, in enum order. The entry for kAwayFromClosed is never read, because that
    // kind returns above.
    static constexpr int kCursors[] = {3407, 3409, 3404, 3405, 3408, 3404, 3402,
                                       3407, 3405, 3407, 3401, 0,    3375, 3404};
    if (kind_ == kAwayFromClosed)
        return Toolbox().GetEraseRestoreMode() == 1 ? kCursorRestoreFill : kCursorEraseFill;
    if (kind_ == kEmpty && (modifiers & kCapsLock))
        return kCursorPrecise;
    return kCursors[kind_];
}

void TPathTool::AdjustCursor() {
    const FToolContext& c = ToolContext();
    // With the button down the hit is left alone, so the kind chosen at mouse-down holds for the
    // whole drag.
    if (!c.mouseDown && InWorkView())
        HitTest(c.point, c.modifiers);
    SetToolCursor(c.mouseDown ? kCursorWhileDown : KindCursor(c.modifiers));
}

void TPathTool::MouseDown() {
    if (!InWorkView())
        return;
    SetUsed(true);
    dragging_ = false;
    TPath& path = DocumentPath();
    const FModifiers modifiers = ToolContext().modifiers;
    TDPoint p = ContextDocumentPoint();
    // Example: hovering over anchor 5, then an undo that leaves three anchors before the click,
    // would index past the end.
    if (kind_ != kEmpty && kind_ != kAwayFromClosed && index_ >= path.Count())
        kind_ = path.Closed() ? kAwayFromClosed : kEmpty; // the path changed since the hit test
    // Kinds 0 to 6 are anchor hits. The smoothness read here, before any edit, is what Drag's Alt
    // rule inverts.
    if (kind_ <= kAnchor || kind_ == kCtrlHandle || kind_ == kAltHandle || kind_ == kCtrlEmpty)
        smoothAtDown_ = path.Point(index_).smooth;

    switch (kind_) {
    case kCtrlAnchor:
    case kLastAnchor:
    case kCtrlHandle:
    case kAltHandle:
        Record(std::make_unique<TEditAction>(index_));
        break;
    case kAltLastAnchor: {
        Record(std::make_unique<TEditAction>(index_));
        const TPathRedraw redraw;
        path.RetractHandle(index_, THandleSide::kOut);
        break;
    }
    case kAltAnchor: {
        Record(std::make_unique<TEditAction>(index_));
        const TPathRedraw redraw;
        path.RetractHandle(index_, THandleSide::kIn);
        path.RetractHandle(index_, THandleSide::kOut);
        path.Point(index_).smooth = false;
        break;
    }
    // Closing makes the first anchor the drag target, so a drag pulls its out-handle. With Alt,
    // its in-handle is retracted first.
    case kFirstAnchor:
    case kCtrlEmpty:
    case kAltFirstAnchor: {
        Record(std::make_unique<TCloseAction>());
        const TPathRedraw redraw;
        path.SetClosed(true);
        if (kind_ == kAltFirstAnchor)
            path.RetractHandle(0, THandleSide::kIn);
        index_ = 0;
        break;
    }
    case kAnchor: {
        Record(std::make_unique<TInsertDeleteAction>(false, index_));
        const TDPoint removed = path.Point(index_).anchor;
        const TPathRedraw redraw;
        path.Delete(index_);
        // The merged segment arrives where the deleted point's follower now sits.
        if (path.Empty()) {
            index_ = 0;
        } else {
            // Example: deleting anchor 2 of five leaves the old anchor 3 at index 2; deleting the
            // last anchor wraps to 0. t_ becomes the removed point's position on the merged
            // segment when it lies on that segment, and the middle otherwise.
            index_ = index_ < path.Count() ? index_ : 0;
            t_ = 0.5;
            if (const auto hit = path.HitSegment(removed, 1e-6); hit && hit->index == index_)
                t_ = hit->t;
        }
        break;
    }
    case kCtrlSegment:
        Record(std::make_unique<TDragCurveAction>(index_));
        break;
    case kSegment: {
        Record(std::make_unique<TInsertDeleteAction>(true, index_));
        const TPathRedraw redraw;
        path.InsertAt(index_, t_);
        break;
    }
    case kAwayFromClosed:
        FillDocumentPath(p, PathEdgeParameter().Value());
        break;
    case kEmpty: {
        Record(std::make_unique<TAppendAction>());
        // Shift snaps the new anchor to a multiple of 45° from the previous last anchor; the first
        // anchor is never constrained.
        if ((modifiers & kShift) && !path.Empty())
            p = ConstrainTo45(path.Point(path.Count() - 1).anchor, p);
        const TPathRedraw redraw;
        path.Append(p);
        // The new anchor becomes the drag target, so a drag pulls out its handles as a smooth
        // point.
        index_ = path.Count() - 1;
        break;
    }
    default:
        break;
    }
}

void TPathTool::MouseDrag() {
    TToolboxTool::MouseDrag();
    if (!InWorkView() || !ToolContext().mouseDown)
        return;
    // dragging_ is cleared at each mouse-down. Once the threshold is passed it stays set, so
    // moving back near the start still drags.
    if (!dragging_) {
        if (!PastDragThreshold(kDragThreshold))
            return;
        dragging_ = true;
    }
    Drag(ContextDocumentPoint(), ToolContext().modifiers);
}

void TPathTool::Drag(TDPoint p, FModifiers modifiers) {
    TPath& path = DocumentPath();
    // Deleting the only anchor leaves index_ at 0 on an empty path.
    if (index_ >= path.Count())
        return;
    const bool shift = modifiers & kShift;
    // Alt inverts the state saved at mouse-down. A smooth anchor dragged with Alt behaves as a
    // corner, and a corner behaves as smooth.
    const bool keepSmooth = smoothAtDown_ != bool(modifiers & kAlt);
    const TDPoint anchor = path.Point(index_).anchor;
    const auto constrained = [&](TDPoint from) { return shift ? ConstrainTo45(from, p) : p; };
    // Both handles pulled out symmetrically from the anchor: a smooth point.
    const auto pullBoth = [&] {
        const TDPoint to = constrained(anchor);
        // The in-handle mirrors the out-handle through the anchor: a pointer 10 right of the
        // anchor puts the in-handle 10 to the left.
        path.Point(index_).handleOut = to - anchor;
        path.Point(index_).handleIn = anchor - to;
        path.Point(index_).smooth = true;
    };
    const TPathRedraw redraw;
    switch (kind_) {
    case kCtrlAnchor:
        path.MoveAnchor(index_, p);
        break;
    // The out-handle follows the pointer; the in-handle by the smooth/Alt rule.
    case kAltLastAnchor:
    case kLastAnchor:
    case kFirstAnchor:
    case kAltFirstAnchor:
    case kCtrlEmpty:
        path.SetHandle(index_, THandleSide::kOut, constrained(anchor), keepSmooth);
        break;
    case kAltAnchor:
    case kEmpty:
    case kSegment:
        pullBoth();
        break;
    case kCtrlHandle:
    case kAltHandle:
        path.SetHandle(index_, side_, constrained(anchor), keepSmooth);
        break;
    case kAnchor:
    case kCtrlSegment:
        if (!path.Empty())
            path.DragSegment(index_, t_, p);
        break;
    default:
        break;
    }
}
