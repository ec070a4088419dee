#pragma once
// The highlighter's segment shape: what one step of a highlighter drag paints, as a one-bit
// tiled bitmap.
//
// From a to b (image positions) with radius r (image pixels, a real number):
//   - when |b − a|² ≤ 4r − 1 (the pointer moved less than one step): the disc around b, the
//     pixels (x, y) of the square of side 2r around b with (x + 0.5 − b.h)² + (y + 0.5 − b.v)²
//     ≤ r²;
//   - otherwise the capsule: the pixels whose centre lies within distance r of the segment
//     from a to b (inside the band of width 2r along it, or within r of either end).
// The bitmap covers the bounding rectangle (both ends' squares), clipped to `document`, on the
// grid of `tileSize`; null when that rectangle is empty. Progress caption 1229.
//
// A plain computation; host thread only because of the progress report.

#include "image/tiled_bitmap.h"

#include <memory>

std::unique_ptr<ITiledBitmap> HiliterSegmentShape(VPoint a, VPoint b, double r,
                                                  const XRect& document, VPoint tileSize);
