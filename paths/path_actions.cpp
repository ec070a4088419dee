/*
 * Implements the undoable path edits. Each action copies, at construction, the part of the
 * document path an edit is about to change. Its Toggle swaps that copy with the path's current
 * state inside a TPathRedraw, so the same call undoes and redoes. Two file-level flags carry a
 * tool's activation into the next action's startsStroke argument; each flag is consumed by the
 * first action built after it is set.
 */
#include "paths/path_actions.h"

#include "paths/document_path.h"
#include "paths/path_outline.h"

#include <utility>

namespace {

// Set by SetMagicPenFlag and cleared by the first TakeMagicPenFlag after it; its value becomes the
// startsStroke argument the actions pass to FAction.
bool magicPenFlag = false;
bool penFlag = false;

// Wraps index 0 to the last point, so in a 4-point path it returns 3.
std::size_t PreviousWrapping(const TPath& path, std::size_t i) {
    return i > 0 ? i - 1 : path.Count() - 1;
}

// Wraps the last index to 0; in a one-point path both helpers return 0, so previous, point and
// following are the same place.
std::size_t NextWrapping(const TPath& path, std::size_t i) {
    return i + 1 < path.Count() ? i + 1 : 0;
}

} // namespace

void SetMagicPenFlag() {
    magicPenFlag = true;
}
void SetPenFlag() {
    penFlag = true;
}
// std::exchange returns the old value and clears the flag, so only the first action made after
// activation sees true.
bool TakeMagicPenFlag() {
    return std::exchange(magicPenFlag, false);
}
bool TakePenFlag() {
    return std::exchange(penFlag, false);
}

// ---- TAppendAction

TAppendAction::TAppendAction() : FAction(TakeMagicPenFlag(), kLeaveModified) {}

// remove_ starts true because the action is recorded after the point was appended, so the first
// Toggle (undo) removes the last point and keeps it, including its trace.
FAction* TAppendAction::Toggle(FDocument&) {
    const TPathRedraw redraw;
    TPath& path = DocumentPath();
    // On an empty path nothing is removed and point_ is kept, but remove_ still flips.
    if (remove_) {
        if (!path.Empty()) {
            point_ = path.Point(path.Count() - 1);
            path.RemoveLast();
        }
    } else {
        path.Append(point_.anchor);
        // Append sets only the anchor; assigning the saved point restores its handles, trace and
        // smooth flag too.
        path.Point(path.Count() - 1) = point_;
    }
    remove_ = !remove_;
    return this;
}

// ---- TEditAction

TEditAction::TEditAction(std::size_t index)
    : TEditAction(index, TakeMagicPenFlag(), kLeaveModified) {}

// If index is past the end, nothing is saved and SwapState later does nothing.
TEditAction::TEditAction(std::size_t index, bool startsStroke, uint8_t modifiedState)
    : FAction(startsStroke, modifiedState), index_(index) {
    const TPath& path = DocumentPath();
    if (index_ >= path.Count())
        return;
    previousOut_ = path.Point(PreviousWrapping(path, index_)).handleOut;
    point_ = path.Point(index_);
    following_ = path.Point(NextWrapping(path, index_));
}

void TEditAction::SwapState(TPath& path) {
    if (index_ >= path.Count())
        return;
    // The three places may coincide (one or two points); the saved copies were taken together,
    // so writing them in this order leaves each place consistent.
    const std::size_t previous = PreviousWrapping(path, index_);
    const std::size_t following = NextWrapping(path, index_);
    // The current values are copied before any write so they can become the saved state
    // afterwards; with one point, all three places are index 0 and the point ends as point_ with
    // handleOut set to previousOut_.
    TDPoint currentOut = path.Point(previous).handleOut;
    TPathPoint currentPoint = path.Point(index_);
    TPathPoint currentFollowing = path.Point(following);
    path.Point(following) = std::move(following_);
    path.Point(index_) = std::move(point_);
    path.Point(previous).handleOut = previousOut_;
    // The saved members now hold the state just replaced, so the next Toggle restores it.
    previousOut_ = currentOut;
    point_ = std::move(currentPoint);
    following_ = std::move(currentFollowing);
}

FAction* TEditAction::Toggle(FDocument&) {
    const TPathRedraw redraw;
    SwapState(DocumentPath());
    return this;
}

// ---- TCloseAction

TCloseAction::TCloseAction()
    : TEditAction(0, TakeMagicPenFlag(), kLeaveModified), closed_(DocumentPath().Closed()) {}

