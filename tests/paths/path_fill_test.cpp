// The path fill: exact-area rasterization into a recording sink, the half-open inside rule,
// the integer Gaussian, and the whole fill on real host channels through TRenderAction with
// undo and redo of both the mask and the path.

#include "plugin/call_scope.h"

#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "image/brush_geometry.h"
#include "image/image_lock.h"
#include "image/image_mode.h"
#include "paths/document_path.h"
#include "paths/gaussian_blur.h"
#include "paths/path_fill.h"
#include "paths/path_rasterizer.h"
#include "paths/render_action.h"
#include "paths/traced_path.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <vector>

namespace {

using Polygon = std::vector<TDPoint>;
using Bytes = std::vector<uint8_t>;

// Records every row the rasterizer hands out, and complains about a row given twice.
class TRecordingSink final : public ICoverageSink {
public:
    void Row(int32_t v, int32_t h, std::span<const uint8_t> values) override {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const auto [it, fresh] = pixels.insert({{v, h + int32_t(i)}, values[i]});
            EXPECT_TRUE(fresh) << "pixel (" << v << ", " << h + int32_t(i) << ") written twice";
        }
    }
    uint8_t At(int32_t v, int32_t h) const {
        const auto it = pixels.find({v, h});
        return it == pixels.end() ? 0 : it->second;
    }
    std::map<std::pair<int32_t, int32_t>, uint8_t> pixels;
};

// Rasterizes over `area` in tiles of `tile` pixels, as the fill does.
TRecordingSink Rasterize(const Polygon& polygon, const XRect& area, int32_t tile = 4) {
    const TPathRasterizer rasterizer(polygon);
    TRecordingSink sink;
    for (int32_t top = area.top; top < area.bottom; top += tile)
        for (int32_t left = area.left; left < area.right; left += tile)
            rasterizer.RasterizeTile(XRect(top, left, std::min(top + tile, area.bottom),
                                           std::min(left + tile, area.right)),
                                     sink);
    return sink;
}

