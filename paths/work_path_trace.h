#pragma once
// TWorkPathTrace: the outline of a mask at one level, as closed polygons with few points.
//
// Geometry. The mask is sampled at pixel centres: pixel (row r, column c) lies at
// (256 r + 128, 256 c + 128) in sub-pixel units (256 per pixel; every coordinate of the trace
// is an integer in these units, rows and columns absolute, not relative to the bounds). A sample
// is inside when its value is greater than the threshold. The mask is surrounded by outside
// samples: a zero row above the first row and below the last, a zero sample left of the first
// column and right of the last, so every outline closes.
//
// Band walk. Each pair of consecutive sample rows (the zero row and row 0 first, the last row
// and the zero row last) forms a band, walked left to right one step past the right edge. At
// each step the horizontal edge between the previous and the current sample is looked at in the
// upper row, then in the lower row. An edge is crossed when exactly one of its samples is
// inside; the crossing lies at the interpolated position: with a the first (left or upper)
// sample, b the second and d = a - b, its offset from a toward b is
//     (trunc(d / 2) + (a - threshold) * 256) / d          (integer division toward zero),
// which is where the straight line between the two samples meets the threshold, rounded.
//
// Within a band at most one contour piece is open at a time (the left and right borders are
// outside), so crossings pair up in the order they are met. A pair is joined by a piece that
// runs through the band and passes every column in between at that column's vertical crossing
// (interpolated between its upper and lower sample by the same rule). By the rows of the pair:
//   upper + upper  the chains ending at the two crossings are joined; one chain: it closes;
//   lower + lower  a new chain starts, open at both crossings;
//   upper + lower  the chain ending at the upper crossing grows down to the lower crossing.
// The lower crossings of one band are the upper crossings of the next, in the same order, so
// the open chain ends are handed from band to band as a left-to-right list.
//
// Simplification happens while points arrive, separately at each growing end of a chain. The
// end keeps an anchor A (the last point kept), a pending point P (the last point seen) and an
// accumulated signed area S. For each new point Q:
//     S += (Q.h - P.h)(Q.v - A.v) - (Q.v - P.v)(Q.h - A.h)
//     if S^2 > squaredTolerance * |Q - A|^2: keep P (it becomes A), S = 0
//     P = Q
// S is twice the area between the dropped points and the chord A-Q, so a point is kept once
// that area divided by the chord length exceeds 4/3 of the tolerance in pixels (the squared
// tolerance is (256 * 4/3 * t)^2 for a tolerance of t pixels). Where two ends meet (a join or
// a close), the pending point and then the anchor of the end that is swallowed are fed into
// the end that stays; the swallowed anchor itself is always kept, since the points beyond it
// were simplified from it. A new chain keeps its first crossing.
//
// When a contour closes, points that lie exactly on the straight line between their neighbours
// (or repeat one) are removed: chain starts and joins keep points whatever their neighbours,
// and on a straight run such a point only adds a knot. The shape does not change.
//
// A closed contour with more than 2 points becomes the next subpath of the result, so subpaths
// appear in the order their contours close. Outer outlines and holes alike are closed polygons.
//
// Ownership and threads: a TWorkPathTrace owns all its working memory and the result until
// Finish hands the result out; it is used by one thread. It reads nothing but the rows it is
// given, so it can be driven from a host channel, from memory or from a test table.

#include "base/vrect.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Sub-pixel units per pixel of the trace.
inline constexpr int32_t kTraceScale = 256;

// The threshold for a choke percentage (0 to 100): 2 + (choke * 250 + 50) / 100, so choke 0
// traces at level 2, 50 at 127 and 100 at 252.
int32_t TraceThreshold(int32_t choke);

// The squared tolerance in squared sub-pixel units for a tolerance percentage (0 to 200, that
// is 0.0 to 2.0 pixels): (256 * 4/3 * t)^2.
double TraceSquaredTolerance(int32_t tolerancePercent);

struct TTraceSettings {
    int32_t threshold = 127;     // samples above it are inside
    double squaredTolerance = 0; // in squared sub-pixel units
};

// One closed polygon of a trace result: a range of the result's points.
struct TTraceSubpath {
    size_t first = 0;
    size_t count = 0;
};

