/*
 * Implements the magic pen's hit testing, its mouse gestures, and the undoable close that ends a
 * gesture. HitTest sorts the pointer into kind_, and for anchors and segments also into index_
 * (and t_ on segments). AdjustCursor runs HitTest while the button is up, so MouseDown acts on the
 * last hover result. MouseDown edits the path at once and keeps the matching undo action in
 * pending_. MouseDrag retraces the touched anchor or vertex through the colour image once the
 * pointer is past the drag threshold. MouseUp records pending_; when the gesture ended on the
 * first anchor, or was kind 8, it first closes the path and wraps the action in TMagicCloseAction.
 */
#include "paths/magic_path_tool.h"

#include "framework/cursor.h"
#include "framework/magnified_tool_view.h"
#include "framework/tool_ids.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "keepdrop/parameters.h"
#include "paths/document_path.h"
#include "paths/path_actions.h"
#include "paths/path_fill.h"
#include "paths/path_hit.h"
#include "paths/path_outline.h"
#include "paths/path_tool.h"
#include "paths/traced_path.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kCursorRestoreFill = 3513;
constexpr int kCursorEraseFill = 3514;
constexpr int kCursorPrecise = 3200;

} // namespace

// ---- TMagicCloseAction

TMagicCloseAction::TMagicCloseAction(std::unique_ptr<FAction> nested)
    : FAction(nested && nested->StartsStroke(), kModified), nested_(std::move(nested)) {}

// Undo and redo run in mirrored order. Redo toggles the nested action and then closes the path;
// undo reopens the path and then toggles the nested action. Either way, the nested action always
// works on the open path it was built against.
FAction* TMagicCloseAction::Toggle(FDocument& document) {
    const auto toggleNested = [&] {
        if (!nested_)
            return;
        // Toggle may hand back a different object; the wrapper then owns that one, and reset
        // releases the old one.
        FAction* toggled = nested_->Toggle(document);
        if (toggled != nested_.get())
            nested_.reset(toggled);
    };
    if (close_) {
        toggleNested();
        const TPathRedraw redraw;
        CloseTraced(DocumentPath());
    } else {
        {
            // This redraw scope covers only the reopening and ends before the nested action is
            // toggled.
            const TPathRedraw redraw;
            ReopenTraced(DocumentPath());
        }
        toggleNested();
    }
    close_ = !close_;
    return this;
}

// ---- TMagicPathTool

TMagicPathTool::TMagicPathTool() : TToolboxTool(tool_id::kMagicPen) {}
TMagicPathTool::~TMagicPathTool() = default;

std::unique_ptr<IOfflineImage> TMagicPathTool::Image() const {
    // A new image object comes back on every call, and MouseDrag asks for one on every retrace.
    if (source_)
        return source_();
    return std::make_unique<TInColourHostImage>();
}

double TMagicPathTool::Radius() const {
    return MagicPenRadius(MagicPenWidthParameter().Value());
}

int TMagicPathTool::Attraction() const {
    return MagicPenAttractionParameter().Value();
}

TParameter* TMagicPathTool::GetHorizontalParameter() {
    return &MagicPenWidthParameter();
}

TParameter* TMagicPathTool::GetVerticalParameter() {
    return &MagicPenAttractionParameter();
}

void TMagicPathTool::Activate() {
    TToolboxTool::Activate();
    SetMagicPenFlag();
}

void TMagicPathTool::ShowCue() {
    if (!InWorkView())
        return;
    // The search radius in view pixels, rounded half up: a radius of 10 at scale 1.5 gives
    // floor(15.5) = 15.
    cueRadius_ = int32_t(std::floor(Radius() * WorkViewScale() + 0.5));
    TToolboxTool::ShowCue();
}

void TMagicPathTool::DrawCue(bool) {
    const FToolContext& c = ToolContext();
    // There is no circle for kind 6, where a click fills instead of tracing, and none when the
    // radius rounds to 0.
    if (!InWorkView() || kind_ == kAwayFromClosed || cueRadius_ <= 0)
        return;
    // A circle of the search radius around the pointer, as a polygon of 32 sides.
    constexpr int kSides = 32;
    // The polygon starts at angle 0 (same v, h + r). The last step, k = 32, lands back on that
    // point, so the outline closes. Because it is drawn with XOR, drawing it a second time erases
    // it.
    VPoint previous{c.point.v, c.point.h + cueRadius_};
    for (int k = 1; k <= kSides; ++k) {
        const double angle = 2 * std::numbers::pi * k / kSides;
        const VPoint next{c.point.v + int32_t(std::lround(cueRadius_ * std::sin(angle))),
                          c.point.h + int32_t(std::lround(cueRadius_ * std::cos(angle)))};
        c.view->DrawXorLine(previous, next);
        previous = next;
    }
}

