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
// the tile takes the colour of its own nearest sample (found among all samples), of equally
// near samples the first in row-major order (smallest row, then smallest column). Such a pixel
// is a function of its position alone, so two such tiles side by side meet without a step.
// Beside a tile the propagation did reach, the reached tile shows the nearest sample within its
// margin, smoothed; the two agree where that is the same sample and the smoothing window holds
// one colour. These pixels are not smoothed: they lie at least 64 pixels from the edge, where a
// reached tile averages over 32 to 64 pixels of it, and smoothing them the same way would need
// every tile's window to run on into its neighbours to keep the edges between them clean. So a
// tile out of reach shows the regions of its nearest samples, each in one colour.
//
// The search is exact and costs about the tile's area:
// - A sample s0 nearest to the tile's centre bounds every pixel's distance, so a sample can be
//   the nearest one of a pixel only if that pixel is at least as near to it as to s0: that
//   half-plane has to hold one of the tile's corners. One pass over all samples keeps those
//   candidates; they are few (along an edge, about those facing the tile).
// - The candidates are solved by lines, as an exact distance transform with labels: for each
//   column x of the tile, each candidate row u offers its sample nearest to x (ties: the left
//   one), a parabola (q - u)² + (x - h)² over the tile's rows q; the lower envelope of those
//   parabolas, built in integers on a stack, gives every pixel of the column its nearest
//   sample. Per column that is linear in the candidate rows plus the tile's height.
// - When the candidates lie on fewer columns than rows (per pixel of the tile), the same is
//   done with rows and columns exchanged; ties are still settled in row-major order, so both
//   ways give the same result.
// A direct search per pixel would cost the tile's area times the candidates, which is far more
// for the hundreds of candidates along a long edge.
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
// nearest samples of a tile without samples in its margin walks faster than the set. Throws
// std::invalid_argument for an empty tile or sample set.
TPixelBuffer ComputeLocalColours(const TEdgeSamples& samples, const XRect& tile, int32_t channels,
                                 std::span<const TSamplePoint> flat = {});