struct TTraceResult {
    std::vector<VPoint> points; // sub-pixel units (v, h)
    std::vector<TTraceSubpath> subpaths;
};

class TWorkPathTrace {
public:
    // Traces a mask covering `bounds`, whose rows will be given top to bottom.
    TWorkPathTrace(const VRect& bounds, const TTraceSettings& settings);

    // Feeds the next row of the mask: one byte per pixel, bounds width pixels, `pixelStep`
    // bytes apart. Runs the band between this row and the previous one.
    void AddRow(const uint8_t* pixels, ptrdiff_t pixelStep = 1);

    // The row the next AddRow gives (bounds.bottom once every row was given).
    int32_t NextRow() const { return nextRow_; }

    // Runs the last band (the last row with the zero row below it) and hands out the result.
    // Every row must have been given. The trace is spent afterwards.
    TTraceResult Finish();

private:
    struct EndState {
        VPoint anchor;
        VPoint pending;
        double area = 0;
        bool hasPending = false;
        int32_t handle = -1;
    };
    // An open contour. Its points in order are side[0] reversed, then side[1]: each side grows
    // outward by push_back, so both ends grow in constant time.
    struct Chain {
        std::vector<VPoint> side[2];
        EndState end[2];
        size_t Size() const { return side[0].size() + side[1].size(); }
    };
    // Where an open end lives: the band lists refer to ends by handle, so that a chain merged
    // into another needs only its surviving end's handle redirected.
    struct EndRef {
        int32_t chain = -1;
        int32_t side = 0;
    };
    struct Crossing {
        int32_t step = 0;
        bool upper = false;
        VPoint point;
        int32_t handle = -1; // upper crossings: the open end that arrives there
    };

    void Band(const uint8_t* upper, const uint8_t* lower, int32_t upperV);
    void Pair(const Crossing& first, const Crossing& second, const uint8_t* upper,
              const uint8_t* lower, int32_t upperV);
    VPoint Vertical(const uint8_t* upper, const uint8_t* lower, int32_t upperV,
                    int32_t column) const;

    void Feed(int32_t chain, int32_t side, VPoint q);
    void FeedColumns(int32_t chain, int32_t side, int32_t from, int32_t to, bool forward,
                     const uint8_t* upper, const uint8_t* lower, int32_t upperV);
    void HandOver(int32_t chain, int32_t side, const EndState& swallowed);
    void StartChain(const Crossing& first, const Crossing& second, const uint8_t* upper,
                    const uint8_t* lower, int32_t upperV);
    void Join(const Crossing& first, const Crossing& second, const uint8_t* upper,
              const uint8_t* lower, int32_t upperV);
    void Close(int32_t chain);

    int32_t NewChain();
    void FreeChain(int32_t chain);
    int32_t NewHandle(int32_t chain, int32_t side);

    VRect bounds_;
    int32_t width_;
    TTraceSettings settings_;
    int32_t nextRow_;
    // The previous and the current row with a zero sample at each side (width + 2 bytes).
    std::vector<uint8_t> previous_, current_;
    std::vector<int32_t> upperEnds_, lowerEnds_; // handles, left to right
    std::vector<Chain> chains_;
    std::vector<int32_t> freeChains_;
    std::vector<EndRef> handles_;
    std::vector<int32_t> freeHandles_;
    TTraceResult result_;
};

// Traces a mask held in memory (rows `rowBytes` apart, one byte per pixel). `progress`, when
// given, is called with the lower row of every band, bounds.top to bounds.bottom (the zero row
// below the mask); it may throw to stop the trace.
TTraceResult TraceMask(const uint8_t* pixels, ptrdiff_t rowBytes, const VRect& bounds,
                       const TTraceSettings& settings,
                       const std::function<void(int32_t row)>& progress = {});

// A closed polygon is reduced until it has at most `maxPoints` points (the host's records count
// a subpath's knots in 16 bits): the same area rule is run around the closed polygon with the
// squared tolerance raised step by step. Subpaths already within the limit are left as they
// are; a subpath that cannot be brought to more than 2 points is dropped. Returns the number of
// subpaths that were reduced.
size_t LimitSubpathPoints(TTraceResult& result, size_t maxPoints, double squaredTolerance);
