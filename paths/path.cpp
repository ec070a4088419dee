/*
 * Implements the path's geometry. It finds neighbours, wrapping around on closed paths, and
 * evaluates each segment either as a cubic Bézier built from the handles of its two anchors or as
 * a trace polyline. It also runs the three nearest-candidate hit tests, makes edits that keep the
 * outline's shape, and flattens the path to a polygon. Every segment is addressed by the point it
 * arrives at, so Previous decides whether a segment exists, and Curve, HitSegment, InsertAt,
 * DragSegment and Delete all go through it. RemoveLast and Delete reopen a path left with fewer
 * than two points.
 */
#include "paths/path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace {

// The squared tolerance of the hit tests in document units.
double HitLimit(double scale) {
    // The limit is 20 screen pixels squared, divided by scale². At scale 2 it is 5, a radius of
    // about 2.24 document units.
    return 20.0 / (scale * scale);
}

double SquaredDistanceToSegment(TDPoint p, TDPoint a, TDPoint b, double* along = nullptr) {
    const TDPoint d = b - a;
    const double length2 = d.x * d.x + d.y * d.y;
    double u = 0;
    if (length2 > 0)
        u = std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2, 0.0, 1.0);
    if (along)
        *along = u;
    return SquaredDistance(p, a + d * u);
}

// Distance of the inner control points from the chord, squared; small means flat.
double Flatness(const TBezier& c) {
    return std::max(SquaredDistanceToSegment(c[1], c[0], c[3]),
                    SquaredDistanceToSegment(c[2], c[0], c[3]));
}

void FlattenCurve(const TBezier& c, int depth, std::vector<TDPoint>& out) {
    constexpr double kTolerance2 = 0.04; // within 0.2 pixels of the chord
    // Depth 16 caps the output at 2¹⁶ points per curve, even if the flatness never drops below the
    // tolerance.
    if (depth >= 16 || Flatness(c) <= kTolerance2) {
        // Only end points are added. Each piece starts where the one before it ended, so the
        // caller supplies the curve's first point.
        out.push_back(c[3]);
        return;
    }
    const auto halves = SplitBezier(c, 0.5);
    FlattenCurve(halves[0], depth + 1, out);
    FlattenCurve(halves[1], depth + 1, out);
}

TDPoint Lerp(TDPoint a, TDPoint b, double t) {
    return a + (b - a) * t;
}

// The straight trace from a to b (the stand-in for an untraced side when traces are joined).
TTrace StraightTrace(TDPoint a, TDPoint b) {
    const auto vertex = [](TDPoint p) {
        // The integer coordinates are the position rounded half up, in the order y, x; the exact
        // position is kept beside them.
        return TTraceVertex{int32_t(std::floor(p.y + 0.5)), int32_t(std::floor(p.x + 0.5)), p};
    };
    return TTrace{vertex(a), vertex(b)};
}

} // namespace

std::array<TBezier, 2> SplitBezier(const TBezier& c, double t) {
    const TDPoint p01 = Lerp(c[0], c[1], t), p12 = Lerp(c[1], c[2], t), p23 = Lerp(c[2], c[3], t);
    const TDPoint p012 = Lerp(p01, p12, t), p123 = Lerp(p12, p23, t);
    const TDPoint p = Lerp(p012, p123, t);
    return {TBezier{c[0], p01, p012, p}, TBezier{p, p123, p23, c[3]}};
}

TDPoint BezierPoint(const TBezier& c, double t) {
    // The end of the first half is the curve's point at t.
    return SplitBezier(c, t)[0][3];
}

TDPoint ConstrainTo45(TDPoint from, TDPoint to) {
    const TDPoint d = to - from;
    if (d.IsZero())
        return to;
    const double step = std::numbers::pi / 4;
    // The angle is rounded to the nearest multiple of 45°. For (3, 1), at about 18.4°, it rounds
    // to 0°, the length is 3, and the result is from + (3, 0).
    const double angle = std::round(std::atan2(d.y, d.x) / step) * step;
    const TDPoint unit{std::cos(angle), std::sin(angle)};
    const double length = d.x * unit.x + d.y * unit.y;
    return from + unit * length;
}

std::optional<std::size_t> TPath::Previous(std::size_t i) const {
    if (i > 0)
        return i - 1;
    // A closed path with only one point has no previous point, so that point never wraps onto
    // itself; Next does the same.
    if (closed_ && points_.size() > 1)
        return points_.size() - 1;
    return std::nullopt;
}

std::optional<std::size_t> TPath::Next(std::size_t i) const {
    if (i + 1 < points_.size())
        return i + 1;
    if (closed_ && points_.size() > 1)
        return 0;
    return std::nullopt;
}

TBezier TPath::Curve(std::size_t i) const {
    const TPathPoint& b = points_.at(i);
    // Point 0 of an open path has no previous point. Its curve then starts at its own anchor.
    const TPathPoint& a = points_.at(Previous(i).value_or(i));
    return {a.anchor, a.anchor + a.handleOut, b.anchor + b.handleIn, b.anchor};
}

