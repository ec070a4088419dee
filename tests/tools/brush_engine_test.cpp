// The brush engine: geometry, stamps, and tracing sampled paths into coverage.

#include "tool_fixture.h"

#include "image/coverage_sink.h"
#include "image/image_mode.h"
#include "image/mix.h"
#include "tools/brush/brush_engine.h"
#include "image/brush_geometry.h"
#include "tools/brush/sample_ring.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace {

using tooltest::Bytes;
using tooltest::ToolFixture;

// Three slider settings are pinned: the default brush (size 128, edge 16), the smallest (no core,
// a 2.06-pixel outer radius, ten sub-pixel positions per axis) and the largest. The largest's
// outer radius is given as an expression and checked only to half a pixel, and its spacing of 0 in
// the table means its spacing is not checked.
TEST(BrushGeometry, SliderValuesGiveTheBrush) {
    struct Case {
        int s, e;
        double core, outer, spacing;
        int n;
    };
    for (const Case c : {Case{128, 16, 34.58, 39.35, 8.58, 2}, Case{0, 0, 0.0, 2.06, 1.32, 10},
                         Case{255, 255, 128.0, 128.0 + 1.3 * 64.4 * 3.961, 0, 1}}) {
        EXPECT_NEAR(brush::CoreRadius(c.s), c.core, 0.005);
        EXPECT_NEAR(brush::OuterRadius(c.s, c.e), c.outer, c.s == 255 ? 0.5 : 0.005);
        if (c.spacing > 0) {
            EXPECT_NEAR(brush::StampSpacing(c.s, c.e), c.spacing, 0.005);
        }
        // The number of sub-pixel steps depends only on the outer radius, and the smaller the
        // brush the more steps it gets: 10 at 2.06 pixels, 2 at 39.35, 1 for the largest.
        EXPECT_EQ(brush::SubPixelSteps(brush::OuterRadius(c.s, c.e)), c.n);
    }
}

TEST(BrushEngine, SmallestBrushIsZeroBeyondItsOuterRadius) {
    TBrushEngine engine;
    // Ten steps per axis means 100 stamps, one for each offset of the centre in tenths of a pixel.
    engine.PrepareBrush(0, 0);
    ASSERT_EQ(engine.SubPixels(), 10);
    const double outer = engine.OuterRadius();
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            const TStamp& stamp = engine.Stamp(i, j);
            int peak = 0;
            for (int32_t y = stamp.rect.top; y < stamp.rect.bottom; ++y)
                for (int32_t x = stamp.rect.left; x < stamp.rect.right; ++x) {
                    const uint8_t value = stamp.pixels[size_t(
                        (y - stamp.rect.top) * stamp.rect.Width() + (x - stamp.rect.left))];
                    // The distance runs from the pixel's centre (x + 0.5) to the stamp's centre at
                    // (i/10, j/10). For example, stamp (5, 0) has its centre at 0.5 across and 0
                    // down.
                    const double d = std::hypot(x + 0.5 - i / 10.0, y + 0.5 - j / 10.0);
                    if (d >= outer) {
                        ASSERT_EQ(value, 0) << i << "," << j << " at " << x << "," << y;
                    }
                    peak = std::max(peak, int(value));
                }
            // Even a stamp this small must still put real ink down at every offset.
            EXPECT_GT(peak, 100);
        }
    // Reading each of the 100 offsets once leaves exactly 100 stamps built.
    EXPECT_EQ(engine.BuiltStamps(), 100u);
}

