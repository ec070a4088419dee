/*
 * Maps view points to image positions, using a magnified view's geometry when the view is one and
 * the identity otherwise.
 */
#include "tools/brush/view_mapping.h"

#include "framework/magnified_tool_view.h"

#include <cmath>

namespace {

// dynamic_cast returns null for a null view and for any view that is not magnified, and both cases
// then map one to one.
const FMagnifiedToolView* Magnified(const FToolView* view) {
    return dynamic_cast<const FMagnifiedToolView*>(view);
}

} // namespace

double ViewScale(const FToolView* view) {
    const FMagnifiedToolView* magnified = Magnified(view);
    return magnified ? magnified->Geometry().Scale() : 1.0;
}

TImagePoint ViewToImage(const FToolView* view, VPoint point) {
    const FMagnifiedToolView* magnified = Magnified(view);
    if (!magnified)
        return {double(point.v), double(point.h)};
    const FMagnifiedViewGeometry& g = magnified->Geometry();
    const VPoint content = g.ViewToContent(point);
    // Dividing in double keeps the sub-pixel position. Example: at scale 2, content (7, 3) becomes
    // (3.5, 1.5).
    return {content.v / g.Scale(), content.h / g.Scale()};
}

VPoint ViewToImagePixel(const FToolView* view, VPoint point) {
    const FMagnifiedToolView* magnified = Magnified(view);
    if (!magnified)
        return point;
    return magnified->Geometry().ViewToDoc(point);
}
