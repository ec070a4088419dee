/*
 * Edits paths whose segments may carry traces: pixel-vertex polylines that stand in for the
 * Bézier. A Bézier segment becomes a trace when it is first edited. Moving an anchor or a trace
 * vertex re-traces the nearby part of the trace with an edge tracer, run between the new pixel and
 * a junction vertex. A segment's trace lives on the point it arrives at, so closing and reopening
 * move the last trace between the final point and point 0.
 */
#include "paths/traced_path.h"

#include "image/brush_geometry.h"
#include "paths/edge_tracer.h"

#include <algorithm>
#include <cmath>

namespace {

TTraceVertex VertexAt(VPoint p) {
    return {p.v, p.h, TDPoint{double(p.h), double(p.v)}};
}

VPoint PixelOf(const TTraceVertex& v) {
    return {v.row, v.column};
}

// Rounds half up: 2.5 becomes 3, and -2.5 becomes -2.
TTraceVertex RoundedVertex(TDPoint p) {
    return {int32_t(std::floor(p.y + 0.5)), int32_t(std::floor(p.x + 0.5)), p};
}

// Halves the curve until its bounding box spans fewer than two pixel rows and columns, or until it
// is 24 levels deep. Only each piece's end is pushed, so the caller pushes the start.
void Flatten(const TBezier& c, int depth, TTrace& out) {
    double left = c[0].x, right = c[0].x, top = c[0].y, bottom = c[0].y;
    for (const TDPoint& p : c) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const bool small =
        std::floor(right) - std::floor(left) < 2 && std::floor(bottom) - std::floor(top) < 2;
    if (small || depth >= 24) {
        out.push_back(RoundedVertex(c[3]));
        return;
    }
    const auto halves = SplitBezier(c, 0.5);
    Flatten(halves[0], depth + 1, out);
    Flatten(halves[1], depth + 1, out);
}

int Channels(const IOfflineImage& image) {
    return image.BytesPerPixel();
}

} // namespace

double MagicPenRadius(int v) {
    return brush::CoreRadius(v) + 0.5;
}

VPoint RoundedPixel(TDPoint p) {
    return {int32_t(std::floor(p.y + 0.5)), int32_t(std::floor(p.x + 0.5))};
}

// `a` counts the vertices kept after the one that p replaces, counted from the end. Example: ten
// vertices with a 0 replace vertex 9. If vertices 8 and 7 are Inside the tracer, the junction is
// 7, vertices 8 and 9 are erased, and the tracer's vertices and then p follow vertex 7.
void RetraceEnd(const IOfflineImage& image, VPoint p, TTrace& trace, std::size_t a, double radius) {
    const std::size_t n = trace.size();
    if (n == 0 || a >= n) {
        trace.push_back(VertexAt(p));
        return;
    }
    const std::size_t end = n - 1 - a;
    TEdgeTracer tracer;
    tracer.Init(image, p, PixelOf(trace[end]), radius);
    std::size_t j = end;
    while (j > 0 && tracer.Inside(PixelOf(trace[j - 1])))
        --j;
    std::vector<TTraceVertex> found = tracer.Run(PixelOf(trace[j]));
    trace.erase(trace.begin() + std::ptrdiff_t(j) + 1, trace.begin() + std::ptrdiff_t(end) + 1);
    // When the junction is p itself (the end did not move, or nothing lies near it) the trace
    // already ends there: adding p again would double the vertex.
    if (PixelOf(trace[j]) == p) {
        trace[j] = VertexAt(p);
        return;
    }
    found.push_back(VertexAt(p));
    trace.insert(trace.begin() + std::ptrdiff_t(j) + 1, found.begin(), found.end());
}

void RetraceStart(const IOfflineImage& image, VPoint p, TTrace& trace, std::size_t start,
                  double radius) {
    const std::size_t n = trace.size();
    if (n == 0 || start >= n) {
        trace.insert(trace.begin(), VertexAt(p));
        return;
    }
    TEdgeTracer tracer;
    tracer.Init(image, p, PixelOf(trace[start]), radius);
    std::size_t i = start;
    // Mirrors RetraceEnd: the junction moves forward while later vertices are Inside, and the
    // vertices from start up to it are erased, so the junction lands at start.
    while (i + 1 < n && tracer.Inside(PixelOf(trace[i + 1])))
        ++i;
    std::vector<TTraceVertex> found = tracer.Run(PixelOf(trace[i]));
    trace.erase(trace.begin() + std::ptrdiff_t(start), trace.begin() + std::ptrdiff_t(i));
    if (PixelOf(trace[start]) == p) {
        trace[start] = VertexAt(p);
        return;
    }
    found.push_back(VertexAt(p));
    // found ends with p; reversed, it runs from p to the junction.
    std::reverse(found.begin(), found.end());
    trace.insert(trace.begin() + std::ptrdiff_t(start), found.begin(), found.end());
}

