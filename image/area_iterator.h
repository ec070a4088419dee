#pragma once
// Area iterators: walk a rectangle piece by piece so that only one piece is locked at a time.
//
//   ITileRectIterator it(rect, image.TileSize());
//   while (it.Next()) work(it.Current());
//
// A fresh iterator has no current piece; Next() makes the next non-empty piece current and
// returns false when none is left. Refine() shrinks the current piece in place (strips halve
// their height or width; tiles cannot be refined) so that a caller that ran out of memory can
// retry with a smaller piece and then go on with Next().
//
// Strips: horizontal strips of `stripHeight` rows (below 1: the full height) from the top;
// vertical strips of `stripWidth` columns from the left. Tiles: the intersections of the
// rectangle with the cells of the document-wide tile grid (image/tile_grid.h), row by row from
// the top, left to right; the first row and column may be partial.
//
// An empty rectangle yields nothing. Iterators own nothing but their own state and hold no
// locks. Host thread only.

#include "image/xrect.h"

#include <cstdint>

class IAreaIterator {
public:
    virtual ~IAreaIterator() = default;
    // Advances to the next non-empty piece; false when there is none left.
    virtual bool Next() = 0;
    // Makes pieces smaller, shrinking the current one; false when it cannot.
    virtual bool Refine() = 0;
    // The current piece; meaningless before the first Next() and after Next() returned false.
    const XRect& Current() const { return current_; }

protected:
    XRect current_;
};

class IStripRectIterator : public IAreaIterator {
public:
    IStripRectIterator(const VRect& rect, int32_t stripHeight);
    bool Next() override;
    bool Refine() override;
    int32_t StripHeight() const { return stripHeight_; }

private:
    int32_t bottom_;
    int32_t stripHeight_;
};

class IVerticalStripRectIterator : public IAreaIterator {
public:
    IVerticalStripRectIterator(const VRect& rect, int32_t stripWidth);
    bool Next() override;
    bool Refine() override;
    int32_t StripWidth() const { return stripWidth_; }

private:
    int32_t right_;
    int32_t stripWidth_;
};

class ITileRectIterator : public IAreaIterator {
public:
    // Throws std::invalid_argument unless both tile dimensions are positive.
    ITileRectIterator(const VRect& rect, VPoint tileSize);
    bool Next() override;
    bool Refine() override { return false; }
    VPoint TileSize() const { return tileSize_; }

private:
    VRect rect_;
    VPoint tileSize_;
};

// Rows per strip for a whole-image pass over a host channel of `width` columns: about 200000
// pixels per strip; 0 (the full height) for widths above 200000.
constexpr int32_t HostStripHeight(int32_t width) {
    return width > 0 ? 200000 / width : 0;
}