// Every stamp pixel follows the brush's profile: full inside the core, the Gaussian of the
// edge's coefficient between the core and the outer radius, nothing beyond; the dither only
// decides between the two nearest levels.
TEST(BrushEngine, StampsFollowTheCoreAndTheGaussianEdge) {
    // The pairs run from the smallest brush to the largest. Each brush checks only two centres:
    // the origin and (n/2, n-1), so that one off-grid offset is covered too.
    for (const auto& [size, edge] : {std::pair{0, 0}, {40, 80}, {128, 144}, {200, 255}}) {
        TBrushEngine engine;
        engine.PrepareBrush(size, edge);
        const double inner = brush::CoreRadius(size), outer = brush::OuterRadius(size, edge);
        const double k = brush::GaussCoefficient(edge);
        const int n = engine.SubPixels();
        for (const auto& [i, j] : {std::pair{0, 0}, {n / 2, n - 1}}) {
            const TStamp& stamp = engine.Stamp(i, j);
            const double cx = double(i) / n, cy = double(j) / n;
            for (int32_t y = stamp.rect.top; y < stamp.rect.bottom; ++y)
                for (int32_t x = stamp.rect.left; x < stamp.rect.right; ++x) {
                    const int value = stamp.pixels[size_t(
                        (y - stamp.rect.top) * stamp.rect.Width() + (x - stamp.rect.left))];
                    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                    // This is the undithered level. The stored byte must be that level divided by
                    // 256, rounded either down or up. For a level of 30000, the byte is 117
                    // (30000/256) or 118 ((30000 + 255)/256).
                    double level = 0; // in 256ths, before the dither byte is added
                    if (d <= inner)
                        level = TBrushEngine::kFullStrength;
                    else if (d < outer)
                        level = std::trunc(TBrushEngine::kFullStrength *
                                           std::exp(k * (d - inner) * (d - inner)));
                    // Near the radii the incremental distance may fall on either side.
                    if (std::abs(d - inner) < 1e-6 || std::abs(d - outer) < 1e-6)
                        continue;
                    // A byte outside these bounds would mean the dither moved a pixel by more than
                    // one level.
                    ASSERT_GE(value, int(level) / 256)
                        << size << "/" << edge << " at " << x << "," << y;
                    ASSERT_LE(value, (int(level) + 255) / 256)
                        << size << "/" << edge << " at " << x << "," << y;
                }
        }
    }
}

TEST(BrushEngine, StrengthScalesTheStampAndRebuildsTheCache) {
    TBrushEngine engine;
    engine.PrepareBrush(128, 16);
    // The stamp is copied here, so the comparison below does not depend on the engine's cache
    // surviving.
    const TStamp full = engine.Stamp(0, 0);
    EXPECT_EQ(*std::max_element(full.pixels.begin(), full.pixels.end()), 255);
    engine.SetStrength(5); // the airbrush at its default intensity
    engine.PrepareBrush(128, 16);
    const TStamp weak = engine.Stamp(0, 0);
    // Only the one stamp read since the strength change counts, so the earlier stamps were not
    // kept across the new strength.
    EXPECT_EQ(engine.BuiltStamps(), 1u);
    const uint8_t peak = *std::max_element(weak.pixels.begin(), weak.pixels.end());
    // At strength 5 the peak can be 5 or 6, because the dither may still round up by one.
    EXPECT_TRUE(peak == 5 || peak == 6);
}

// Each test starts from full strength and an empty sample ring. Without this, a strength left over
// from another engine user would scale the stamps.
class TraceTest : public ToolFixture {
protected:
    TraceTest() {
        engine.SetStrength(255);
        ring.Reset();
    }

    // This returns null whenever the stroke paints nothing. The defaults are size 16 and edge 16
    // in the fixture's own view.
    std::unique_ptr<TBufferImage> Trace(const FToolView* in = nullptr, int s = 16, int e = 16) {
        return engine.TraceStroke(ring, in ? in : &view, s, e, target);
    }
    // The coverage of single stamps at `points` over `rect`.
    Bytes Stamps(const VRect& rect, const std::vector<TImagePoint>& points) {
        TBufferImage coverage(IImageMode(mode::Grayscale), rect, {64, 64});
        for (const TImagePoint p : points)
            engine.StampAt(coverage, p);
        return Read(coverage);
    }
    static Bytes Read(const TBufferImage& image) {
        const XRect r = image.Bounds();
        Bytes bytes(size_t(r.PixelCount()));
        image.Read(r, TPixelCursor{bytes.data(), 1, r.Width()}, pad::Strict);
        return bytes;
    }
    // Points outside the buffer read as 0, so a buffer that never reaches a point counts as
    // unpainted there.
    static uint8_t At(const TBufferImage& image, int32_t v, int32_t h) {
        if (!image.Bounds().Contains(VPoint{v, h}))
            return 0;
        uint8_t byte = 0;
        image.Read(VRect{v, h, v + 1, h + 1}, TPixelCursor{&byte, 1, 1}, pad::Strict);
        return byte;
    }