TDPoint TPath::SegmentPoint(std::size_t i, double t) const {
    const TPathPoint& p = points_.at(i);
    if (p.trace && !p.trace->empty()) {
        // t is cut to a vertex index and clamped to the trace: t = 3.7 on a trace of 3 vertices
        // gives vertex 2.
        const auto k = std::min(std::size_t(std::max(t, 0.0)), p.trace->size() - 1);
        return (*p.trace)[k].position;
    }
    return BezierPoint(Curve(i), t);
}

std::optional<std::size_t> TPath::HitAnchor(TDPoint p, double scale) const {
    std::optional<std::size_t> best;
    // Starting from the limit means only candidates strictly inside it count, and on a tie the
    // earlier index wins.
    double bestDistance = HitLimit(scale);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const double d = SquaredDistance(p, points_[i].anchor);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

std::optional<THandleHit> TPath::HitHandle(TDPoint p, double scale) const {
    std::optional<THandleHit> best;
    double bestDistance = HitLimit(scale);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        for (THandleSide side : {THandleSide::kIn, THandleSide::kOut}) {
            const TPathPoint& point = points_[i];
            const TDPoint h = side == THandleSide::kIn ? point.handleIn : point.handleOut;
            // A zero handle sits on its own anchor and is never a candidate.
            if (h.IsZero())
                continue;
            const double d = SquaredDistance(p, point.anchor + h);
            if (d < bestDistance) {
                bestDistance = d;
                best = THandleHit{i, side};
            }
        }
    }
    return best;
}

std::optional<TSegmentHit> TPath::HitSegment(TDPoint p, double scale) const {
    std::optional<TSegmentHit> best;
    double bestDistance = HitLimit(scale);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (!HasArrivingSegment(i))
            continue;
        const TPathPoint& point = points_[i];
        if (point.trace) {
            // On a trace the hit is the nearest vertex; t is its index.
            for (std::size_t k = 0; k < point.trace->size(); ++k) {
                const double d = SquaredDistance(p, (*point.trace)[k].position);
                if (d < bestDistance) {
                    bestDistance = d;
                    // The vertex index k is stored as t; InsertAt and SegmentPoint cut it back to
                    // an integer.
                    best = TSegmentHit{i, double(k)};
                }
            }
            continue;
        }
        // Sample the curve, then refine around the best sample by ternary search.
        const TBezier c = Curve(i);
        constexpr int kSamples = 64;
        double bestT = 0, bestD = std::numeric_limits<double>::max();
        // The curve is sampled at t = 0, 1/64, …, 1. A ternary search then looks around the best
        // sample, and its 40 rounds shrink the interval by a factor of (2/3)⁴⁰.
        for (int k = 0; k <= kSamples; ++k) {
            const double t = double(k) / kSamples;
            const double d = SquaredDistance(p, BezierPoint(c, t));
            if (d < bestD) {
                bestD = d;
                bestT = t;
            }
        }
        double lo = std::max(0.0, bestT - 1.0 / kSamples),
               hi = std::min(1.0, bestT + 1.0 / kSamples);
        for (int k = 0; k < 40; ++k) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (SquaredDistance(p, BezierPoint(c, m1)) < SquaredDistance(p, BezierPoint(c, m2)))
                hi = m2;
            else
                lo = m1;
        }
        const double t = (lo + hi) / 2;
        const double d = SquaredDistance(p, BezierPoint(c, t));
        if (d < bestDistance) {
            bestDistance = d;
            best = TSegmentHit{i, t};
        }
    }
    return best;
}

void TPath::Append(TDPoint anchor) {
    points_.emplace_back(anchor);
}

void TPath::RemoveLast() {
    if (!points_.empty())
        points_.pop_back();
    if (points_.size() < 2)
        closed_ = false;
}

void TPath::InsertAt(std::size_t index, double t) {
    const auto previous = Previous(index);
    if (!previous)
        return;
    TPathPoint& after = points_.at(index);
    if (after.trace) {
        TTrace& trace = *after.trace;
        const std::size_t k =
            std::clamp(std::size_t(std::max(t, 0.0)), std::size_t(0), trace.size() - 1);
        TPathPoint inserted(trace[k].position);
        // The new point keeps vertices 0..k, ending on its anchor, and the old trace keeps k
        // onward, so vertex k is shared. For a 5-vertex trace and t = 2.4, k = 2: the new trace is
        // 0, 1, 2 and the old one is 2, 3, 4.
        inserted.trace = std::make_unique<TTrace>(trace.begin(), trace.begin() + ptrdiff_t(k) + 1);
        trace.erase(trace.begin(), trace.begin() + ptrdiff_t(k));
        points_.insert(points_.begin() + ptrdiff_t(index), std::move(inserted));
        return;
    }
    // The de Casteljau halves give the new anchor and its handles. The neighbours' handles shrink
    // to the outer control points of each half, so the outline is unchanged.
    const auto halves = SplitBezier(Curve(index), t);
    TPathPoint inserted(halves[0][3]);
    inserted.handleIn = halves[0][2] - inserted.anchor;
    inserted.handleOut = halves[1][1] - inserted.anchor;
    inserted.smooth = !inserted.handleIn.IsZero() || !inserted.handleOut.IsZero();
    points_[*previous].handleOut = halves[0][1] - halves[0][0];
    after.handleIn = halves[1][2] - halves[1][3];
    points_.insert(points_.begin() + ptrdiff_t(index), std::move(inserted));
}

