/*
 * Turns a zoom-tool gesture into a ZoomTo request, deciding from the dragged rectangle's size.
 */
#include "framework/zoom_drag.h"

#include <algorithm>

FZoomRequest ZoomDragTarget(const FMagnifiedViewGeometry& view, VPoint anchor, VPoint pointer) {
    const XRect dragged(std::min(anchor.v, pointer.v), std::min(anchor.h, pointer.h),
                        std::max(anchor.v, pointer.v) + 1, std::max(anchor.h, pointer.h) + 1);
    const XRect document = view.ViewToDocRect(dragged);
    constexpr int32_t kDragPixels = 7;
    // One side alone is enough: a 7-by-1 drag fits its rectangle, while anchor and pointer 5 apart
    // (6 by 6) count as a click.
    if (dragged.Width() >= kDragPixels || dragged.Height() >= kDragPixels) {
        return {document, 0.0};
    }
    return {document, view.NextZoomIn()};
}
