#pragma once
// TTileGrid: the document-wide tile grid seen through one image's bounds.
//
// The grid is anchored at document (0, 0), not at the bounds: tile column j covers document
// columns j × width .. (j + 1) × width − 1, clipped to the bounds, and likewise for rows. Tiled
// bitmaps, buffer images and the tile iterators share it, so masks, buffers and the host's
// tiles meet at the same edges. Tiles are numbered row-major from the tile that holds the
// bounds' top-left corner.
//
// Grid cells are found by floor division, which is the usual truncating division for the
// non-negative coordinates of a document and keeps the cells correct for negative ones.
//
// A value type; any thread.

#include "image/xrect.h"

#include <cstddef>
#include <cstdint>

// Floor division and the matching non-negative remainder, for b > 0.
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a - 1) / b) - 1;
}
constexpr int64_t FloorMod(int64_t a, int64_t b) {
    return a - FloorDiv(a, b) * b;
}

class TTileGrid {
public:
    // Throws std::invalid_argument unless both tile dimensions are positive.
    TTileGrid(const VRect& bounds, VPoint tileSize);

    const XRect& Bounds() const { return bounds_; }
    VPoint TileSize() const { return tileSize_; }
    int32_t TilesAcross() const { return across_; }
    int32_t TilesDown() const { return down_; }
    // Number of tiles; 0 for empty bounds.
    size_t TileCount() const { return size_t(across_) * size_t(down_); }
    // Index in the document-wide grid of the tile holding the bounds' top-left corner.
    int64_t FirstTileIndex() const { return first_; }

    // Index of the tile holding `p`, which must lie inside the bounds.
    size_t IndexOf(VPoint p) const;
    // The rectangle of the tile holding `p`, clipped to the bounds.
    XRect TileRectAt(VPoint p) const;
    // The rectangle of tile `index` (< TileCount()), clipped to the bounds.
    XRect TileRect(size_t index) const;

    // The grid cell (unclipped) holding `p`.
    XRect CellAt(VPoint p) const;

private:
    XRect bounds_;
    VPoint tileSize_;
    int32_t across_ = 0;
    int32_t down_ = 0;
    int64_t first_ = 0;
};