// The area of the unit pixel square (x, y) inside a convex polygon, by clipping the square
// against each edge (Sutherland–Hodgman): the reference the rasterizer must meet.
double PixelAreaInside(const Polygon& convex, int32_t x, int32_t y) {
    Polygon poly{
        {double(x), double(y)}, {x + 1.0, double(y)}, {x + 1.0, y + 1.0}, {double(x), y + 1.0}};
    double orientation = 0;
    for (std::size_t i = 0; i < convex.size(); ++i) {
        const TDPoint a = convex[i], b = convex[(i + 1) % convex.size()];
        orientation += a.x * b.y - b.x * a.y;
    }
    for (std::size_t i = 0; i < convex.size() && !poly.empty(); ++i) {
        const TDPoint a = convex[i], b = convex[(i + 1) % convex.size()];
        const auto side = [&](TDPoint p) {
            return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) *
                   (orientation > 0 ? 1 : -1);
        };
        Polygon out;
        for (std::size_t k = 0; k < poly.size(); ++k) {
            const TDPoint p = poly[k], q = poly[(k + 1) % poly.size()];
            const double sp = side(p), sq = side(q);
            if (sp >= 0)
                out.push_back(p);
            if ((sp >= 0) != (sq >= 0))
                out.push_back(p + (q - p) * (sp / (sp - sq)));
        }
        poly = std::move(out);
    }
    double area = 0;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const TDPoint p = poly[k], q = poly[(k + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return std::fabs(area) / 2;
}

Polygon Reversed(Polygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

TEST(PathRasterizer, APixelCutInHalfByAVerticalEdgeGets128) {
    const Polygon rect{{1, 1}, {2.5, 1}, {2.5, 3}, {1, 3}};
    for (const Polygon& p : {rect, Reversed(rect)}) {
        const TRecordingSink sink = Rasterize(p, XRect(0, 0, 4, 4));
        EXPECT_EQ(sink.At(1, 1), 255);
        EXPECT_EQ(sink.At(1, 2), 128);
        EXPECT_EQ(sink.At(2, 2), 128);
        EXPECT_EQ(sink.At(1, 3), 0);
        EXPECT_EQ(sink.At(0, 1), 0);
    }
}

// Convex shapes against the clipped-square reference, in both orientations and with tiles
// cutting through them at every offset.
TEST(PathRasterizer, CoverageIsTheExactAreaRoundedHalfUp) {
    const Polygon shapes[] = {
        {{0.3, 0.7}, {9.6, 1.2}, {5.2, 8.9}},                   // a slanted triangle
        {{4, 0.5}, {8.5, 4}, {4, 7.5}, {0.5, 4}},               // a diamond
        {{1.25, 2.75}, {7.75, 2.75}, {7.75, 3.5}, {1.25, 3.5}}, // a thin bar
        {{2, 2}, {2.0001, 9}, {2.0002, 2}},                     // a sliver
        {{-3, -2}, {6.5, -1}, {12, 5.5}, {4, 11}, {-2, 6}},     // leaves the area
    };
    for (int tile : {3, 4, 7}) {
        for (const Polygon& shape : shapes) {
            for (const Polygon& p : {shape, Reversed(shape)}) {
                const TRecordingSink sink = Rasterize(p, XRect(0, 0, 10, 10), tile);
                for (int32_t y = 0; y < 10; ++y)
                    for (int32_t x = 0; x < 10; ++x) {
                        const double expected =
                            std::floor(255 * PixelAreaInside(shape, x, y) + 0.5);
                        EXPECT_NEAR(sink.At(y, x), expected, 1)
                            << "pixel (" << y << ", " << x << "), tile " << tile;
                    }
            }
        }
    }
}

// Shapes of fills that went wrong once, kept with their exact coordinates: the expected value
// of a few pixels each.
struct TRegression {
    const char* what;
    Polygon polygon;
    std::vector<std::tuple<int32_t, int32_t, uint8_t>> pixels; // v, h, value
};

TEST(PathRasterizer, RegressionShapesFillAsExpected) {
    const TRegression cases[] = {
        // A figure eight: its lobes are wound opposite ways, so one of them sums to −255; by
        // the low eight bits it came out as 1 and the lobe stayed empty.
        {"figure eight", {{0, 0}, {8, 8}, {8, 0}, {0, 8}}, {{4, 1, 255}, {4, 6, 255}, {1, 4, 0}}},
        // A square wound twice sums to 510, which came out as 254 by the low eight bits.
        {"wound twice",
         {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, 5}, {1, 5}},
         {{2, 2, 255}, {0, 0, 0}}},
        // A vertex exactly on a scanline and a column boundary, with a horizontal edge there.
        {"corner on the grid",
         {{2, 2}, {6, 2}, {6, 6}, {4, 6}, {4, 4}, {2, 4}},
         {{3, 3, 255}, {5, 3, 0}, {5, 5, 255}, {1, 1, 0}}},
    };
    for (const TRegression& c : cases) {
        SCOPED_TRACE(c.what);
        const TRecordingSink sink = Rasterize(c.polygon, XRect(0, 0, 10, 10), 3);
        for (const auto& [v, h, value] : c.pixels)
            EXPECT_EQ(sink.At(v, h), value) << "pixel (" << v << ", " << h << ")";
    }
}

TEST(PathRasterizer, ThousandsOfCollinearVerticesFillLikeFourCorners) {
    // A square from (1.5, 1.5) to (30.5, 30.5) with 2000 vertices along every edge.
    Polygon many;
    constexpr int kPerEdge = 2000;
    const TDPoint corners[] = {{1.5, 1.5}, {30.5, 1.5}, {30.5, 30.5}, {1.5, 30.5}};
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k < kPerEdge; ++k)
            many.push_back(corners[e] +
                           (corners[(e + 1) % 4] - corners[e]) * (double(k) / kPerEdge));
    const Polygon four(std::begin(corners), std::end(corners));
    const TRecordingSink a = Rasterize(many, XRect(0, 0, 32, 32), 16);
    const TRecordingSink b = Rasterize(four, XRect(0, 0, 32, 32), 16);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            ASSERT_NEAR(a.At(y, x), b.At(y, x), 1) << "pixel (" << y << ", " << x << ")";
    EXPECT_EQ(b.At(1, 1), 64);
    EXPECT_EQ(b.At(1, 5), 128);
}