// Index 0's previous wraps to the last point, so the saved state holds the last point's
// out-handle, point 0 and point 1, which joining the ends changes.
FAction* TCloseAction::Toggle(FDocument&) {
    const TPathRedraw redraw;
    TPath& path = DocumentPath();
    SwapState(path);
    // The current flag is read before SetClosed so it becomes the saved value for the next Toggle.
    const bool closed = path.Closed();
    path.SetClosed(closed_);
    closed_ = closed;
    return this;
}

// ---- TInsertDeleteAction

TInsertDeleteAction::TInsertDeleteAction(bool insert, std::size_t index)
    : FAction(TakeMagicPenFlag(), kModified), pointPresent_(insert), index_(index),
      closed_(DocumentPath().Closed()) {
    const TPath& path = DocumentPath();
    if (path.Empty())
        return;
    if (insert) {
        // The path without the point: its neighbours are index − 1 and index.
        previousOut_ = path.Point(PreviousWrapping(path, index)).handleOut;
        // The modulo wraps an insertion at the end: with 3 points and index 3, previous is 2 and
        // following is point 0.
        following_ = path.Point(index % path.Count());
    } else {
        // Deleting: the neighbours are taken in the path that still holds the point.
        const TNeighbours n = Around(path);
        previousOut_ = path.Point(n.previous).handleOut;
        point_ = path.Point(index);
        following_ = path.Point(n.following);
    }
}

TInsertDeleteAction::TNeighbours TInsertDeleteAction::Around(const TPath& path) const {
    return {PreviousWrapping(path, index_), NextWrapping(path, index_)};
}

FAction* TInsertDeleteAction::Toggle(FDocument&) {
    const TPathRedraw redraw;
    TPath& path = DocumentPath();
    const bool closed = path.Closed();
    if (pointPresent_) {
        // Take the point out and restore the neighbours as they were without it.
        const TNeighbours n = Around(path);
        // Each exchange stores the neighbours' present state for the next re-insert and hands back
        // the state saved for the path without the point.
        const TDPoint out = std::exchange(previousOut_, path.Point(n.previous).handleOut);
        TPathPoint point = path.Point(index_);
        TPathPoint following = std::exchange(following_, path.Point(n.following));
        auto& points = path.points_;
        points.erase(points.begin() + ptrdiff_t(index_));
        // Erasing the only point leaves nothing to restore.
        if (!points.empty()) {
            // Indices above the erased point shift down by one: with 4 points and index_ 0,
            // previous 3 becomes 2 and following 1 becomes 0.
            const std::size_t f = n.following > index_ ? n.following - 1 : n.following;
            const std::size_t p = n.previous > index_ ? n.previous - 1 : n.previous;
            points[f] = std::move(following);
            points[p].handleOut = out;
        }
        point_ = std::move(point);
    } else {
        // Put the point back between its neighbours.
        auto& points = path.points_;
        points.insert(points.begin() + ptrdiff_t(index_), point_);
        const TNeighbours n = Around(path);
        const TDPoint out = std::exchange(previousOut_, points[n.previous].handleOut);
        TPathPoint following = std::exchange(following_, points[n.following]);
        // If the path held no other point, both neighbours are index_ itself, and the inserted
        // point is left as point_.
        if (n.following != index_)
            points[n.following] = std::move(following);
        if (n.previous != index_)
            points[n.previous].handleOut = out;
    }
    // The closed flag is swapped in both directions, keeping the state from before this Toggle for
    // the next one.
    path.SetClosed(closed_);
    closed_ = closed;
    pointPresent_ = !pointPresent_;
    return this;
}

// ---- TDragCurveAction

TDragCurveAction::TDragCurveAction(std::size_t index)
    : FAction(TakePenFlag(), kLeaveModified), index_(index) {
    // Only a point with an arriving segment has a segment handle pair; otherwise nothing is saved
    // and Toggle does nothing.
    const TPath& path = DocumentPath();
    if (index_ < path.Count() && path.HasArrivingSegment(index_)) {
        out_ = path.Point(*path.Previous(index_)).handleOut;
        in_ = path.Point(index_).handleIn;
    }
}

FAction* TDragCurveAction::Toggle(FDocument&) {
    const TPathRedraw redraw;
    TPath& path = DocumentPath();
    if (index_ < path.Count() && path.HasArrivingSegment(index_)) {
        // Swapping exchanges the saved and current handles, so one call serves both undo and redo.
        std::swap(out_, path.Point(*path.Previous(index_)).handleOut);
        std::swap(in_, path.Point(index_).handleIn);
    }
    return this;
}
