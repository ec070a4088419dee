#pragma once
// ZoomDragTarget: where a zoom-tool gesture in a view asks the view to zoom.
//
// The rectangle from the anchor to the pointer (view coordinates), normalised and grown by one
// pixel to the right and bottom so that it includes both end points, is converted to document
// coordinates with the view's ViewToDocRect. A rectangle at least 7 view pixels wide or 7 high
// is a drag: the view should fit it (scale 0 for ZoomTo). Anything smaller is a click: the
// view should zoom in one level, centred on the clicked spot. Pure; any thread.

#include "base/vrect.h"
#include "framework/magnified_view_geometry.h"
#include "image/xrect.h"

struct FZoomRequest {
    XRect document; // the rectangle to pass to ZoomTo
    double scale;   // the scale to pass to ZoomTo; 0 fits the rectangle
};

FZoomRequest ZoomDragTarget(const FMagnifiedViewGeometry& view, VPoint anchor, VPoint pointer);
