/*
 * Derives where the plug-in's area lies for a filter or selection call, and holds the one
 * process-wide geometry that callers fill.
 */
#include "hostapi/document_geometry.h"

#include <algorithm>

TDocumentGeometry TDocumentGeometry::ForFilter(Point16 wholeSize, Point16 floatCoord,
                                               Rect16 filterRect) {
    // With wholeSize (100, 200), floatCoord (10, 20) and filterRect {30, 40, 90, 300}, d is (20,
    // 20) and r clips to {30, 40, 90, 220}. That gives area origin (30, 40), host origin (10, 20)
    // and document rect {0, 0, 60, 180}.
    const VPoint d{filterRect.top - floatCoord.v, filterRect.left - floatCoord.h};
    VRect r{d.v, d.h, d.v + wholeSize.v, d.h + wholeSize.h};
    r.top = std::max<int32_t>(r.top, filterRect.top);
    r.left = std::max<int32_t>(r.left, filterRect.left);
    r.bottom = std::min<int32_t>(r.bottom, filterRect.bottom);
    r.right = std::min<int32_t>(r.right, filterRect.right);

    TDocumentGeometry geometry;
    geometry.areaOrigin = {r.top, r.left};
    geometry.hostOrigin = {r.top - d.v, r.left - d.h};
    // When the whole image and the filter rectangle do not overlap, the clipped sides cross, and
    // max gives an empty rectangle instead of a negative size.
    geometry.documentRect = {0, 0, std::max(0, r.bottom - r.top), std::max(0, r.right - r.left)};
    return geometry;
}

TDocumentGeometry TDocumentGeometry::ForSelection(const VRect& documentBounds) {
    TDocumentGeometry geometry;
    geometry.documentRect = documentBounds;
    geometry.hostOrigin = {0, 0};
    return geometry;
}

TDocumentGeometry& DocumentGeometry() {
    static TDocumentGeometry geometry;
    return geometry;
}
