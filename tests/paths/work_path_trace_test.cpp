#include "paths/work_path_trace.h"

#include "paths/mask_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace workpath_test;

namespace {

std::vector<VPoint> Points(const TTraceResult& result, size_t subpath) {
    const TTraceSubpath& s = result.subpaths.at(subpath);
    return {result.points.begin() + ptrdiff_t(s.first),
            result.points.begin() + ptrdiff_t(s.first + s.count)};
}

// Equal as closed polygons: the same cycle of points from any start, in either direction.
bool SameCycle(std::vector<VPoint> actual, const std::vector<VPoint>& expected) {
    if (actual.size() != expected.size())
        return false;
    for (int direction = 0; direction < 2; ++direction) {
        for (size_t start = 0; start < actual.size(); ++start) {
            bool equal = true;
            for (size_t i = 0; i < actual.size() && equal; ++i)
                equal = actual[(start + i) % actual.size()] == expected[i];
            if (equal)
                return true;
        }
        std::reverse(actual.begin(), actual.end());
    }
    return false;
}

// The traced outlines separate the inside pixel centres from the outside ones exactly, every
// point lies on a row or a column of sample centres, and no point is redundant.
void ExpectOutlineOf(const Mask& mask, int32_t threshold, const TTraceResult& result) {
    for (int32_t r = mask.bounds.top - 1; r <= mask.bounds.bottom; ++r)
        for (int32_t c = mask.bounds.left - 1; c <= mask.bounds.right; ++c) {
            const bool inMask = r >= mask.bounds.top && r < mask.bounds.bottom &&
                                c >= mask.bounds.left && c < mask.bounds.right;
            const bool inside = inMask && mask.At(r, c) > threshold;
            ASSERT_EQ(InsideEvenOdd(result, 256 * r + 128, 256 * c + 128), inside)
                << "pixel " << r << ", " << c;
        }
    for (const TTraceSubpath& s : result.subpaths) {
        ASSERT_GT(s.count, 2u);
        for (size_t i = 0; i < s.count; ++i) {
            const VPoint a = result.points[s.first + i];
            const VPoint b = result.points[s.first + (i + 1) % s.count];
            const VPoint c = result.points[s.first + (i + 2) % s.count];
            EXPECT_TRUE((a.v & 255) == 128 || (a.h & 255) == 128) << a.v << ", " << a.h;
            const int64_t cross =
                int64_t(b.v - a.v) * (c.h - b.h) - int64_t(b.h - a.h) * (c.v - b.v);
            const int64_t dot = int64_t(b.v - a.v) * (c.v - b.v) + int64_t(b.h - a.h) * (c.h - b.h);
            EXPECT_FALSE(cross == 0 && dot >= 0) << "redundant point " << b.v << ", " << b.h;
        }
    }
}

constexpr double kDefaultTolerance = 102.4 * 102.4; // 30 %

} // namespace

TEST(WorkPathTrace, ChokeAndToleranceSettings) {
    EXPECT_EQ(TraceThreshold(0), 2);
    EXPECT_EQ(TraceThreshold(50), 127);
    EXPECT_EQ(TraceThreshold(100), 252);
    EXPECT_DOUBLE_EQ(TraceSquaredTolerance(0), 0);
    EXPECT_NEAR(TraceSquaredTolerance(30), kDefaultTolerance, 1e-6);
    EXPECT_NEAR(TraceSquaredTolerance(200), std::pow(256 * 4.0 / 3 * 2, 2), 1e-6);
}

TEST(WorkPathTrace, EmptyMasksGiveNoSubpath) {
    EXPECT_TRUE(Trace(Blank({0, 0, 40, 30}), 127, 0).subpaths.empty());
    EXPECT_TRUE(Trace(Blank({5, 5, 5, 9}, 255), 127, 0).subpaths.empty()); // no rows
    EXPECT_TRUE(Trace(Blank({5, 5, 9, 5}, 255), 127, 0).subpaths.empty()); // no columns
    EXPECT_TRUE(Trace(Blank({0, 0, 8, 8}, 127), 127, 0).subpaths.empty()); // at, not above
}