    TSampleRing ring;
    TBrushEngine engine;
    TCoverageTarget target{VRect{0, 0, kHeight, kWidth}, VPoint{64, 64}};
};

TEST_F(TraceTest, AClickPaintsOneStampAndHoldingStillAddsNothing) {
    // The repeated downs at one point must collapse into a single dab.
    ring.RecordDown(40, 50, false);
    ring.RecordDown(40, 50, false);
    ring.RecordDown(40, 50, false);
    auto coverage = Trace();
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(Read(*coverage), Stamps(coverage->Bounds(), {{40, 50}}));
    ring.RecordDown(40, 50, false);
    // Samples that were already traced are consumed: a further down at the same place, or the up,
    // adds nothing and gives null.
    EXPECT_EQ(Trace(), nullptr);
    ring.RecordUp(40, 50);
    EXPECT_EQ(Trace(), nullptr);
}

TEST_F(TraceTest, StampsFallAtEqualArcLength) {
    // A bent path: right 30, then down 30. With the default brush (spacing 8.58) stamps fall
    // at 0, 8.58, ... along it, corners cut by the arc length, not by the samples.
    ring.RecordDown(20, 20, false);
    ring.RecordDown(20, 35, false);
    ring.RecordDown(20, 50, false);
    ring.RecordDown(50, 50, false);
    ring.RecordUp(50, 50);
    // The second argument is the edge, 144 − 128 = 16, with size 128.
    auto coverage = Trace(nullptr, 128, 144 - 128);
    ASSERT_NE(coverage, nullptr);
    const double spacing = brush::StampSpacing(128, 16);
    std::vector<TImagePoint> expected;
    // With a spacing of 8.58 the stamps fall at t = 0, 8.58, ..., 51.48, which is seven in all.
    // The fifth, at t = 34.32, lies 4.32 down the second leg, at (24.32, 50).
    for (double t = 0; t < 60; t += spacing)
        expected.push_back(t <= 30 ? TImagePoint{20, 20 + t} : TImagePoint{20 + (t - 30), 50});
    EXPECT_EQ(expected.size(), 7u);
    EXPECT_EQ(Read(*coverage), Stamps(coverage->Bounds(), expected));
    // Stamps at row and column 20 reach about 39 pixels out, so the box is clipped at the
    // document's top-left corner.
    EXPECT_EQ(coverage->Bounds(), (VRect{0, 0, 91, 91}));
}

TEST_F(TraceTest, ShiftClickContinuesInTheSameViewOnly) {
    // A first stroke along row 40 up to column 60.
    ring.RecordDown(40, 20, false);
    ring.RecordDown(40, 60, false);
    ring.RecordUp(40, 60);
    ASSERT_NE(Trace(), nullptr);
    // Once the first stroke has been traced, a second trace has nothing left to consume.
    EXPECT_EQ(Trace(), nullptr);
    // Shift-click at (120, 60): a straight line down from (40, 60).
    ring.RecordDown(120, 60, true);
    ring.RecordUp(120, 60);
    auto continued = Trace();
    ASSERT_NE(continued, nullptr);
    // The midpoint of the joining line is painted, and the box reaches back up to row 40. This
    // shows the line starts at the previous stroke's end rather than at the click.
    EXPECT_GT(At(*continued, 80, 60), 200);
    EXPECT_LE(continued->Bounds().top, 40);

    // The same in another view starts anew: only the click.
    tooltest::PlainView other;
    ring.RecordDown(40, 200, true);
    ring.RecordUp(40, 200);
    auto fresh = Trace(&other);
    ASSERT_NE(fresh, nullptr);
    // In another view the shift-click does not join the earlier stroke. The gap stays unpainted,
    // and the box lies only around column 200.
    EXPECT_EQ(At(*fresh, 80, 130), 0);
    EXPECT_GT(fresh->Bounds().left, 150);
}

