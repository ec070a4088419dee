/*
 * Rasterises a highlighter segment as a one-bit tiled shape. It is a capsule from a to b of radius
 * r, or only the disc at b when the segment is short. The box is clipped to the document and each
 * pixel centre is tested. Progress is reported per tile and may end the work with an exception.
 */
#include "tools/hiliter_shape.h"

#include "base/progress_report.h"
#include "image/tile_walk.h"

#include <cmath>

namespace {

// Bounds on both sides are inclusive pixels, so the exclusive bottom and right get + 1.
XRect SquareAround(VPoint p, double r) {
    return XRect(int32_t(std::floor(p.v - r)), int32_t(std::floor(p.h - r)),
                 int32_t(std::ceil(p.v + r)) + 1, int32_t(std::ceil(p.h + r)) + 1);
}

} // namespace

std::unique_ptr<ITiledBitmap> HiliterSegmentShape(VPoint a, VPoint b, double r,
                                                  const XRect& document, VPoint tileSize) {
    const double dv = double(b.v) - a.v, dh = double(b.h) - a.h;
    const double length2 = dv * dv + dh * dh;
    // For r = 3, a squared length up to 11 draws only the disc; b three pixels from a (9) is still
    // a disc.
    const bool disc = length2 <= 4.0 * r - 1.0;
    XRect box = SquareAround(b, r);
    if (!disc) {
        const XRect other = SquareAround(a, r);
        box = XRect(std::min(box.top, other.top), std::min(box.left, other.left),
                    std::max(box.bottom, other.bottom), std::max(box.right, other.right));
    }
    box = XRect::Intersection(box, document);
    // Null when the shape falls wholly outside the document.
    if (box.IsEmpty())
        return nullptr;
    const double r2 = r * r;
    const double length = std::sqrt(length2);
    // Inside test of a pixel centre (y, x), in the segment's own coordinates for the capsule.
    const auto inside = [&](double y, double x) {
        const double pv = y - b.v, ph = x - b.h;
        if (pv * pv + ph * ph <= r2)
            return true;
        if (disc)
            return false;
        const double qv = y - a.v, qh = x - a.h;
        if (qv * qv + qh * qh <= r2)
            return true;
        // The projection of the pixel onto the segment's direction, and below its perpendicular
        // offset; the pixel is in the band when it projects between the ends and lies within r of
        // the line.
        const double along = (qv * dv + qh * dh) / length;  // from a toward b
        const double across = (qh * dv - qv * dh) / length; // signed distance from the line
        return along >= 0 && along <= length && std::abs(across) <= r;
    };
    auto shape = std::make_unique<ITiledBitmap>(box, tileSize, false);
    // The total is the box's pixel count, matching the per-tile sums added below.
    framework::TProgressReport progress(19, 0, box.PixelCount()); // string 1229
    int64_t done = 0;
    ForEachTileWrite(*shape, box, [&](TBitmapWriteLock& lock) {
        for (const TBitRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                row.Put(x, inside(row.position.v + 0.5, row.position.h + x + 0.5));
        done += lock.Rect().PixelCount();
        // If this throws, the shape is freed with the unique_ptr and nothing is returned.
        progress.UpdateOrThrow(done);
    });
    return shape;
}