TEST(WorkPathTrace, FullMaskIsARectangle129UnitsBeyondTheOuterCentres) {
    // Rows 10..11, columns 20..22. At tolerance 0 the corners are cut by the interpolation
    // (the outline passes 1/256 pixel outside the pixel edges), the sides are single segments.
    const TTraceResult small = Trace(Blank({10, 20, 12, 23}, 255), 127, 0);
    ASSERT_EQ(small.subpaths.size(), 1u);
    EXPECT_TRUE(SameCycle(Points(small, 0), {{2688, 5119},
                                             {2559, 5248},
                                             {2559, 5760},
                                             {2688, 5889},
                                             {2944, 5889},
                                             {3073, 5760},
                                             {3073, 5248},
                                             {2944, 5119}}));

    // At the default tolerance a large one keeps the sides; every point lies on them.
    const VRect bounds{-7, 3, 33, 53};
    const TTraceResult large = Trace(Blank(bounds, 255), 127, kDefaultTolerance);
    ASSERT_EQ(large.subpaths.size(), 1u);
    const int32_t top = 256 * bounds.top - 1, bottom = 256 * bounds.bottom + 1;
    const int32_t left = 256 * bounds.left - 1, right = 256 * bounds.right + 1;
    int32_t minV = INT32_MAX, maxV = INT32_MIN, minH = INT32_MAX, maxH = INT32_MIN;
    for (const VPoint p : Points(large, 0)) {
        EXPECT_TRUE(p.v == top || p.v == bottom || p.h == left || p.h == right)
            << p.v << ", " << p.h;
        minV = std::min(minV, p.v), maxV = std::max(maxV, p.v);
        minH = std::min(minH, p.h), maxH = std::max(maxH, p.h);
    }
    EXPECT_EQ(minV, top);
    EXPECT_EQ(maxV, bottom);
    EXPECT_EQ(minH, left);
    EXPECT_EQ(maxH, right);
    EXPECT_LE(large.subpaths[0].count, 8u);
}

TEST(WorkPathTrace, ChokeSetsTheLevel) {
    // '9' is 252: outside at choke 100 (level 252), so only the centre pixel is traced; inside
    // at choke 99 (level 250), so the outline goes around the whole block.
    const Mask mask = FromArt({".....", ".999.", ".9#9.", ".999.", "....."});
    auto box = [](const TTraceResult& result) {
        VRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const VPoint p : result.points) {
            box.top = std::min(box.top, p.v), box.bottom = std::max(box.bottom, p.v);
            box.left = std::min(box.left, p.h), box.right = std::max(box.right, p.h);
        }
        return box;
    };
    const TTraceResult tight = Trace(mask, TraceThreshold(100), 0);
    ASSERT_EQ(tight.subpaths.size(), 1u);
    // The 252 neighbours sit exactly at the level: the outline reaches their centres.
    EXPECT_EQ(box(tight), (VRect{384, 384, 896, 896}));
    const TTraceResult looser = Trace(mask, TraceThreshold(99), 0);
    ASSERT_EQ(looser.subpaths.size(), 1u);
    const VRect outer = box(looser);
    EXPECT_LT(outer.top, 384);
    EXPECT_GT(outer.bottom, 896);
    EXPECT_LT(outer.left, 384);
    EXPECT_GT(outer.right, 896);
}

TEST(WorkPathTrace, InterpolatesBetweenSamples) {
    // A horizontal ramp 0, 64, 128, 192, 255 cut at 127: the crossing lies between the 64 and
    // the 128 sample at (63 / 2 + (64 - 127) * 256) / -64 = 251 units from the 64 sample
    // (trunc(-32) = -32: (-32 - 16128) / -64 = 252.5 -> 252).
    Mask mask = Blank({0, 0, 1, 5});
    const uint8_t ramp[] = {0, 64, 128, 192, 255};
    std::copy(std::begin(ramp), std::end(ramp), mask.pixels.begin());
    const TTraceResult result = Trace(mask, 127, 0);
    ASSERT_EQ(result.subpaths.size(), 1u);
    int32_t minH = INT32_MAX;
    for (const VPoint p : Points(result, 0))
        minH = std::min(minH, p.h);
    EXPECT_EQ(minH, 256 * 1 + 128 + 252);
}

TEST(WorkPathTrace, SmallContoursAreDroppedAfterSimplification) {
    const Mask dot = FromArt({"...", ".#.", "..."});
    const TTraceResult exact = Trace(dot, 127, 0);
    ASSERT_EQ(exact.subpaths.size(), 1u);
    EXPECT_TRUE(SameCycle(Points(exact, 0), {{384, 255}, {255, 384}, {384, 513}, {513, 384}}));
    EXPECT_TRUE(Trace(dot, 127, TraceSquaredTolerance(200)).subpaths.empty());
}

TEST(WorkPathTrace, SaddlesAndOrder) {
    // At a saddle the upper crossing pairs before the lower one: pixels touching at a corner
    // are separate outlines going down to the right, one outline going down to the left.
    EXPECT_EQ(Trace(FromArt({"#.", ".#"}), 127, 0).subpaths.size(), 2u);
    EXPECT_EQ(Trace(FromArt({".#", "#."}), 127, 0).subpaths.size(), 1u);

    // Subpaths come in the order their outlines close: the short shape on the right first.
    const TTraceResult result = Trace(FromArt({"##..##", "##..##", "##....", "##...."}), 127, 0);
    ASSERT_EQ(result.subpaths.size(), 2u);
    EXPECT_GT(result.points[result.subpaths[0].first].h, 3 * 256);
    EXPECT_LT(result.points[result.subpaths[1].first].h, 3 * 256);
}

