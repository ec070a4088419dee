#pragma once
// Area iterators over a region: the pieces of a strip or tile walk of the region's bounding
// box that meet the region, each shrunk to the bounding box of its part of the region. Pieces
// that miss the region are skipped; pieces are not clipped pixel-exactly, so callers that need
// exact membership test VRegion::Contains themselves.
//
// Each iterator keeps its own copy of the region. Region operations that fail raise
// XGeometryError. Host thread only.

#include "image/area_iterator.h"
#include "image/region.h"

class IStripRegionIterator : public IAreaIterator {
public:
    IStripRegionIterator(const VRegion& region, int32_t stripHeight);
    bool Next() override;
    // Halves the strips and recomputes the current piece from the first smaller strip that
    // meets the region; false when the strips cannot shrink or no strip is left.
    bool Refine() override;

private:
    bool Settle(); // makes the current piece from the inner strip, advancing past empty ones

    VRegion region_;
    IStripRectIterator strips_;
};

class ITileRegionIterator : public IAreaIterator {
public:
    ITileRegionIterator(const VRegion& region, VPoint tileSize);
    bool Next() override;
    bool Refine() override { return false; }

private:
    VRegion region_;
    ITileRectIterator tiles_;
};
