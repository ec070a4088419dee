#include "paths/work_path_trace.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <stdexcept>

namespace {

// Offset of the threshold crossing from sample a toward sample b (one pixel apart), rounded to
// the nearest sub-pixel unit. Exactly one of a and b is above the threshold, so d is not 0.
inline int32_t CrossingOffset(int32_t a, int32_t b, int32_t threshold) {
    const int32_t d = a - b;
    return (d / 2 + (a - threshold) * kTraceScale) / d;
}

// Eight bytes from any address.
inline uint64_t Load8(const uint8_t* at) {
    uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline int32_t CentreOf(int32_t pixel) {
    return pixel * kTraceScale + kTraceScale / 2;
}

} // namespace

int32_t TraceThreshold(int32_t choke) {
    return 2 + (choke * 250 + 50) / 100;
}

double TraceSquaredTolerance(int32_t tolerancePercent) {
    const double pixels = tolerancePercent / 100.0;
    const double units = kTraceScale * 4.0 / 3.0 * pixels;
    return units * units;
}

TWorkPathTrace::TWorkPathTrace(const VRect& bounds, const TTraceSettings& settings)
    : bounds_(bounds), width_(std::max(0, bounds.right - bounds.left)), settings_(settings),
      nextRow_(bounds.top), previous_(size_t(width_) + 2, 0), current_(size_t(width_) + 2, 0) {
    if (bounds.bottom < bounds.top)
        bounds_.bottom = bounds.top;
}

void TWorkPathTrace::AddRow(const uint8_t* pixels, ptrdiff_t pixelStep) {
    if (nextRow_ >= bounds_.bottom)
        throw std::logic_error("TWorkPathTrace: more rows than the bounds hold");
    uint8_t* row = current_.data() + 1;
    if (width_ == 0) {
        // Nothing to copy (and no pixels need exist).
    } else if (pixelStep == 1) {
        std::memcpy(row, pixels, size_t(width_));
    } else {
        for (int32_t c = 0; c < width_; ++c)
            row[c] = pixels[ptrdiff_t(c) * pixelStep];
    }
    Band(previous_.data(), current_.data(), CentreOf(nextRow_ - 1));
    previous_.swap(current_);
    ++nextRow_;
}

TTraceResult TWorkPathTrace::Finish() {
    if (nextRow_ != bounds_.bottom)
        throw std::logic_error("TWorkPathTrace: rows missing");
    std::fill(current_.begin(), current_.end(), uint8_t(0));
    Band(previous_.data(), current_.data(), CentreOf(bounds_.bottom - 1));
    assert(upperEnds_.empty());
    ++nextRow_;
    chains_.clear();
    handles_.clear();
    return std::move(result_);
}

// ---------------------------------------------------------------------------------------------
// The band walk

void TWorkPathTrace::Band(const uint8_t* upper, const uint8_t* lower, int32_t upperV) {
    const int32_t threshold = settings_.threshold;
    const int32_t lowerV = upperV + kTraceScale;
    lowerEnds_.clear();
    size_t upperIndex = 0;
    bool open = false;
    Crossing first;

    auto meet = [&](const Crossing& crossing) {
        if (!open) {
            first = crossing;
            open = true;
        } else {
            Pair(first, crossing, upper, lower, upperV);
            open = false;
        }
    };

    // Padded index i holds column i - 1; step c looks at the edges between columns c - 1 and c.
    for (int32_t c = 0; c <= width_; ++c) {
        if (!open) {
            // Skip the stretch where neither row changes: nothing can happen there. Equal
            // bytes side by side are equally inside, so a byte comparison suffices; eight
            // steps are compared at once while they fit (the rows hold width + 2 bytes).
            while (c + 8 <= width_ + 1 && Load8(upper + c) == Load8(upper + c + 1) &&
                   Load8(lower + c) == Load8(lower + c + 1))
                c += 8;
            while (c <= width_ && upper[c] == upper[c + 1] && lower[c] == lower[c + 1])
                ++c;
            if (c > width_)
                break;
        }
        const int32_t u0 = upper[c], u1 = upper[c + 1];
        if ((u0 > threshold) != (u1 > threshold)) {
            assert(upperIndex < upperEnds_.size());
            Crossing crossing;
            crossing.step = c;
            crossing.upper = true;
            crossing.point = {upperV,
                              CentreOf(bounds_.left + c - 1) + CrossingOffset(u0, u1, threshold)};
            crossing.handle = upperEnds_[upperIndex++];
            meet(crossing);
        }
        const int32_t l0 = lower[c], l1 = lower[c + 1];
        if ((l0 > threshold) != (l1 > threshold)) {
            Crossing crossing;
            crossing.step = c;
            crossing.upper = false;
            crossing.point = {lowerV,
                              CentreOf(bounds_.left + c - 1) + CrossingOffset(l0, l1, threshold)};
            meet(crossing);
        }
    }
    assert(!open);
    assert(upperIndex == upperEnds_.size());
    upperEnds_.swap(lowerEnds_);
}

VPoint TWorkPathTrace::Vertical(const uint8_t* upper, const uint8_t* lower, int32_t upperV,
                                int32_t column) const {
    const int32_t a = upper[column + 1], b = lower[column + 1];
    return {upperV + CrossingOffset(a, b, settings_.threshold), CentreOf(bounds_.left + column)};
}

// Feeds the vertical crossings of columns from..to-1 into an end, left to right or right to
// left.
void TWorkPathTrace::FeedColumns(int32_t chain, int32_t side, int32_t from, int32_t to,
                                 bool forward, const uint8_t* upper, const uint8_t* lower,
                                 int32_t upperV) {
    if (forward) {
        for (int32_t column = from; column < to; ++column)
            Feed(chain, side, Vertical(upper, lower, upperV, column));
    } else {
        for (int32_t column = to - 1; column >= from; --column)
            Feed(chain, side, Vertical(upper, lower, upperV, column));
    }
}

void TWorkPathTrace::Pair(const Crossing& first, const Crossing& second, const uint8_t* upper,
                          const uint8_t* lower, int32_t upperV) {
    // The piece passes the columns first.step .. second.step - 1.
    if (first.upper && second.upper) {
        Join(first, second, upper, lower, upperV);
    } else if (!first.upper && !second.upper) {
        StartChain(first, second, upper, lower, upperV);
    } else if (first.upper) {
        // Down from the upper crossing on the left to the lower one on the right.
        const EndRef ref = handles_[size_t(first.handle)];
        FeedColumns(ref.chain, ref.side, first.step, second.step, true, upper, lower, upperV);
        Feed(ref.chain, ref.side, second.point);
        lowerEnds_.push_back(first.handle);
    } else {
        // Down from the upper crossing on the right to the lower one on the left.
        const EndRef ref = handles_[size_t(second.handle)];
        FeedColumns(ref.chain, ref.side, first.step, second.step, false, upper, lower, upperV);
        Feed(ref.chain, ref.side, first.point);
        lowerEnds_.push_back(second.handle);
    }
}

// ---------------------------------------------------------------------------------------------
// Chains

void TWorkPathTrace::Feed(int32_t chain, int32_t side, VPoint q) {
    Chain& c = chains_[size_t(chain)];
    EndState& end = c.end[side];
    if (!end.hasPending) {
        // P = A: the area term is 0 and nothing can be kept yet.
        end.pending = q;
        end.hasPending = true;
        return;
    }
    const VPoint a = end.anchor, p = end.pending;
    const double dvA = double(q.v) - a.v, dhA = double(q.h) - a.h;
    end.area += (double(q.h) - p.h) * dvA - (double(q.v) - p.v) * dhA;
    if (end.area * end.area > settings_.squaredTolerance * (dvA * dvA + dhA * dhA)) {
        c.side[side].push_back(p);
        end.anchor = p;
        end.area = 0;
    }
    end.pending = q;
}

void TWorkPathTrace::HandOver(int32_t chain, int32_t side, const EndState& swallowed) {
    if (swallowed.hasPending)
        Feed(chain, side, swallowed.pending);
    // The swallowed anchor is a stored point; feeding it only decides about the pending point
    // before it.
    Feed(chain, side, swallowed.anchor);
}

void TWorkPathTrace::StartChain(const Crossing& first, const Crossing& second, const uint8_t* upper,
                                const uint8_t* lower, int32_t upperV) {
    const int32_t chain = NewChain();
    {
        Chain& c = chains_[size_t(chain)];
        c.side[1].push_back(first.point);
        c.end[0].anchor = first.point;
        c.end[1].anchor = first.point;
    }
    const int32_t left = NewHandle(chain, 0);
    const int32_t right = NewHandle(chain, 1);
    FeedColumns(chain, 1, first.step, second.step, true, upper, lower, upperV);
    Feed(chain, 1, second.point);
    lowerEnds_.push_back(left);
    lowerEnds_.push_back(right);
}

void TWorkPathTrace::Join(const Crossing& first, const Crossing& second, const uint8_t* upper,
                          const uint8_t* lower, int32_t upperV) {
    const EndRef left = handles_[size_t(first.handle)];
    const EndRef right = handles_[size_t(second.handle)];
    freeHandles_.push_back(first.handle);
    freeHandles_.push_back(second.handle);

    if (left.chain == right.chain) {
        // The piece runs from the left end to the right end of one chain: it closes.
        FeedColumns(left.chain, left.side, first.step, second.step, true, upper, lower, upperV);
        const EndState other = chains_[size_t(left.chain)].end[right.side];
        HandOver(left.chain, left.side, other);
        Close(left.chain);
        return;
    }

    // The longer chain swallows the shorter one, so that copying stays cheap.
    const bool leftKeeps =
        chains_[size_t(left.chain)].Size() >= chains_[size_t(right.chain)].Size();
    const EndRef keep = leftKeeps ? left : right;
    const EndRef gone = leftKeeps ? right : left;
    FeedColumns(keep.chain, keep.side, first.step, second.step, leftKeeps, upper, lower, upperV);

    Chain& g = chains_[size_t(gone.chain)];
    const EndState swallowed = g.end[gone.side];
    HandOver(keep.chain, keep.side, swallowed);

    // Append the swallowed chain from its joined end to its far end (the joined end's anchor
    // first), then let the far end continue as this end.
    Chain& k = chains_[size_t(keep.chain)];
    std::vector<VPoint>& out = k.side[keep.side];
    const std::vector<VPoint>& near = g.side[gone.side];
    const std::vector<VPoint>& far = g.side[1 - gone.side];
    out.reserve(out.size() + near.size() + far.size());
    out.insert(out.end(), near.rbegin(), near.rend());
    out.insert(out.end(), far.begin(), far.end());
    k.end[keep.side] = g.end[1 - gone.side];
    handles_[size_t(k.end[keep.side].handle)] = {keep.chain, keep.side};
    FreeChain(gone.chain);
}

namespace {

// True when b lies on the segment a-c (or repeats a or c): removing it leaves the outline as
// it is.
inline bool IsRedundant(VPoint a, VPoint b, VPoint c) {
    const int64_t abv = int64_t(b.v) - a.v, abh = int64_t(b.h) - a.h;
    const int64_t bcv = int64_t(c.v) - b.v, bch = int64_t(c.h) - b.h;
    return abv * bch - abh * bcv == 0 && abv * bcv + abh * bch >= 0;
}

// Appends a closed polygon to `out` without its redundant points; returns how many it kept.
size_t AppendWithoutRedundant(std::vector<VPoint>& out, size_t first) {
    // The polygon is out[first..]; it is compacted in place, as a stack.
    size_t top = first;
    for (size_t i = first; i < out.size(); ++i) {
        out[top++] = out[i];
        while (top - first >= 3 && IsRedundant(out[top - 3], out[top - 2], out[top - 1])) {
            out[top - 2] = out[top - 1];
            --top;
        }
    }
    // Around the seam between the last point and the first.
    size_t start = first;
    for (bool changed = true; changed && top - start >= 3;) {
        changed = false;
        if (IsRedundant(out[top - 2], out[top - 1], out[start])) {
            --top;
            changed = true;
        } else if (IsRedundant(out[top - 1], out[start], out[start + 1])) {
            ++start;
            changed = true;
        }
    }
    if (start != first)
        std::copy(out.begin() + ptrdiff_t(start), out.begin() + ptrdiff_t(top),
                  out.begin() + ptrdiff_t(first));
    const size_t count = top - start;
    out.resize(first + count);
    return count;
}

} // namespace

void TWorkPathTrace::Close(int32_t chain) {
    Chain& c = chains_[size_t(chain)];
    std::vector<VPoint>& points = result_.points;
    const size_t first = points.size();
    points.insert(points.end(), c.side[0].rbegin(), c.side[0].rend());
    points.insert(points.end(), c.side[1].begin(), c.side[1].end());
    // The start of a chain and the ends that met are kept whatever their neighbours; where
    // that left a point on a straight line (or a repeated point), it goes now.
    const size_t count = AppendWithoutRedundant(points, first);
    if (count > 2)
        result_.subpaths.push_back({first, count});
    else
        points.resize(first);
    FreeChain(chain);
}

int32_t TWorkPathTrace::NewChain() {
    if (!freeChains_.empty()) {
        const int32_t chain = freeChains_.back();
        freeChains_.pop_back();
        return chain;
    }
    chains_.emplace_back();
    return int32_t(chains_.size() - 1);
}

void TWorkPathTrace::FreeChain(int32_t chain) {
    Chain& c = chains_[size_t(chain)];
    // Small buffers are kept for the next chain; large ones are given back.
    constexpr size_t kKeepCapacity = 4096;
    for (std::vector<VPoint>& side : c.side) {
        if (side.capacity() > kKeepCapacity)
            std::vector<VPoint>().swap(side);
        else
            side.clear();
    }
    c.end[0] = EndState{};
    c.end[1] = EndState{};
    freeChains_.push_back(chain);
}

int32_t TWorkPathTrace::NewHandle(int32_t chain, int32_t side) {
    int32_t handle;
    if (!freeHandles_.empty()) {
        handle = freeHandles_.back();
        freeHandles_.pop_back();
        handles_[size_t(handle)] = {chain, side};
    } else {
        handles_.push_back({chain, side});
        handle = int32_t(handles_.size() - 1);
    }
    chains_[size_t(chain)].end[side].handle = handle;
    return handle;
}

// ---------------------------------------------------------------------------------------------

TTraceResult TraceMask(const uint8_t* pixels, ptrdiff_t rowBytes, const VRect& bounds,
                       const TTraceSettings& settings,
                       const std::function<void(int32_t row)>& progress) {
    TWorkPathTrace trace(bounds, settings);
    for (int32_t row = bounds.top; row < bounds.bottom; ++row) {
        if (progress)
            progress(row);
        trace.AddRow(pixels + ptrdiff_t(row - bounds.top) * rowBytes);
    }
    if (progress)
        progress(bounds.bottom);
    return trace.Finish();
}

namespace {

// The area rule run once around a closed polygon, starting from its first point (always kept).
void SimplifyClosed(const VPoint* points, size_t count, double squaredTolerance,
                    std::vector<VPoint>& out) {
    out.clear();
    if (count == 0)
        return;
    VPoint anchor = points[0];
    VPoint pending = points[0];
    double area = 0;
    out.push_back(anchor);
    for (size_t i = 1; i <= count; ++i) {
        const VPoint q = points[i % count];
        const double dvA = double(q.v) - anchor.v, dhA = double(q.h) - anchor.h;
        area += (double(q.h) - pending.h) * dvA - (double(q.v) - pending.v) * dhA;
        if (area * area > squaredTolerance * (dvA * dvA + dhA * dhA)) {
            out.push_back(pending);
            anchor = pending;
            area = 0;
        }
        pending = q;
    }
}

} // namespace

size_t LimitSubpathPoints(TTraceResult& result, size_t maxPoints, double squaredTolerance) {
    // Fewer than 3 could never be reached by a closed outline that is kept.
    maxPoints = std::max<size_t>(maxPoints, 3);
    bool over = false;
    for (const TTraceSubpath& subpath : result.subpaths)
        over = over || subpath.count > maxPoints;
    if (!over)
        return 0;

    size_t reduced = 0;
    TTraceResult limited;
    limited.points.reserve(result.points.size());
    std::vector<VPoint> simpler;
    for (const TTraceSubpath& subpath : result.subpaths) {
        const VPoint* points = result.points.data() + subpath.first;
        TTraceSubpath kept;
        kept.first = limited.points.size();
        if (subpath.count <= maxPoints) {
            limited.points.insert(limited.points.end(), points, points + subpath.count);
            kept.count = subpath.count;
        } else {
            ++reduced;
            // From a quarter pixel (or the given tolerance, when larger) upward by a factor of
            // two in area each round, always from the original points.
            double tolerance = std::max(squaredTolerance, double(kTraceScale * kTraceScale) / 16);
            do {
                SimplifyClosed(points, subpath.count, tolerance, simpler);
                tolerance *= 2;
            } while (simpler.size() > maxPoints);
            limited.points.insert(limited.points.end(), simpler.begin(), simpler.end());
            kept.count = simpler.size();
        }
        if (kept.count > 2)
            limited.subpaths.push_back(kept);
        else
            limited.points.resize(kept.first);
    }
    result = std::move(limited);
    return reduced;
}