TEST(WorkPathTrace, OutlinesSeparateInsideFromOutside) {
    struct Case {
        const char* name;
        Mask mask;
        int32_t threshold;
    };
    std::vector<Case> cases = {
        {"checkerboard (a saddle at every corner)",
         FromArt({"#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#"}), 127},
        {"ring, island in the hole, U shape",
         FromArt({"#########....", "#.......#.#.#", "#.#####.#.#.#", "#.#.#.#.#.#.#",
                  "#.#####.#.###", "#.......#....", "#########....", "............."},
                 -3, 11),
         127},
        {"touching every border", FromArt({"##.##", "#...#", "##.##"}), 127},
        {"one row", FromArt({"##.#..###"}), 127},
        {"one column", FromArt({"#", "#", ".", "#"}), 127},
        {"binary noise 1", Noise({0, 0, 23, 37}, 1, true), 127},
        {"binary noise 2", Noise({4, -9, 40, 20}, 2, true), 127},
        {"gray noise at 2", Noise({0, 0, 17, 31}, 3, false), 2},
        {"gray noise at 127", Noise({0, 0, 17, 31}, 4, false), 127},
        {"gray noise at 252", Noise({0, 0, 17, 31}, 5, false), 252},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sample exactly at the level puts a crossing on that sample; keep the inside test
        // unambiguous by moving such samples one below.
        for (uint8_t& value : c.mask.pixels)
            if (value == c.threshold)
                --value;
        const TTraceResult result = Trace(c.mask, c.threshold, 0);
        ExpectOutlineOf(c.mask, c.threshold, result);
    }
}

TEST(WorkPathTrace, ToleranceBoundsTheDistanceToTheUnsimplifiedOutline) {
    // A disc with soft edges: at level 127 its outline is the true circle, and at tolerance 0
    // nothing is collinear, so every crossing is a point.
    const double radius = 40;
    const Mask disc = Disc(100, 50, 50, radius, true);
    const TTraceResult exact = Trace(disc, 127, 0);
    ASSERT_EQ(exact.subpaths.size(), 1u);
    EXPECT_GT(exact.subpaths[0].count, 250u);
    size_t previousCount = exact.subpaths[0].count;
    for (const int32_t tolerance : {30, 100, 200}) {
        SCOPED_TRACE(tolerance);
        const TTraceResult simple = Trace(disc, 127, TraceSquaredTolerance(tolerance));
        ASSERT_EQ(simple.subpaths.size(), 1u);
        EXPECT_LT(simple.subpaths[0].count, previousCount);
        previousCount = simple.subpaths[0].count;
        const double bound = (4.0 / 3 * tolerance / 100 + 0.05) * 256;
        for (const VPoint p : Points(exact, 0))
            ASSERT_LE(DistanceToOutline(simple, simple.subpaths[0], p.v, p.h), bound);
        for (const VPoint p : Points(simple, 0))
            ASSERT_NEAR(std::hypot(p.v - 50 * 256.0, p.h - 50 * 256.0) / 256, radius, 0.15);
    }
    EXPECT_LT(previousCount * 20, exact.subpaths[0].count);
}

TEST(WorkPathTrace, LimitSubpathPointsReducesOnlyLongSubpaths) {
    Mask mask = Disc(240, 120, 120, 100);
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            mask.At(r, c) = 255; // a small square beside the disc
    TTraceResult result = Trace(mask, 127, 0);
    ASSERT_EQ(result.subpaths.size(), 2u);
    const size_t square = result.subpaths[0].count < result.subpaths[1].count ? 0 : 1;
    const std::vector<VPoint> squarePoints = Points(result, square);
    ASSERT_GT(result.subpaths[1 - square].count, 200u);

    TTraceResult unchanged = result;
    EXPECT_EQ(LimitSubpathPoints(unchanged, 100000, 0), 0u);
    EXPECT_EQ(unchanged.points, result.points);

    EXPECT_EQ(LimitSubpathPoints(result, 200, 0), 1u);
    ASSERT_EQ(result.subpaths.size(), 2u);
    EXPECT_EQ(Points(result, square), squarePoints);
    EXPECT_LE(result.subpaths[1 - square].count, 200u);
    for (const VPoint p : Points(result, 1 - square))
        EXPECT_NEAR(std::hypot(p.v - 120 * 256.0, p.h - 120 * 256.0) / 256, 100, 1.0);
}
