/*
 * Walks a region by strips or tiles of its bounding box, keeping only the pieces that meet the
 * region and shrinking each one to the bounding box of its part of the region.
 */
#include "image/region_iterator.h"

namespace {

// The bounding box of the region's part inside `piece`, or false when it has none.
bool PieceOf(const VRegion& region, const XRect& piece, XRect& out) {
    const XRect box = Intersection(region, piece).Box();
    if (box.IsEmpty())
        return false;
    out = box;
    return true;
}

} // namespace

IStripRegionIterator::IStripRegionIterator(const VRegion& region, int32_t stripHeight)
    : region_(region), strips_(region_.Box(), stripHeight) {}

bool IStripRegionIterator::Settle() {
    // The current strip is tested before advancing, so a strip that meets the region is used as it
    // stands.
    do {
        if (PieceOf(region_, strips_.Current(), current_))
            return true;
    } while (strips_.Next());
    return false;
}

bool IStripRegionIterator::Next() {
    return strips_.Next() && Settle();
}

bool IStripRegionIterator::Refine() {
    return strips_.Refine() && Settle();
}

ITileRegionIterator::ITileRegionIterator(const VRegion& region, VPoint tileSize)
    : region_(region), tiles_(region_.Box(), tileSize) {}

bool ITileRegionIterator::Next() {
    // Tiles that miss the region are passed over until one meets it or the tiles run out.
    while (tiles_.Next())
        if (PieceOf(region_, tiles_.Current(), current_))
            return true;
    return false;
}
