#pragma once
// TPathRasterizer: the exact-area coverage of a polygon, one tile at a time.
//
// The polygon (document pixels, the last vertex joining the first) is cut into edge chains:
// maximal runs of consecutive edges that go the same way vertically, horizontal edges dropped.
// Each chain is kept from top to bottom with a weight of ±255: with s = 255 when the polygon's
// signed area (shoelace over (v, h) = (y, x)) is 0 or negative and −255 otherwise, a chain that
// runs downward in the polygon's own order weighs −s and one that had to be reversed weighs s,
// so the inside of a simple polygon accumulates to +255 whatever its orientation.
//
// Pixel (x, y) is the unit square [x, x + 1) × [y, y + 1). For each scanline, every piece of a
// chain inside it adds, for each pixel column x it crosses (dy its vertical extent in the
// column, xm the mean of its horizontal positions at the column's entry and exit),
// w·dy·(1 − (xm − x)) to cell x and w·dy·(xm − x) to cell x + 1 of an accumulation row; pieces
// left of the tile add w·dy to cell 0 and columns right of it are ignored. A running sum over
// the row then gives each pixel 255 × the part of its square inside the polygon, rounded half
// up. Outlines that cross themselves can accumulate −255 (a lobe wound the other way) or 510
// (a region wound twice): the stored value is the magnitude of the sum, rounded and capped at
// 255, so every enclosed region is filled.
//
// The rasterizer writes rows of coverage to a sink (image/coverage_sink.h), as a scan converter
// writes spans to a blitter: the path fill plugs in its coverage buffer, tests a recording sink.
// A value type; it keeps only the chains.

#include "image/coverage_sink.h"
#include "image/xrect.h"
#include "paths/path_point.h"

#include <cstdint>
#include <span>
#include <vector>

struct TEdgeChain {
    std::vector<TDPoint> points; // top to bottom
    bool reversed = false;       // the polygon runs upward along it
    int32_t weight = 0;          // ±255

    double Top() const { return points.front().y; }
    double Bottom() const { return points.back().y; }
};

class TPathRasterizer {
public:
    explicit TPathRasterizer(std::span<const TDPoint> polygon);

    // The chains, sorted by their tops.
    const std::vector<TEdgeChain>& Chains() const { return chains_; }
    // The polygon's bounding box rounded outward to whole pixels; empty without a polygon.
    XRect PixelBounds() const { return bounds_; }
    // Twice the signed area over (v, h).
    double DoubleArea() const { return doubleArea_; }

    // Hands every row of `tile` to the sink, once each, top to bottom.
    void RasterizeTile(const XRect& tile, ICoverageSink& sink) const;

private:
    std::vector<TEdgeChain> chains_;
    XRect bounds_;
    double doubleArea_ = 0;
};

// The inside test of a click: the number of polygon edges from A (the previous vertex, the
// last one first) to B that cross the horizontal line through `p` at or right of it is odd.
// An edge counts when A.y ≤ p.y < B.y and c ≤ 0, or B.y ≤ p.y < A.y and c ≥ 0, with
// c = (p.x − A.x)(B.y − A.y) − (p.y − A.y)(B.x − A.x); so a point on an edge or vertex belongs
// to one side by this half-open rule.
bool IsInsidePolygon(std::span<const TDPoint> polygon, TDPoint p);
