#pragma once
// The exclusive-or drawing of the document's path in the work view: every segment (curves
// flattened, traces as polylines), a small square on every anchor and, for anchors with
// handles, the handle lines with a dot at their ends. Drawing twice erases, so an edit erases
// the old drawing first and draws the new one after (TPathRedraw).
//
// Host thread only.

#include "framework/magnified_tool_view.h"
#include "paths/path.h"

// Draws (or, a second time, erases) `path` in `view`, converting with `geometry`.
void DrawPathOutline(FToolView& view, const FMagnifiedViewGeometry& geometry, const TPath& path);

// Erases the document path's outline in the work view when constructed and draws it again when
// destroyed; does nothing without a work view.
class TPathRedraw {
public:
    TPathRedraw();
    ~TPathRedraw();
    TPathRedraw(const TPathRedraw&) = delete;
    TPathRedraw& operator=(const TPathRedraw&) = delete;

private:
    FMagnifiedToolView* view_;
};

// The work view's scale, 1 without a work view.
double WorkViewScale();
// A point of the work view (view coordinates) in document coordinates, unrounded:
// (base + view) / scale per axis.
TDPoint WorkViewToDocument(VPoint view);
