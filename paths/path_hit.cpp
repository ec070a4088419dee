/*
 * Classifies a click on the path by testing anchors, then handles (only when asked), then
 * segments, and returns at the first hit. Ctrl changes the anchor, segment and empty-place
 * results, and a closed path has its own results for anchors and empty places.
 */
#include "paths/path_hit.h"

TPathHit HitTestPath(const TPath& path, TDPoint p, double scale, bool ctrl, bool testHandles) {
    TPathHit hit;
    if (const auto anchor = path.HitAnchor(p, scale)) {
        hit.index = *anchor;
        // The last-anchor test comes before the first-anchor test, so a one-anchor open path
        // reports kLastAnchor; on a closed path every anchor is kAnchor.
        if (ctrl)
            hit.place = TPathHitPlace::kCtrlAnchor;
        else if (path.Closed())
            hit.place = TPathHitPlace::kAnchor;
        else if (*anchor + 1 == path.Count())
            hit.place = TPathHitPlace::kLastAnchor;
        else if (*anchor == 0)
            hit.place = TPathHitPlace::kFirstAnchor;
        else
            hit.place = TPathHitPlace::kAnchor;
        return hit;
    }
    if (testHandles) {
        if (const auto handle = path.HitHandle(p, scale)) {
            hit.place = TPathHitPlace::kHandle;
            hit.index = handle->index;
            hit.side = handle->side;
            return hit;
        }
    }
    if (const auto segment = path.HitSegment(p, scale)) {
        hit.place = ctrl ? TPathHitPlace::kCtrlSegment : TPathHitPlace::kSegment;
        hit.index = segment->index;
        hit.t = segment->t;
        return hit;
    }
    // On a closed path a miss is kAwayFromClosed whatever Ctrl says; kCtrlEmpty needs at least two
    // anchors.
    if (path.Closed())
        hit.place = TPathHitPlace::kAwayFromClosed;
    else if (path.Count() > 1 && ctrl)
        hit.place = TPathHitPlace::kCtrlEmpty;
    else
        hit.place = TPathHitPlace::kEmpty;
    return hit;
}
