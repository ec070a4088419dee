#pragma once
// Where the plug-in's coordinates lie in the host's.
//
// document rectangle: the area the plug-in edits, in its own coordinates ((0,0) at the top left);
// area origin: the top left of that area in the coordinates of the filter record's rectangles;
// host origin: where the plug-in's (0,0) lies in the host document (the channel ports'
//   coordinates).
//
// Set by SetParameterBlock at every call; read-only for everything else.

#include "base/vrect.h"
#include "hostapi/host_api.h"

struct TDocumentGeometry {
    VRect documentRect;
    VPoint areaOrigin;
    VPoint hostOrigin;

    // The filter's geometry: the whole image moved by the offset between the filter rectangle
    // and the floating origin, clipped to the filter rectangle.
    static TDocumentGeometry ForFilter(Point16 wholeSize, Point16 floatCoord, Rect16 filterRect);
    // The selection's geometry: the document's bounds as given, host origin (0,0).
    static TDocumentGeometry ForSelection(const VRect& documentBounds);
};

TDocumentGeometry& DocumentGeometry();