void TPath::Delete(std::size_t index) {
    if (index >= points_.size())
        return;
    const auto previous = Previous(index);
    const auto next = Next(index);
    // The check that the two neighbours differ leaves out a closed path of two points, where both
    // neighbours are the same point.
    if (previous && next && *previous != *next) {
        TPathPoint& removed = points_[index];
        TPathPoint& following = points_[*next];
        if (removed.trace || following.trace) {
            // One trace from the previous anchor to the following one.
            TTrace joined = removed.trace
                                ? std::move(*removed.trace)
                                : StraightTrace(points_[*previous].anchor, removed.anchor);
            TTrace rest = following.trace ? std::move(*following.trace)
                                          : StraightTrace(removed.anchor, following.anchor);
            // rest's first vertex is skipped, so the vertex where the two parts meet appears only
            // once.
            joined.insert(joined.end(), rest.begin() + 1, rest.end());
            following.trace = std::make_unique<TTrace>(std::move(joined));
        }
    }
    points_.erase(points_.begin() + ptrdiff_t(index));
    if (points_.size() < 2)
        closed_ = false;
    if (!closed_ && !points_.empty())
        points_[0].trace.reset(); // the first point of an open path has no arriving segment
}

void TPath::MoveAnchor(std::size_t index, TDPoint anchor) {
    points_.at(index).anchor = anchor;
}

void TPath::SetHandle(std::size_t index, THandleSide side, TDPoint to, bool keepSmooth) {
    TPathPoint& p = points_.at(index);
    TDPoint& moved = side == THandleSide::kIn ? p.handleIn : p.handleOut;
    TDPoint& other = side == THandleSide::kIn ? p.handleOut : p.handleIn;
    moved = to - p.anchor;
    // The other handle is turned only when both are non-zero, and it points opposite the moved one
    // at its old length. If moved is (3, 4) and other has length 10, other becomes (−6, −8).
    if (keepSmooth && !moved.IsZero() && !other.IsZero()) {
        const double length = std::hypot(moved.x, moved.y);
        const double otherLength = std::hypot(other.x, other.y);
        other = moved * (-otherLength / length);
    }
    p.smooth = keepSmooth;
}

void TPath::RetractHandle(std::size_t index, THandleSide side) {
    TPathPoint& p = points_.at(index);
    (side == THandleSide::kIn ? p.handleIn : p.handleOut) = TDPoint{};
}

void TPath::DragSegment(std::size_t index, double t, TDPoint to) {
    const auto previous = Previous(index);
    if (!previous || points_.at(index).trace)
        return;
    // Moving the inner control points by (1 − t)·k·δ and t·k·δ moves the curve point at t by
    // δ when k = 1 / (3(1 − t)³t + 3(1 − t)t³); the nearer control point moves more.
    t = std::clamp(t, 0.02, 0.98);
    const TDPoint delta = to - BezierPoint(Curve(index), t);
    const double u = 1 - t;
    const double k = 1 / (3 * u * u * u * t + 3 * u * t * t * t);
    points_[*previous].handleOut = points_[*previous].handleOut + delta * (u * k);
    points_[index].handleIn = points_[index].handleIn + delta * (t * k);
}

void TPath::Clear() {
    points_.clear();
    closed_ = false;
}

void TPath::Swap(TPath& other) noexcept {
    points_.swap(other.points_);
    std::swap(closed_, other.closed_);
}

void TPath::AppendSegmentPolyline(std::size_t i, std::vector<TDPoint>& out) const {
    const TPathPoint& p = points_.at(i);
    if (p.trace) {
        // Vertex 0 of the trace is the segment's start and is skipped. A trace of fewer than two
        // vertices adds only the anchor, so the polyline still reaches it.
        for (std::size_t k = 1; k < p.trace->size(); ++k)
            out.push_back((*p.trace)[k].position);
        if (p.trace->size() < 2)
            out.push_back(p.anchor);
        return;
    }
    const TBezier c = Curve(i);
    // With both handles retracted the segment is straight, so only its end is added.
    if (c[1] == c[0] && c[2] == c[3]) {
        out.push_back(c[3]);
        return;
    }
    FlattenCurve(c, 0, out);
}

std::vector<TDPoint> TPath::ToPolygon() const {
    std::vector<TDPoint> polygon;
    if (points_.empty())
        return polygon;
    polygon.push_back(points_[0].anchor);
    for (std::size_t i = 1; i < points_.size(); ++i)
        AppendSegmentPolyline(i, polygon);
    // The segment arriving at point 0 closes the loop.
    if (closed_ && points_.size() > 1) {
        AppendSegmentPolyline(0, polygon);
        polygon.pop_back(); // it ends on anchor 0, where the polygon starts
    }
    return polygon;
}
