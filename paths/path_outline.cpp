/*
 * Draws the document path in a view with XOR lines, so a second identical call erases the first.
 * TPathRedraw calls it once on construction and once on destruction, erasing the old outline
 * before an edit and drawing the new one after. The two conversion helpers map view points to
 * document points through the work view's scale and base.
 */
#include "paths/path_outline.h"

#include "paths/document_path.h"

namespace {

VPoint ToView(const FMagnifiedViewGeometry& g, TDPoint p) {
    return g.DocToView(p.y, p.x);
}

constexpr int32_t kMarker = 2; // half the side of an anchor's square, in view pixels

// Each side stops one pixel short of the next corner, so no corner is XORed twice and cancelled;
// with r 2 the top side runs from h − 2 to h + 1.
void DrawSquare(FToolView& view, VPoint c, int32_t r) {
    view.DrawXorLine({c.v - r, c.h - r}, {c.v - r, c.h + r - 1});
    view.DrawXorLine({c.v - r, c.h + r}, {c.v + r - 1, c.h + r});
    view.DrawXorLine({c.v + r, c.h + r}, {c.v + r, c.h - r + 1});
    view.DrawXorLine({c.v + r, c.h - r}, {c.v - r + 1, c.h - r});
}

} // namespace

void DrawPathOutline(FToolView& view, const FMagnifiedViewGeometry& g, const TPath& path) {
    if (path.Empty())
        return;
    std::vector<TDPoint> line;
    for (std::size_t i = 0; i < path.Count(); ++i) {
        if (!path.HasArrivingSegment(i))
            continue;
        line.clear();
        line.push_back(path.Point(*path.Previous(i)).anchor);
        path.AppendSegmentPolyline(i, line);
        VPoint from = ToView(g, line[0]);
        for (std::size_t k = 1; k < line.size(); ++k) {
            const VPoint to = ToView(g, line[k]);
            // Steps that land on the same view pixel are skipped, so each drawn line starts at the
            // previous drawn end.
            if (to.v != from.v || to.h != from.h) {
                view.DrawXorLine(from, to);
                from = to;
            }
        }
    }
    for (const TPathPoint& p : path.Points()) {
        const VPoint anchor = ToView(g, p.anchor);
        DrawSquare(view, anchor, kMarker);
        for (TDPoint h : {p.handleIn, p.handleOut}) {
            // A zero handle means no handle on that side, so no line or dot is drawn.
            if (h.IsZero())
                continue;
            const VPoint end = ToView(g, p.anchor + h);
            view.DrawXorLine(anchor, end);
            DrawSquare(view, end, 1);
        }
    }
}

// The first draw XORs away the outline already shown; the destructor's draw shows the edited path.
TPathRedraw::TPathRedraw() : view_(framework::WorkView()) {
    if (view_)
        DrawPathOutline(*view_, view_->Geometry(), DocumentPath());
}

TPathRedraw::~TPathRedraw() {
    if (view_)
        DrawPathOutline(*view_, view_->Geometry(), DocumentPath());
}

double WorkViewScale() {
    const FMagnifiedToolView* view = framework::WorkView();
    return view ? view->Geometry().Scale() : 1.0;
}

TDPoint WorkViewToDocument(VPoint point) {
    const FMagnifiedToolView* view = framework::WorkView();
    if (!view)
        return {double(point.h), double(point.v)};
    const FMagnifiedViewGeometry& g = view->Geometry();
    const VPoint base = g.Base();
    // With scale 2 and base h 10, v 20, the view point (h 4, v 6) maps to x = 7, y = 13.
    return {(base.h + double(point.h)) / g.Scale(), (base.v + double(point.v)) / g.Scale()};
}