TEST_F(TraceTest, AStrokePartlyOutsideIsClippedAndOneWhollyOutsideGivesNothing) {
    ring.RecordDown(-30, 100, false);
    ring.RecordDown(10, 100, false);
    ring.RecordUp(10, 100);
    // The stroke runs from row −30 into the document, so only the part from row 0 down survives
    // the clip.
    auto coverage = Trace(nullptr, 40, 20);
    ASSERT_NE(coverage, nullptr);
    EXPECT_TRUE(XRect(target.bounds).Contains(coverage->Bounds()));
    EXPECT_EQ(coverage->Bounds().top, 0);
    EXPECT_GT(At(*coverage, 0, 100), 200);

    ring.RecordDown(-300, -300, false);
    ring.RecordDown(-200, -300, false);
    ring.RecordUp(-200, -300);
    EXPECT_EQ(Trace(), nullptr);
    // Even a trace that gives nothing moves the read position up to the write position, so stale
    // samples are not replayed later.
    EXPECT_EQ(ring.ReadPosition(), ring.WritePosition()); // consumed all the same
}

// Keeps each stamp the engine hands out, and their union as the coverage buffer merges it.
class TStampRecorder final : public ICoverageSink {
public:
    void Row(int32_t, int32_t, std::span<const uint8_t>) override {
        // Any call here fails the test, because the engine must deliver whole stamps through
        // Block.
        ADD_FAILURE() << "the brush hands out whole stamps";
    }
    void Block(const XRect& rect, const uint8_t* values, std::size_t stride) override {
        stamps.push_back(rect);
        for (int32_t v = rect.top; v < rect.bottom; ++v)
            for (int32_t h = rect.left; h < rect.right; ++h) {
                uint8_t& c = covered[{v, h}];
                // Each stamp is merged into the running union with Mix, weighted by the stamp's
                // value. The check at the end of the next test shows this matches the buffer's own
                // merge.
                c = Mix(c, 255, values[size_t(v - rect.top) * stride + size_t(h - rect.left)]);
            }
    }
    uint8_t At(int32_t v, int32_t h) const {
        const auto it = covered.find({v, h});
        // An untouched pixel reads as 0, just as At does outside a buffer's bounds.
        return it == covered.end() ? 0 : it->second;
    }

    std::vector<XRect> stamps;
    std::map<std::pair<int32_t, int32_t>, uint8_t> covered;
};

TEST_F(TraceTest, AStrokeHandsEachStampToTheSinkClippedToItsBox) {
    // Along row 10, 60 pixels: the stamps fall at equal arc length, each reaching past the
    // image's top and clipped there; merged, they are the coverage the buffer gets.
    const auto record = [](TSampleRing& samples) {
        samples.RecordDown(10, 60, false);
        samples.RecordDown(10, 120, false);
        samples.RecordUp(10, 120);
    };
    record(ring);
    TStampRecorder recorder;
    // This overload hands stamps to a sink and returns only their bounding box. It is clipped to
    // the target's bounds.
    const std::optional<XRect> box =
        engine.TraceStroke(ring, &view, 128, 16, target.bounds, recorder);
    ASSERT_TRUE(box.has_value());
    const double spacing = brush::StampSpacing(128, 16);
    std::vector<double> centres;
    // The centres lie at columns 60, 68.58, ..., 111.48. Each stamp centred on row 10 reaches up
    // past row 0, so every stamp's top is clipped to 0.
    for (double t = 0; t < 60; t += spacing)
        centres.push_back(60 + t);
    ASSERT_EQ(recorder.stamps.size(), centres.size());
    for (size_t k = 0; k < centres.size(); ++k) {
        const XRect& stamp = recorder.stamps[k];
        EXPECT_NEAR((stamp.left + stamp.right) / 2.0, centres[k], 1.0) << k;
        EXPECT_EQ(stamp.top, 0) << k;
        EXPECT_TRUE(box->Contains(stamp)) << k;
    }

    // The same samples are replayed through a fresh ring and engine into a buffer. Its bounds must
    // equal the box, and each of its pixels must equal the recorder's union.
    TSampleRing again;
    again.Reset();
    record(again);
    TBrushEngine other;
    other.SetStrength(255);
    const auto coverage = other.TraceStroke(again, &view, 128, 16, target);
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(XRect(coverage->Bounds()), *box);
    for (int32_t v = box->top; v < box->bottom; ++v)
        for (int32_t h = box->left; h < box->right; ++h)
            ASSERT_EQ(recorder.At(v, h), At(*coverage, v, h)) << v << "," << h;
}

} // namespace
