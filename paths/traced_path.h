#pragma once
// The magic pen's edits of the document's path: segments become traces (polylines following
// image edges) and are retraced incrementally around the pointer's movement.
//
// A retrace replaces only the part of a trace near the movement: from the end being moved back
// along the trace as long as the vertices lie inside the tracer's corridor (the capsule of
// radius R around the old and the new end), the vertices are dropped and the cheapest edge
// path from the new end to the first vertex outside is put in their place. Points given to the
// retraces are whole document pixels (v, h).
//
// `image` is the target layer's colour image (TInColourHostImage in the session). These only
// change geometry; the caller redraws (TPathRedraw). Host thread only.

#include "image/offline_image.h"
#include "paths/path.h"

#include <cstddef>

// R of the search width `MPAr` value: the brushes' core radius of that value plus a half
// pixel, Rc(v) + 0.5 (image/brush_geometry.h).
double MagicPenRadius(int searchWidth);
// The pointer's document position rounded to whole pixels with floor(x + 0.5).
VPoint RoundedPixel(TDPoint p);

void RetraceEnd(const IOfflineImage& image, VPoint p, TTrace& trace, std::size_t a, double radius);
void RetraceStart(const IOfflineImage& image, VPoint p, TTrace& trace, std::size_t start,
                  double radius);

// Flattens the untraced Bézier segment arriving at `index` into a trace of pieces under two
// pixels; `t`, if given, turns from a curve parameter into the index of the nearest vertex.
// Nothing for a segment that does not exist or is already traced.
void ConvertToTrace(TPath& path, std::size_t index, double* t = nullptr);
// Appends an anchor at `p` whose trace is the straight line from the previous last anchor.
void AppendTraced(TPath& path, TDPoint p);
// Removes the anchor and joins the traces on either side into one arriving at the following
// anchor; returns the removed anchor's index in the joined trace and sets `index` to the
// following anchor (0 past the end of a closed path). The only anchor leaves an empty path.
double DeleteMerging(TPath& path, std::size_t& index);

void MoveTracedAnchor(TPath& path, const IOfflineImage& image, std::size_t index, TDPoint pointer,
                      double radius, int attraction);
void DragTraceVertex(TPath& path, const IOfflineImage& image, std::size_t index, double& t,
                     TDPoint pointer, double radius, int attraction);
// Retraces the end of the last anchor's trace to the first anchor and moves the last anchor
// there.
void TraceClosingSegment(TPath& path, const IOfflineImage& image, double radius, int attraction);
// The last anchor, lying on the first, is removed and its trace becomes anchor 0's; closed.
void CloseTraced(TPath& path);
// The reverse: open again, with a last anchor at anchor 0 holding anchor 0's trace.
void ReopenTraced(TPath& path);
