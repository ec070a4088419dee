#pragma once
// TPath: the one path of the document, anchors with handles, open or closed, edited by the
// pen and the magic pen.
//
// Segments. The segment arriving at point i runs from the previous point (i − 1, or the last
// point for i = 0 of a closed path) to point i, and is indexed by i. When point i has a trace
// the segment is the polyline through the trace's positions; otherwise it is the cubic Bézier
// curve through prev.anchor, prev.anchor + prev.handleOut, p.anchor + p.handleIn, p.anchor.
// Point 0 of an open path has no arriving segment (and holds no trace).
//
// Hit tests take a document point and the view's scale: a candidate counts when its squared
// distance in document units is below 20 / scale², i.e. closer than √20 (about 4.5) screen
// pixels; the nearest one wins.
//
// The path only holds geometry; drawing it in a view is paths/path_outline.h. A value type.
// Host thread only.

#include "paths/path_point.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

enum class THandleSide : uint8_t { kIn, kOut };

struct THandleHit {
    std::size_t index;
    THandleSide side;
};

struct TSegmentHit {
    std::size_t index; // the point the segment arrives at
    double t;          // curve parameter, or the trace vertex index on a traced segment
};

using TBezier = std::array<TDPoint, 4>;

class TPath {
public:
    std::size_t Count() const { return points_.size(); }
    bool Empty() const { return points_.empty(); }
    bool Closed() const { return closed_; }
    const TPathPoint& Point(std::size_t i) const { return points_.at(i); }
    TPathPoint& Point(std::size_t i) { return points_.at(i); }
    const std::vector<TPathPoint>& Points() const { return points_; }

    // Wrapping for closed paths; for an open path Previous(0) and Next(last) are none.
    std::optional<std::size_t> Previous(std::size_t i) const;
    std::optional<std::size_t> Next(std::size_t i) const;
    // True when a segment arrives at point i (i > 0, or a closed path of two or more points).
    bool HasArrivingSegment(std::size_t i) const { return Previous(i).has_value(); }
    // The four control points of the (untraced) segment arriving at i.
    TBezier Curve(std::size_t i) const;
    // The point of that segment at parameter t (for a traced one, the trace vertex trunc(t)).
    TDPoint SegmentPoint(std::size_t i, double t) const;

    std::optional<std::size_t> HitAnchor(TDPoint p, double scale) const;
    std::optional<THandleHit> HitHandle(TDPoint p, double scale) const;
    std::optional<TSegmentHit> HitSegment(TDPoint p, double scale) const;

    void Append(TDPoint anchor);
    void RemoveLast();
    // Splits the segment arriving at `index` at t so that the outline keeps its shape; the new
    // point takes `index`. On a traced segment the trace is split at vertex trunc(t).
    void InsertAt(std::size_t index, double t);
    // Removes point `index`. Traces on either side are joined into one trace arriving at the
    // following point (an untraced side counts as its straight line). Fewer than two points
    // leave the path open.
    void Delete(std::size_t index);
    void MoveAnchor(std::size_t index, TDPoint anchor);
    // Points the handle at `to` (document position). With `keepSmooth` the other handle turns
    // onto the line through the anchor, keeping its length; the point's smooth flag becomes
    // `keepSmooth`.
    void SetHandle(std::size_t index, THandleSide side, TDPoint to, bool keepSmooth);
    void RetractHandle(std::size_t index, THandleSide side);
    // Moves the two handles of the segment arriving at `index` so that its curve passes
    // through `to` at t. Traced segments stay as they are.
    void DragSegment(std::size_t index, double t, TDPoint to);
    void SetClosed(bool closed) { closed_ = closed; }
    void Clear();
    void Swap(TPath& other) noexcept;

    // The outline as a polygon (the last vertex joins the first): anchors, trace positions
    // and flattened curves.
    std::vector<TDPoint> ToPolygon() const;
    // The same for one segment, without its start point.
    void AppendSegmentPolyline(std::size_t i, std::vector<TDPoint>& out) const;

    friend bool operator==(const TPath&, const TPath&) = default;

private:
    friend class TTracedPathEditor;
    friend class TInsertDeleteAction;

    std::vector<TPathPoint> points_;
    bool closed_ = false;
};

// de Casteljau split of a cubic at t: the two halves.
std::array<TBezier, 2> SplitBezier(const TBezier& c, double t);
TDPoint BezierPoint(const TBezier& c, double t);
// The direction nearest to `to − from` among the eight at multiples of 45°, keeping the
// length of the projection onto it: `to` moved onto that ray.
TDPoint ConstrainTo45(TDPoint from, TDPoint to);