TEST(PathRasterizer, ChainWeightsFollowTheSignedArea) {
    const Polygon square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (const Polygon& p : {square, Reversed(square)}) {
        const TPathRasterizer r(p);
        ASSERT_EQ(r.Chains().size(), 2u) << "the horizontal edges start no chain";
        for (const TEdgeChain& chain : r.Chains())
            EXPECT_EQ(chain.weight, chain.points.front().x == 0 ? 255 : -255)
                << "the left side adds, the right side takes away";
    }
}

// Points on the corners and sides of the square [1, 3]²: the left and bottom sides and the
// corners other than the top right are outside, whichever way the outline runs.
TEST(PathFillInside, PointsOnTheOutlineFollowTheHalfOpenRule) {
    const Polygon square{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
    const struct {
        TDPoint p;
        bool inside;
    } cases[] = {
        {{2, 2}, true},  {{1, 2}, false},    {{3, 2}, true},         {{2, 1}, true},
        {{2, 3}, false}, {{1, 1}, false},    {{3, 1}, true},         {{3, 3}, false},
        {{1, 3}, false}, {{0.99, 2}, false}, {{2.999, 2.999}, true},
    };
    for (const auto& c : cases)
        for (const Polygon& p : {square, Reversed(square)})
            EXPECT_EQ(IsInsidePolygon(p, c.p), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";
}

TEST(GaussianKernel, WeightsSumTo2Pow24AndAreSymmetric) {
    for (double sigma : {0.3, 0.5263, 1.0, 2.7, 10.0, 64.0}) {
        const std::vector<uint32_t> w = GaussianKernel(sigma);
        ASSERT_EQ(w.size() % 2, 1u);
        EXPECT_EQ(std::accumulate(w.begin(), w.end(), uint64_t(0)), uint64_t(1) << 24) << sigma;
        for (std::size_t i = 0; i < w.size() / 2; ++i)
            EXPECT_NEAR(double(w[i]), double(w[w.size() - 1 - i]), 1) << sigma;
        EXPECT_TRUE(std::is_sorted(w.begin(), w.begin() + ptrdiff_t(w.size() / 2 + 1))) << sigma;
    }
    EXPECT_EQ(GaussianKernel(0).size(), 1u);
    EXPECT_EQ(GaussianKernel(0.1).size(), 1u) << "half-width 0 leaves the buffer alone";
}

// A path fill's soft edge is a brush edge of the same value: its σ is the brush's edge width
// and its margin the falloff reach beyond the spacing reach, the gap between a core-less brush's
// outer and spacing radii; the magic pen searches within a brush core of its search width.
TEST(PathEdge, SoftEdgeAndSearchRadiusAreTheBrushGeometry) {
    const struct {
        int value;
        double sigma;
        int32_t margin;
        double searchRadius;
    } cases[] = {
        {0, 0, 1, 0.5},
        {16, 0.52569, 2, 1.55138},
        {64, 4.90644, 14, 10.31288},
        {128, 17.28935, 46, 35.07871},
        {255, 64, 170, 128.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(PathEdgeSigma(c.value), c.sigma, 1e-5);
        EXPECT_EQ(PathEdgeMargin(c.value), c.margin);
        EXPECT_NEAR(MagicPenRadius(c.value), c.searchRadius, 1e-5);

        EXPECT_EQ(PathEdgeSigma(c.value), brush::EdgeWidth(c.value));
        EXPECT_EQ(PathEdgeMargin(c.value), -int32_t(std::trunc(brush::SpacingRadius(0, c.value) -
                                                               brush::OuterRadius(0, c.value))));
        EXPECT_EQ(MagicPenRadius(c.value), brush::CoreRadius(c.value) + 0.5);
    }
}

// ---- On real host channels

constexpr int32_t kWidth = 160, kHeight = 100;
constexpr VPoint kTile{64, 64};

class PathFillTest : public ::testing::Test {
protected:
    PathFillTest()
        : doc(hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, kTile, {.mask = true})) {
        THostDoc::Instance().ForgetDocument();
        Mask().SetUniform(255);
        DocumentPath().Clear();
        Toolbox().SetEraseRestoreMode(0);
    }
    ~PathFillTest() override {
        DocumentPath().Clear();
        SetPathFillActionMaker({});
        THostDoc::Instance().ForgetDocument();
    }

    hostapp::Channel& Mask() { return *doc.TargetLayer()->mask; }
    uint8_t MaskAt(int32_t v, int32_t h) { return Mask().Bytes()[size_t(v * kWidth + h)]; }
    Bytes Read(const TBufferImage& buffer, const XRect& r) {
        Bytes bytes(size_t(r.PixelCount()));
        buffer.Read(r, TPixelCursor{bytes.data(), 1, r.Width()}, 0);
        return bytes;
    }
    void SetClosedPath(const Polygon& anchors) {
        TPath& path = DocumentPath();
        path.Clear();
        for (TDPoint p : anchors)
            path.Append(p);
        path.SetClosed(true);
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform platformScope{system};
    hostapp::Host host;
    hostapp::Document doc;
    TCallScope call{doc, host};
    THostDoc& history = THostDoc::Instance();
};

TEST_F(PathFillTest, WidthZeroGivesExactCoverageOnlyAroundThePath) {
    const Polygon rect{{10.5, 20}, {70.25, 20}, {70.25, 80}, {10.5, 80}};
    bool inside = false;
    auto buffer =
        BuildPathCoverage(rect, {30, 30}, 0, XRect(0, 0, kHeight, kWidth), kTile, &inside);
    EXPECT_TRUE(inside);
    EXPECT_EQ(XRect(buffer->Bounds()), XRect(19, 9, 81, 72)) << "R rounded outward, margin 1";
    const Bytes row = Read(*buffer, XRect(50, 10, 51, 71));
    EXPECT_EQ(row.front(), 128);
    EXPECT_EQ(row[1], 255);
    EXPECT_EQ(row[59], 255);
    EXPECT_EQ(row.back(), 64);
}

TEST_F(PathFillTest, AnOutsideClickKeepsTheInsideAndTakesEverythingElse) {
    const Polygon rect{{40, 30}, {120, 30}, {120, 70}, {40, 70}};
    for (int width : {0, 16, 48}) {
        SCOPED_TRACE(width);
        bool inside = true;
        auto buffer =
            BuildPathCoverage(rect, {5, 5}, width, XRect(0, 0, kHeight, kWidth), kTile, &inside);
        EXPECT_FALSE(inside);
        EXPECT_EQ(XRect(buffer->Bounds()), XRect(0, 0, kHeight, kWidth));
        const Bytes all = Read(*buffer, XRect(0, 0, kHeight, kWidth));
        const auto at = [&](int32_t v, int32_t h) { return all[size_t(v * kWidth + h)]; };
        EXPECT_EQ(at(50, 80), 0) << "deep inside";
        EXPECT_EQ(at(2, 2), 255);
        EXPECT_EQ(at(98, 158), 255);
        if (width == 0)
            EXPECT_EQ(at(50, 39), 255);
        else
            EXPECT_GT(at(50, 39), at(50, 41)) << "a soft edge";
    }
}

TEST_F(PathFillTest, TheBlurSoftensTheEdgeSymmetricallyAndKeepsUniformAreas) {
    const Polygon rect{{40, 20}, {120, 20}, {120, 80}, {40, 80}};
    auto buffer = BuildPathCoverage(rect, {60, 50}, 64, XRect(0, 0, kHeight, kWidth), kTile);
    const Bytes row = Read(*buffer, XRect(50, 0, 51, kWidth));
    EXPECT_EQ(row[80], 255) << "the middle stays";
    EXPECT_NEAR(row[39] + row[40], 255, 2) << "the edge is the blur's midpoint";
    for (int x = 20; x < 40; ++x)
        EXPECT_LE(row[size_t(x)], row[size_t(x) + 1]);
}

TEST_F(PathFillTest, FillErasesTheInsideAndUndoRestoresMaskAndPath) {
    SetClosedPath({{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    const TPath before = DocumentPath();
    const Bytes original = Mask().Bytes();

    FillDocumentPath({40, 40}, 0);
    EXPECT_TRUE(DocumentPath().Empty()) << "the fill takes the path";
    EXPECT_FALSE(DocumentPath().Closed());
    EXPECT_EQ(MaskAt(40, 40), 0);
    EXPECT_EQ(MaskAt(10, 10), 255);
    ASSERT_EQ(history.HistorySize(), 1u);
    EXPECT_TRUE(history.Entry(0).StartsStroke());
    EXPECT_GT(history.Entry(0).GetMemorySize(), 4 * kPathPointSize + 16 + 12)
        << "the held path and the inner action";
    const Bytes filled = Mask().Bytes();

    history.Undo();
    EXPECT_EQ(Mask().Bytes(), original);
    EXPECT_EQ(DocumentPath(), before);
    history.Redo();
    EXPECT_EQ(Mask().Bytes(), filled);
    EXPECT_TRUE(DocumentPath().Empty());
}

TEST_F(PathFillTest, RestoreModeAndTheConnectedMakerDecideTheInnerAction) {
    Mask().SetUniform(0);
    Toolbox().SetEraseRestoreMode(1);
    SetClosedPath({{20, 20}, {60, 20}, {60, 60}, {20, 60}});
    FillDocumentPath({100, 50}, 0); // outside: everything else restored
    EXPECT_EQ(MaskAt(40, 40), 0);
    EXPECT_EQ(MaskAt(80, 100), 255);

    int calls = 0;
    SetPathFillActionMaker([&](TBufferImage&, bool startsStroke) -> std::unique_ptr<FAction> {
        ++calls;
        EXPECT_TRUE(startsStroke);
        return nullptr; // a maker that changes nothing: the path still goes
    });
    SetClosedPath({{20, 20}, {60, 20}, {60, 60}});
    FillDocumentPath({50, 30}, 16);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(DocumentPath().Empty());
    history.Undo();
    EXPECT_EQ(DocumentPath().Count(), 3u);
}

// A fill whose writes the host refuses changes nothing: the error reaches the caller, the mask
// and the path are as they were and the history holds nothing.
TEST_F(PathFillTest, AHostErrorLeavesThePathAndTheMaskUnchanged) {
    for (const bool failWrite : {true, false}) {
        SetClosedPath({{20, 20}, {60, 20}, {60, 60}, {20, 60}});
        const Bytes before = Mask().Bytes();
        if (failWrite)
            host.faults.writes = {.at = host.PortWrites() + 1, .code = host::errUnsupportedDepth};
        else
            host.faults.reads = {.at = host.PortReads() + 1, .code = host::errUnsupportedDepth};
        EXPECT_ANY_THROW(FillDocumentPath({40, 40}, 16)) << failWrite;
        host.faults.writes = {};
        host.faults.reads = {};
        EXPECT_EQ(Mask().Bytes(), before) << failWrite;
        EXPECT_EQ(DocumentPath().Count(), 4u) << failWrite;
        EXPECT_EQ(history.HistorySize(), 0u) << failWrite;
    }
}

TEST_F(PathFillTest, ASelfIntersectingPathFillsBothLobes) {
    SetClosedPath({{20, 20}, {100, 80}, {100, 20}, {20, 80}});
    FillDocumentPath({30, 50}, 16);
    EXPECT_EQ(MaskAt(50, 30), 0);
    EXPECT_EQ(MaskAt(50, 90), 0);
    EXPECT_EQ(MaskAt(25, 60), 255) << "between the lobes";
}

} // namespace
