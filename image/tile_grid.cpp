#include "image/tile_grid.h"

#include <algorithm>
#include <stdexcept>

TTileGrid::TTileGrid(const VRect& bounds, VPoint tileSize) : bounds_(bounds), tileSize_(tileSize) {
    if (tileSize.v < 1 || tileSize.h < 1)
        throw std::invalid_argument("tile size must be positive");
    if (bounds_.IsEmpty())
        return;
    const int64_t firstRow = FloorDiv(bounds_.top, tileSize.v);
    const int64_t firstColumn = FloorDiv(bounds_.left, tileSize.h);
    across_ = int32_t(FloorDiv(int64_t(bounds_.right) - 1, tileSize.h) - firstColumn + 1);
    down_ = int32_t(FloorDiv(int64_t(bounds_.bottom) - 1, tileSize.v) - firstRow + 1);
    first_ = firstRow * across_ + firstColumn;
}

size_t TTileGrid::IndexOf(VPoint p) const {
    const int64_t row = FloorDiv(p.v, tileSize_.v) * across_ + FloorDiv(p.h, tileSize_.h);
    return size_t(row - first_);
}

XRect TTileGrid::CellAt(VPoint p) const {
    const int64_t top = FloorDiv(p.v, tileSize_.v) * tileSize_.v;
    const int64_t left = FloorDiv(p.h, tileSize_.h) * tileSize_.h;
    // Cells at the far edge of the 32-bit plane end at its edge.
    const auto clamp = [](int64_t x) { return int32_t(std::min<int64_t>(x, INT32_MAX)); };
    return XRect(int32_t(top), int32_t(left), clamp(top + tileSize_.v), clamp(left + tileSize_.h));
}

XRect TTileGrid::TileRectAt(VPoint p) const {
    return CellAt(p).Intersect(bounds_);
}

XRect TTileGrid::TileRect(size_t index) const {
    // The index counts row-major from the first tile; the first tile's grid row and column are
    // recovered from the bounds' corner.
    const int64_t row = FloorDiv(bounds_.top, tileSize_.v) + int64_t(index) / across_;
    const int64_t column = FloorDiv(bounds_.left, tileSize_.h) + int64_t(index) % across_;
    // A point of the tile inside the bounds (the cell's corner may lie outside them).
    const VPoint inside{int32_t(std::max<int64_t>(row * tileSize_.v, bounds_.top)),
                        int32_t(std::max<int64_t>(column * tileSize_.h, bounds_.left))};
    return TileRectAt(inside);
}
