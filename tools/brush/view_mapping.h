#pragma once
// How the mask tools map points of the view a mouse event came from to image pixels.
//
// A magnified view (framework/magnified_tool_view.h) maps through its geometry: image =
// (base + view) / scale. Any other tool view shows the image at 100 % with its origin at the
// view's: tool coordinates are image coordinates. Host thread only.

#include "base/vrect.h"

class FToolView;

struct TImagePoint {
    double v = 0, h = 0;
};

// The magnification of `view` (1 for a view that is not magnified).
double ViewScale(const FToolView* view);
// A view point as an exact image position.
TImagePoint ViewToImage(const FToolView* view, VPoint point);
// The image pixel holding a view point.
VPoint ViewToImagePixel(const FToolView* view, VPoint point);