void TMagicPathTool::HitTest(VPoint viewPoint, FModifiers modifiers) {
    const bool ctrl = modifiers & kControl, alt = modifiers & kAlt;
    const TPathHit hit =
        HitTestPath(DocumentPath(), WorkViewToDocument(viewPoint), WorkViewScale(), ctrl, false);
    switch (hit.place) {
    case TPathHitPlace::kCtrlAnchor:
        kind_ = kCtrlAnchor;
        break;
    case TPathHitPlace::kFirstAnchor:
        kind_ = kFirstAnchor;
        break;
    case TPathHitPlace::kLastAnchor:
        kind_ = kLastAnchor;
        break;
    case TPathHitPlace::kAnchor:
        kind_ = kAnchor;
        break;
    case TPathHitPlace::kCtrlSegment:
    case TPathHitPlace::kSegment:
        kind_ = hit.place == TPathHitPlace::kCtrlSegment ? kCtrlSegment : kSegment;
        t_ = hit.t;
        break;
    // These kinds refer to no point, so they return before index_ is set and leave it as it was.
    case TPathHitPlace::kAwayFromClosed:
        kind_ = kAwayFromClosed;
        return;
    case TPathHitPlace::kCtrlEmpty:
        kind_ = kCtrlEmpty;
        return;
    case TPathHitPlace::kHandle: // handles are not tested
    case TPathHitPlace::kEmpty:
        // Alt over empty space counts as the last anchor. A click then moves the path's last
        // anchor to the pointer and retraces it; with fewer than two anchors, MouseDown appends
        // instead.
        kind_ = alt ? kLastAnchor : kEmpty;
        return;
    }
    index_ = hit.index;
}

void TMagicPathTool::AdjustCursor() {
    const FToolContext& c = ToolContext();
    if (!c.mouseDown && InWorkView())
        HitTest(c.point, c.modifiers);
    // One cursor per Kind value, in enum order. The entry for kind 6 is always replaced below.
    static constexpr int kCursors[] = {3507, 3508, 3504, 3502, 3507, 3501, 0, 3376, 3504};
    int cursor = kCursors[kind_];
    if (kind_ == kAwayFromClosed)
        cursor = Toolbox().GetEraseRestoreMode() == 1 ? kCursorRestoreFill : kCursorEraseFill;
    else if (kind_ == kEmpty && (c.modifiers & kCapsLock))
        cursor = kCursorPrecise;
    SetToolCursor(cursor);
}

void TMagicPathTool::BeginAppend(const IOfflineImage& image, TDPoint p) {
    TPath& path = DocumentPath();
    // The append action is built before the point is added, so it holds the state before the edit.
    // Once the traced point is appended, index_ names it and its segment from the previous anchor
    // is traced at once.
    pending_ = std::make_unique<TAppendAction>();
    AppendTraced(path, p);
    index_ = path.Count() - 1;
    MoveTracedAnchor(path, image, index_, p, Radius(), Attraction());
}