void ConvertToTrace(TPath& path, std::size_t index, double* t) {
    if (index >= path.Count() || !path.HasArrivingSegment(index) || path.Point(index).trace)
        return;
    const TBezier c = path.Curve(index);
    auto trace = std::make_unique<TTrace>();
    trace->push_back(RoundedVertex(c[0]));
    Flatten(c, 0, *trace);
    // t arrives as a curve parameter and leaves as the index of the nearest trace vertex; on a tie
    // the earlier vertex is kept.
    if (t) {
        const TDPoint at = BezierPoint(c, *t);
        std::size_t best = 0;
        for (std::size_t k = 1; k < trace->size(); ++k)
            if (SquaredDistance(at, (*trace)[k].position) <
                SquaredDistance(at, (*trace)[best].position))
                best = k;
        *t = double(best);
    }
    path.Point(index).trace = std::move(trace);
}

void AppendTraced(TPath& path, TDPoint p) {
    const bool first = path.Empty();
    const TDPoint from = first ? p : path.Point(path.Count() - 1).anchor;
    path.Append(p);
    // Each later anchor gets a two-vertex trace from the previous anchor; the first anchor has
    // none.
    if (!first)
        path.Point(path.Count() - 1).trace =
            std::make_unique<TTrace>(TTrace{RoundedVertex(from), RoundedVertex(p)});
}

double DeleteMerging(TPath& path, std::size_t& index) {
    if (index >= path.Count())
        return 0;
    if (path.Count() == 1) {
        path.Clear();
        index = 0;
        return 0;
    }
    const auto previous = path.Previous(index);
    const auto next = path.Next(index);
    double t = 0;
    // The deleted anchor's arriving trace ends at index size − 1, and that index is returned. The
    // result is 0 when the anchor had no predecessor or no trace.
    if (previous && path.Point(index).trace)
        t = double(path.Point(index).trace->size() - 1);
    path.Delete(index);
    if (!next) {
        index = path.Count(); // the last anchor of an open path: nothing follows
        return 0;
    }
    // The follower shifts down by one when it came after the deleted anchor. A follower at index
    // 0, on a closed path, stays 0.
    index = *next > index ? *next - 1 : *next;
    if (index >= path.Count())
        index = 0;
    if (!previous)
        t = 0;
    return t;
}

void MoveTracedAnchor(TPath& path, const IOfflineImage& image, std::size_t index, TDPoint pointer,
                      double radius, int attraction) {
    if (index >= path.Count())
        return;
    TEdgeTracer::SetCostLimits(attraction, Channels(image));
    const VPoint p = RoundedPixel(pointer);
    if (path.HasArrivingSegment(index)) {
        ConvertToTrace(path, index);
        // The arriving trace is re-traced before MoveAnchor, and the next segment's trace after
        // it. The anchor itself snaps to the rounded pixel.
        RetraceEnd(image, p, *path.Point(index).trace, 0, radius);
    }
    path.MoveAnchor(index, {double(p.h), double(p.v)});
    if (const auto next = path.Next(index)) {
        ConvertToTrace(path, *next);
        RetraceStart(image, p, *path.Point(*next).trace, 0, radius);
    }
}

void DragTraceVertex(TPath& path, const IOfflineImage& image, std::size_t index, double& t,
                     TDPoint pointer, double radius, int attraction) {
    if (index >= path.Count() || !path.Point(index).trace)
        return;
    TTrace& trace = *path.Point(index).trace;
    if (trace.size() < 2)
        return;
    TEdgeTracer::SetCostLimits(attraction, Channels(image));
    const VPoint p = RoundedPixel(pointer);
    // The vertex stays strictly between the two anchors.
    const std::size_t k =
        std::clamp(std::size_t(std::max(t, 0.0)), std::size_t(1), trace.size() - 1);
    // a is measured from the end because RetraceEnd changes the count before k. Example: ten
    // vertices and t 4 give a 5; if RetraceEnd leaves twelve vertices, the vertex sits at 12 − 1 −
    // 5 = 6, and t becomes 6.
    const std::size_t a = trace.size() - 1 - k;
    RetraceEnd(image, p, trace, a, radius);
    const std::size_t at = trace.size() - 1 - a;
    t = double(at);
    trace[at] = VertexAt(p);
    RetraceStart(image, p, trace, at, radius);
}

void TraceClosingSegment(TPath& path, const IOfflineImage& image, double radius, int attraction) {
    if (path.Count() < 2)
        return;
    const TDPoint first = path.Point(0).anchor;
    // The last anchor is dragged onto the first, so its arriving trace runs into the first anchor.
    MoveTracedAnchor(path, image, path.Count() - 1, first, radius, attraction);
}

void CloseTraced(TPath& path) {
    if (path.Count() < 2)
        return;
    const std::size_t last = path.Count() - 1;
    // The last point's trace becomes point 0's trace, the closing segment, and the last point is
    // removed.
    std::unique_ptr<TTrace> trace = std::move(path.Point(last).trace);
    path.RemoveLast();
    path.Point(0).trace = std::move(trace);
    path.SetClosed(true);
}

void ReopenTraced(TPath& path) {
    if (path.Empty())
        return;
    path.SetClosed(false);
    // Reverses CloseTraced's layout: the first anchor is repeated at the end and takes the closing
    // trace.
    std::unique_ptr<TTrace> trace = std::move(path.Point(0).trace);
    path.Append(path.Point(0).anchor);
    path.Point(path.Count() - 1).trace = std::move(trace);
}
