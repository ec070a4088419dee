#pragma once
// FMagnifiedToolView: a tool view that shows a document at a zoom, as the zoom, hand and
// navigator tools need it, and the process-wide work view (the one view in which the user
// edits, at most one at a time).
//
// Tool coordinates are the view coordinates of the view's geometry.
//
// Host thread only.

#include "base/vrect.h"
#include "framework/magnified_view_geometry.h"
#include "framework/tool_view.h"

class FMagnifiedToolView : public FToolView {
public:
    virtual const FMagnifiedViewGeometry& Geometry() const = 0;
    // Shows `document` (document coordinates) at `scale` (0 fits it), centred, and repaints.
    // False when the rectangle is empty once clipped to the document (nothing changed).
    virtual bool ZoomTo(const VRect& document, double scale) = 0;
    // Fits the whole document into the view's window; `snap` rounds the scale down to a level.
    virtual void FitOnScreen(bool snap) = 0;

    // The visible rectangle in document coordinates.
    XRect VisibleDocumentRect() const { return Geometry().VisibleDocumentRect(); }
};

namespace framework {

// The work view, or null.
FMagnifiedToolView* WorkView();
// Makes `view` (null: none) the work view.
void SetWorkView(FMagnifiedToolView* view);

} // namespace framework
