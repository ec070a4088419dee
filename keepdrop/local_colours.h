#pragma once
// The local colours of one tile: for every pixel, the colour of the area's edge near it,
// smoothed more the farther the edge is.
//
// G is the tile grown by 64 pixels on every side, one grid cell per pixel; each cell holds the
// offset to its nearest edge sample, the squared length of that offset and the sample's colour.
//
// 1. The samples inside G's inner cells seed their cells (distance 0). The outermost rows and
//    columns of the grid hold no sample and are never updated.
// 2. Nearest-sample propagation in two passes over the inner cells. Downward, row by row: left
//    to right taking the better of the left and upper neighbours, then right to left taking the
//    right neighbour. Upward, from the next-to-last row back: left to right with the left and
//    lower neighbours, then right to left with the right neighbour. A neighbour n at offset o
//    offers its own offset plus o; a strictly shorter offer wins (ties keep what the cell has).
// 3. Smoothing along every row, then down every column: each pixel's colour is the mean of the
//    cell colours in a window centred on it, of half-width r = the largest value not above 64
//    with 4r² ≤ the cell's squared distance (about half the distance to the edge). The window
//    walks the line from its first inner cell, starting at r = 0 and growing or shrinking r by
//    one per pixel toward that value; the mean per channel is (sum + r) / (2r + 1). Window
//    positions past the last inner cell read the last inner cell.
//
// When no sample lies in G's inner cells the propagation reaches nothing; then every pixel of
// the tile takes the colour of the sample nearest to the tile's centre (found over all samples),
// so no pixel is ever left without a colour. With no samples at all there is nothing to compute.
//
// Plain functions; any thread on its own data.

#include "image/pixel_buffer.h"
#include "keepdrop/edge_samples.h"

#include <span>

constexpr int32_t kLocalColourMargin = 64;

// One sample in a flat list (the same samples as the set, for the nearest-sample search).
struct TSamplePoint {
    VPoint at;
    TAreaColour colour;
};

// The local colours of `tile` (not empty) from `samples` (not empty), `channels` (1..4) bytes
// per pixel. `flat`, when given, holds the same samples as a list, which the search for the
// nearest sample of a tile without samples in its margin walks faster than the set. Throws
// std::invalid_argument for an empty tile or sample set.
TPixelBuffer ComputeLocalColours(const TEdgeSamples& samples, const XRect& tile, int32_t channels,
                                 std::span<const TSamplePoint> flat = {});
