#include "image/area_iterator.h"

#include "image/tile_grid.h"

#include <algorithm>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// Horizontal strips. The current piece starts as an empty strip above the first one; each Next
// moves its top to the old bottom.

IStripRectIterator::IStripRectIterator(const VRect& rect, int32_t stripHeight)
    : bottom_(rect.bottom), stripHeight_(stripHeight < 1 ? rect.bottom - rect.top : stripHeight) {
    current_ = XRect(rect.top, rect.left, rect.top, rect.right);
    if (XRect(rect).IsEmpty())
        current_.bottom = bottom_ = rect.top; // nothing to walk
}

bool IStripRectIterator::Next() {
    if (current_.bottom >= bottom_)
        return false;
    current_.top = current_.bottom;
    current_.bottom = int32_t(std::min<int64_t>(int64_t(current_.top) + stripHeight_, bottom_));
    return true;
}

bool IStripRectIterator::Refine() {
    if (stripHeight_ < 2)
        return false;
    stripHeight_ /= 2;
    // The last strip may be shorter than the halved height; it never grows past the rectangle.
    current_.bottom = std::min(current_.top + stripHeight_, bottom_);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Vertical strips: the same across columns.

IVerticalStripRectIterator::IVerticalStripRectIterator(const VRect& rect, int32_t stripWidth)
    : right_(rect.right), stripWidth_(stripWidth < 1 ? rect.right - rect.left : stripWidth) {
    current_ = XRect(rect.top, rect.left, rect.bottom, rect.left);
    if (XRect(rect).IsEmpty())
        current_.right = right_ = rect.left;
}

bool IVerticalStripRectIterator::Next() {
    if (current_.right >= right_)
        return false;
    current_.left = current_.right;
    current_.right = int32_t(std::min<int64_t>(int64_t(current_.left) + stripWidth_, right_));
    return true;
}

bool IVerticalStripRectIterator::Refine() {
    if (stripWidth_ < 2)
        return false;
    stripWidth_ /= 2;
    current_.right = std::min(current_.left + stripWidth_, right_);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tiles. The current piece starts as the empty rectangle at the rectangle's top-right corner, so
// the first Next starts a row. Rows and columns end on grid lines (multiples of the tile size);
// floor arithmetic keeps that true for negative coordinates too.

ITileRectIterator::ITileRectIterator(const VRect& rect, VPoint tileSize)
    : rect_(rect), tileSize_(tileSize) {
    if (tileSize.v < 1 || tileSize.h < 1)
        throw std::invalid_argument("tile size must be positive");
    current_ = XRect(rect.top, rect.right, rect.top, rect.right);
    if (XRect(rect).IsEmpty())
        current_.bottom = std::max(rect.top, rect.bottom); // the first Next ends the walk
}

bool ITileRectIterator::Next() {
    if (current_.right < rect_.right) {
        current_.left = current_.right;
        current_.right =
            int32_t(std::min<int64_t>(int64_t(current_.right) + tileSize_.h, rect_.right));
        return true;
    }
    if (current_.bottom >= rect_.bottom)
        return false;
    current_.top = current_.bottom;
    int64_t bottom = int64_t(current_.top) + tileSize_.v;
    if (current_.top == rect_.top)
        bottom -= FloorMod(bottom, tileSize_.v); // onto the grid
    current_.bottom = int32_t(std::min<int64_t>(bottom, rect_.bottom));
    current_.left = rect_.left;
    int64_t right = int64_t(rect_.left) + tileSize_.h;
    right -= FloorMod(right, tileSize_.h);
    current_.right = int32_t(std::min<int64_t>(right, rect_.right));
    return true;
}
