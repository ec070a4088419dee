#pragma once
// Where a click of the pen or the magic pen lands on the document's path, before each tool
// names the edit it makes there (paths/path_tool.h, paths/magic_path_tool.h).
//
//   an anchor:   with Ctrl kCtrlAnchor; of a closed path kAnchor; otherwise the last anchor
//                kLastAnchor (also when it is the only one), the first kFirstAnchor, any other
//                kAnchor
//   a handle:    kHandle, tested only when asked (the pen, with Ctrl or Alt)
//   a segment:   with Ctrl kCtrlSegment, else kSegment
//   elsewhere:   on a closed path kAwayFromClosed; with Ctrl and more than one anchor
//                kCtrlEmpty; else kEmpty
// Anchors win over handles and handles over segments; each is found by TPath's own hit test,
// with its tolerance.
//
// A plain function of its arguments.

#include "paths/path.h"

#include <cstddef>

enum class TPathHitPlace {
    kCtrlAnchor,
    kFirstAnchor,
    kLastAnchor,
    kAnchor,
    kHandle,
    kCtrlSegment,
    kSegment,
    kAwayFromClosed,
    kCtrlEmpty,
    kEmpty,
};

struct TPathHit {
    TPathHitPlace place = TPathHitPlace::kEmpty;
    std::size_t index = 0;                // the anchor, the handle's anchor, the segment's end
    THandleSide side = THandleSide::kOut; // the handle's side
    double t = 0;                         // where on the segment (TSegmentHit::t)
};

// `p` in document coordinates, `scale` the view's, `ctrl` whether Ctrl is down.
TPathHit HitTestPath(const TPath& path, TDPoint p, double scale, bool ctrl, bool testHandles);