void TMagicPathTool::MouseDown() {
    if (!InWorkView())
        return;
    SetUsed(true);
    dragging_ = false;
    TPath& path = DocumentPath();
    const TDPoint p = ContextDocumentPoint();
    // kLastAnchor reads the count itself and the empty kinds carry no index. Any other kind with
    // an index_ past the end would reach ConvertToTrace and the path calls below out of range.
    if (kind_ != kEmpty && kind_ != kAwayFromClosed && kind_ != kLastAnchor &&
        index_ >= path.Count())
        kind_ = path.Closed() ? kAwayFromClosed : kEmpty; // the path changed since the hit test
    if (kind_ == kAwayFromClosed) {
        // Kind 6 only fills: there is no path edit and no pending action, so MouseUp records
        // nothing.
        FillDocumentPath(p, PathEdgeParameter().Value());
        return;
    }
    const std::unique_ptr<IOfflineImage> image = Image();
    const TPathRedraw redraw;
    const double r = Radius();
    switch (kind_) {
    case kCtrlAnchor:
        pending_ = std::make_unique<TEditAction>(index_);
        ConvertToTrace(path, index_);
        // Ctrl on an anchor turns both segments that touch it, arriving and leaving, into traces,
        // so the drag retraces both sides.
        if (const auto next = path.Next(index_))
            ConvertToTrace(path, *next);
        break;
    case kLastAnchor:
        // With a single anchor there is no last anchor to move. The code falls through with kind_
        // set to kEmpty and ends up appending.
        if (path.Count() > 1) {
            index_ = path.Count() - 1;
            pending_ = std::make_unique<TEditAction>(index_);
            ConvertToTrace(path, index_);
            MoveTracedAnchor(path, *image, index_, p, r, Attraction());
            break;
        }
        kind_ = kEmpty;
        [[fallthrough]];
    case kFirstAnchor:
    case kCtrlEmpty:
        // kind_ is still kFirstAnchor or kCtrlEmpty only when entered directly. For those kinds,
        // MouseUp wraps the append in a close.
        if (kind_ != kEmpty && !path.Empty()) {
            // A new last anchor whose segment is traced to the first anchor; mouse-up closes.
            index_ = path.Count();
            pending_ = std::make_unique<TAppendAction>();
            AppendTraced(path, p);
            TraceClosingSegment(path, *image, r, Attraction());
            break;
        }
        kind_ = kEmpty;
        [[fallthrough]];
    case kEmpty:
        // The first anchor is placed untraced and its action is recorded at once, so pending_
        // stays empty and MouseUp does nothing. A later drag then appends the second anchor.
        // index_ = 1 is where that anchor will go.
        if (path.Empty()) {
            THostDoc::Instance().AddAction(std::make_unique<TAppendAction>());
            path.Append(p);
            index_ = 1;
        } else {
            index_ = path.Count();
            BeginAppend(*image, p);
        }
        break;
    case kAnchor:
        // The action is built from the path before the deletion. Both sides are traced, then
        // joined into one trace by the deletion. DeleteMerging's result is kept in t_, and the
        // drag passes it to DragTraceVertex as t.
        pending_ = std::make_unique<TInsertDeleteAction>(false, index_);
        ConvertToTrace(path, index_);
        if (const auto next = path.Next(index_))
            ConvertToTrace(path, *next);
        t_ = DeleteMerging(path, index_);
        break;
    case kCtrlSegment:
        pending_ = std::make_unique<TEditAction>(index_);
        // Only the segment arriving at index_ becomes a trace; t_ is passed by pointer, so the
        // conversion may rewrite it.
        ConvertToTrace(path, index_, &t_);
        break;
    case kSegment:
        pending_ = std::make_unique<TInsertDeleteAction>(true, index_);
        ConvertToTrace(path, index_, &t_);
        // The segment is traced first and then split at vertex trunc(t_). The new anchor lies on
        // the trace, takes index_, and is the point the drag moves.
        path.InsertAt(index_, t_);
        break;
    default:
        break;
    }
}

void TMagicPathTool::MouseDrag() {
    TToolboxTool::MouseDrag();
    if (!InWorkView() || !ToolContext().mouseDown)
        return;
    if (!dragging_) {
        // Nothing moves until the pointer passes the pen's threshold; after that, every drag event
        // retraces.
        if (!PastDragThreshold(TPathTool::kDragThreshold))
            return;
        dragging_ = true;
    }
    TPath& path = DocumentPath();
    const TDPoint p = ContextDocumentPoint();
    const double r = Radius();
    const int attraction = Attraction();
    const TPathRedraw redraw;
    switch (kind_) {
    case kCtrlAnchor:
    case kSegment:
        if (index_ < path.Count())
            MoveTracedAnchor(path, *Image(), index_, p, r, attraction);
        break;
    case kAnchor:
    case kCtrlSegment:
        if (!path.Empty() && index_ < path.Count())
            DragTraceVertex(path, *Image(), index_, t_, p, r, attraction);
        break;
    case kLastAnchor:
    case kFirstAnchor:
    case kEmpty: {
        if (path.Empty())
            break;
        const auto image = Image();
        // After a first click on an empty path there is no pending action. The first drag
        // therefore appends the second anchor here and starts the append action.
        if (!pending_) {
            index_ = path.Count();
            pending_ = std::make_unique<TAppendAction>();
            AppendTraced(path, p);
        }
        // On the first anchor the drag closes the path when released there.
        const bool onFirst =
            path.Count() > 2 && path.HitAnchor(p, WorkViewScale()).value_or(1) == 0;
        if (onFirst) {
            // kind_ keeps the latest outcome. MouseUp closes only if the pointer was last over the
            // first anchor; leaving it switches back to kEmpty.
            kind_ = kFirstAnchor;
            TraceClosingSegment(path, *image, r, attraction);
        } else {
            kind_ = kEmpty;
            MoveTracedAnchor(path, *image, std::min(index_, path.Count() - 1), p, r, attraction);
        }
        break;
    }
    default:
        break;
    }
}

void TMagicPathTool::MouseUp(bool) {
    if (!pending_)
        return;
    // pending_ is moved out, so a repeated MouseUp finds nothing to record.
    std::unique_ptr<FAction> action = std::move(pending_);
    // kCtrlEmpty is still set here only when MouseDown took the closing branch, since an empty
    // path turned it into kEmpty.
    if (kind_ == kFirstAnchor || kind_ == kCtrlEmpty) {
        const TPathRedraw redraw;
        CloseTraced(DocumentPath());
        action = std::make_unique<TMagicCloseAction>(std::move(action));
    }
    THostDoc::Instance().AddAction(std::move(action));
}
