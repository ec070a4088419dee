// Keep and drop areas: edge samples, incremental updates, local colours with their cache, the
// reset action with undo, listeners, another document, and the areas inside the operators.

#include "engine_fixture.h"
#include "keepdrop/keep_and_drop_present_decontaminate_op.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/reset_keep_drop_area_action.h"

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

namespace {

using enginetest::AddColour;
using enginetest::Bit;
using enginetest::EngineTest;
using enginetest::Paint;
using Colour = std::array<uint8_t, 4>;

Colour Pattern(int32_t v, int32_t h) {
    return {uint8_t(v), uint8_t(h), uint8_t(v * 3 + h), 0};
}

// The colours of the samples nearest to (v, h), every one of equally near samples, in the
// set's (row-major) order.
std::vector<TAreaColour> NearestColours(const TEdgeSamples& samples, int32_t v, int32_t h) {
    std::vector<TAreaColour> nearest;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (const auto& [at, c] : samples) {
        const int64_t dv = at.v - v, dh = at.h - h;
        const int64_t d = dv * dv + dh * dh;
        if (d < best)
            nearest.clear();
        if (d <= best) {
            best = d;
            nearest.push_back(c);
        }
    }
    return nearest;
}

bool SameColour(const uint8_t* pixel, const TAreaColour& c) {
    return pixel[0] == c[0] && pixel[1] == c[1] && pixel[2] == c[2];
}

class AreaTest : public EngineTest {
protected:
    AreaTest(int32_t width = 200, int32_t height = 150)
        : EngineTest(host::modeRGBColor, width, height), colour(ColourImage(Pattern)) {}

    // The samples the whole area should have: every set pixel with a clear 4-neighbour
    // (beyond the document counts as set), with its colour.
    TEdgeSamples Expected(TKeepDropArea& area) {
        const XRect b = Bounds();
        const TBitTile all = area.ReadTile(b);
        auto set = [&](int32_t v, int32_t h) {
            return !b.Contains(VPoint{v, h}) || Bit(all, v, h);
        };
        TEdgeSamples samples;
        for (int32_t v = b.top; v < b.bottom; ++v)
            for (int32_t h = b.left; h < b.right; ++h)
                if (Bit(all, v, h) &&
                    !(set(v, h - 1) && set(v, h + 1) && set(v - 1, h) && set(v + 1, h)))
                    samples.emplace(VPoint{v, h}, Pattern(v, h));
        return samples;
    }

    // Every pixel of `buffer` has the colour `c`.
    static bool AllOf(const TPixelBuffer& buffer, Colour c) {
        for (int32_t v = buffer.Rect().top; v < buffer.Rect().bottom; ++v)
            for (int32_t h = buffer.Rect().left; h < buffer.Rect().right; ++h) {
                const uint8_t* p = buffer.CursorAt({v, h}).pixel;
                if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2])
                    return false;
            }
        return true;
    }

    std::unique_ptr<TBufferImage> colour;
};

TEST_F(AreaTest, SinglePixelGivesOneSampleThatColoursItsWholeMargin) {
    TKeepDropArea& area = KeepArea();
    EXPECT_TRUE(area.IsEmpty());
    EXPECT_EQ(area.LocalColours({0, 0, 64, 64}, {64, 64}), nullptr);
    Paint(area, *colour, {70, 70, 71, 71}, [](int32_t, int32_t) { return true; });
    EXPECT_EQ(area.Samples(), (TEdgeSamples{{VPoint{70, 70}, Pattern(70, 70)}}));
    EXPECT_FALSE(area.IsEmpty());
    // The pixel lies within 64 pixels of every tile of this document.
    for (const VRect tile :
         {VRect{64, 64, 128, 128}, VRect{0, 0, 64, 64}, VRect{128, 128, 150, 192}}) {
        auto local = area.LocalColours(tile, {64, 64});
        ASSERT_NE(local, nullptr);
        EXPECT_EQ(local->Rect(), XRect(tile));
        EXPECT_TRUE(AllOf(*local, Pattern(70, 70))) << tile.top << "," << tile.left;
    }
    EXPECT_THROW(area.LocalColours({60, 60, 70, 70}, {64, 64}), std::invalid_argument);
}

TEST_F(AreaTest, SolidDiscHasSamplesOnlyOnItsRim) {
    auto disc = [](int32_t v, int32_t h) {
        return (v - 50) * (v - 50) + (h - 60) * (h - 60) <= 100;
    };
    Paint(DropArea(), *colour, {30, 40, 71, 81}, disc);
    const TEdgeSamples expected = Expected(DropArea());
    EXPECT_EQ(DropArea().Samples(), expected);
    EXPECT_EQ(expected.size(), 56u); // the rim of a radius-10 disc
    EXPECT_EQ(expected.count(VPoint{50, 60}), 0u);
    EXPECT_EQ(expected.count(VPoint{40, 60}), 1u);
}

TEST_F(AreaTest, BandAlongTheLeftEdgeHasSamplesOnlyOnItsRightSide) {
    Paint(KeepArea(), *colour, Bounds(), [](int32_t, int32_t h) { return h < 5; });
    const TEdgeSamples& samples = KeepArea().Samples();
    EXPECT_EQ(samples.size(), size_t(Bounds().Height()));
    for (const auto& [at, c] : samples) {
        EXPECT_EQ(at.h, 4);
        EXPECT_EQ(c, Pattern(at.v, at.h));
    }
}

TEST_F(AreaTest, PiecewiseUpdatesGiveTheSamplesOfTheWholeArea) {
    // Changes next to earlier ones must judge the pixels along their rim by their real
    // neighbours: the result is always what a pass over the whole area gives.
    std::mt19937 random(3);
    TKeepDropArea& area = KeepArea();
    for (int step = 0; step < 40; ++step) {
        const int32_t top = int32_t(random() % 140), left = int32_t(random() % 190);
        const XRect rect(top, left, top + 1 + int32_t(random() % 40),
                         left + 1 + int32_t(random() % 60));
        const bool set = random() % 3 != 0;
        Paint(area, *colour, rect, [&](int32_t, int32_t) { return set; });
        ASSERT_EQ(area.Samples(), Expected(area)) << "step " << step;
    }
}

TEST_F(AreaTest, ResetAndUndoRestorePixelsAndSamplesExactly) {
    THostDoc& doc = THostDoc::Instance();
    Paint(KeepArea(), *colour, {20, 20, 90, 130},
          [](int32_t v, int32_t h) { return (v * 7 + h * 3) % 11 < 6; });
    const TEdgeSamples samples = KeepArea().Samples();
    const TBitTile before = KeepArea().ReadTile(Bounds());
    auto same = [&](const TBitTile& tile) {
        for (int32_t v = 0; v < Bounds().bottom; ++v)
            for (int32_t h = 0; h < Bounds().right; ++h)
                if (Bit(tile, v, h) != Bit(before, v, h))
                    return false;
        return true;
    };

    auto reset = std::make_unique<TResetKeepDropAreaAction>(KeepArea());
    EXPECT_EQ(reset->GetMemorySize(), 200u * 150u / 8u + 4u);
    doc.DoAction(std::move(reset));
    EXPECT_TRUE(KeepArea().IsEmpty());
    EXPECT_TRUE(KeepArea().Samples().empty());
    bool uniform = false;
    EXPECT_TRUE(KeepArea().ReadTile(Bounds()).IsUniform(uniform));
    EXPECT_FALSE(uniform);
    EXPECT_FALSE(doc.IsModified());

    doc.Undo();
    EXPECT_EQ(KeepArea().Samples(), samples);
    EXPECT_TRUE(same(KeepArea().ReadTile(Bounds())));
    doc.Redo();
    EXPECT_TRUE(KeepArea().IsEmpty());
    doc.Undo();
    EXPECT_TRUE(same(KeepArea().ReadTile(Bounds())));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(AreaTest, EveryChangeClearsTheLocalColourCache) {
    TKeepDropArea& area = KeepArea();
    Paint(area, *colour, {10, 10, 20, 20}, [](int32_t, int32_t) { return true; });
    ASSERT_NE(area.LocalColours({0, 0, 64, 64}, {64, 64}), nullptr);
    ASSERT_NE(area.LocalColours({0, 0, 10, 10}, {64, 64}), nullptr); // the same tile
    EXPECT_EQ(area.CachedTileCount(), 1u);
    for (int32_t v = 0; v < 150; v += 64)
        for (int32_t h = 0; h < 200; h += 64)
            area.LocalColours(XRect::FromSize({v, h}, {1, 1}), {64, 64});
    EXPECT_EQ(area.CachedTileCount(), TKeepDropArea::kCachedTiles); // 12 tiles, 8 kept

    Paint(area, *colour, {140, 190, 141, 191}, [](int32_t, int32_t) { return true; });
    EXPECT_EQ(area.CachedTileCount(), 0u);
    area.LocalColours({0, 0, 1, 1}, {64, 64});
    THostDoc::Instance().DoAction(std::make_unique<TResetKeepDropAreaAction>(area));
    EXPECT_EQ(area.CachedTileCount(), 0u);
}

TEST_F(AreaTest, FullAreaIsPresentWithoutSamples) {
    Paint(DropArea(), *colour, Bounds(), [](int32_t, int32_t) { return true; });
    EXPECT_TRUE(DropArea().Samples().empty());
    EXPECT_TRUE(DropArea().IsFull());
    EXPECT_FALSE(DropArea().IsEmpty());
    EXPECT_EQ(DropArea().LocalColours({0, 0, 64, 64}, {64, 64}), nullptr);
    auto out =
        std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), Bounds(), VPoint{64, 64});
    TKeepDropScope scope(*out, *colour, EditMode::Dual, false);
    uint8_t opacity = 99;
    const uint8_t old = 200;
    scope.Op().BeginArea({0, 0, 64, 64});
    scope.Op().ProcessPixel(&opacity, &old, Pattern(5, 5).data(), {5, 5});
    EXPECT_EQ(opacity, 0); // every pixel is dropped
}

TEST_F(AreaTest, SmoothingKeepsNearPixelsExactAndAveragesFarOnes) {
    // A band whose edge (column 19) alternates black and white rows.
    auto stripes = ColourImage([](int32_t v, int32_t) {
        const uint8_t c = v % 2 ? 200 : 0;
        return Colour{c, c, c, 0};
    });
    Paint(KeepArea(), *stripes, Bounds(), [](int32_t, int32_t h) { return h < 20; });
    auto local = KeepArea().LocalColours({0, 0, 64, 64}, {64, 64});
    ASSERT_NE(local, nullptr);
    for (int32_t v = 20; v < 40; ++v) {
        EXPECT_EQ(local->CursorAt({v, 20}).pixel[0], v % 2 ? 200 : 0) << v;
        const uint8_t far = local->CursorAt({v, 60}).pixel[0]; // 41 pixels out: r = 20
        EXPECT_GE(far, 90) << v;
        EXPECT_LE(far, 110) << v;
    }
}

TEST_F(AreaTest, ListenersHearOfEveryChange) {
    struct Listener : TKeepDropAreaUI {
        std::vector<VRect> rects;
        void AreaChanged(TKeepDropArea&, const VRect& rect) override { rects.push_back(rect); }
    } listener;
    KeepArea().AddListener(&listener);
    Paint(KeepArea(), *colour, {0, 10, 5, 20}, [](int32_t, int32_t) { return true; });
    THostDoc::Instance().DoAction(std::make_unique<TResetKeepDropAreaAction>(KeepArea()));
    KeepArea().RemoveListener(&listener);
    EXPECT_EQ(listener.rects, (std::vector<VRect>{{0, 9, 6, 21}, Bounds()}));
}

TEST_F(AreaTest, AnotherDocumentRectangleStartsTheAreasAgain) {
    Paint(KeepArea(), *colour, {0, 0, 10, 10}, [](int32_t, int32_t) { return true; });
    ASSERT_FALSE(KeepArea().IsEmpty());
    SetKeepDropDocument(Bounds()); // the same document: nothing changes
    ASSERT_FALSE(KeepArea().IsEmpty());
    SetKeepDropDocument({0, 0, 100, 100});
    EXPECT_TRUE(KeepArea().IsEmpty());
    SetKeepDropDocument(Bounds());
    const TBitTile tile = KeepArea().ReadTile({0, 0, 10, 10});
    EXPECT_FALSE(Bit(tile, 5, 5));
}

class WideAreaTest : public AreaTest {
protected:
    WideAreaTest() : AreaTest(600, 300) {}
};

TEST_F(WideAreaTest, TilesBeyondTheMarginTakeTheNearestSample) {
    Paint(KeepArea(), *colour, {10, 10, 11, 11}, [](int32_t, int32_t) { return true; });
    Paint(KeepArea(), *colour, {10, 300, 11, 301}, [](int32_t, int32_t) { return true; });
    ASSERT_EQ(KeepArea().Samples().size(), 2u);
    auto far = KeepArea().LocalColours({256, 512, 300, 576}, {64, 64});
    ASSERT_NE(far, nullptr);
    EXPECT_TRUE(AllOf(*far, Pattern(10, 300)));
    far = KeepArea().LocalColours({256, 0, 300, 64}, {64, 64});
    EXPECT_TRUE(AllOf(*far, Pattern(10, 10)));
}

// Tiles that no sample reaches, side by side: each pixel takes its own nearest sample, so the
// colours go on across the tiles' edges. Each block is placed so that taking one colour per
// tile would change colour at a tile edge.
TEST_F(WideAreaTest, TilesBeyondTheMarginJoinWithoutASeam) {
    struct Case {
        const char* name;
        std::vector<VPoint> samples;
        XRect block;   // the tiles checked
        XRect reached; // of those, the tile that the first sample alone reaches, or empty
    };
    const Case cases[] = {
        // Four tiles out of reach; the two upper ones lean to different samples at their
        // centres, as do the two left ones.
        {"four tiles", {{20, 250}, {20, 420}, {200, 100}}, XRect(128, 256, 256, 384), XRect()},
        // The left tile holds one sample in its margin and is that sample's colour
        // throughout; the right one, out of reach, is nearer to the other sample at its
        // centre but to the first one along their common edge.
        {"beside a reached tile",
         {{160, 100}, {159, 330}},
         XRect(128, 128, 192, 256),
         XRect(128, 128, 192, 192)},
    };
    // A lambda per case, so that a failing case stops only itself.
    auto check = [&](const Case& c) {
        ResetKeepDropAreas();
        for (const VPoint p : c.samples)
            Paint(KeepArea(), *colour, XRect::FromSize(p, {1, 1}),
                  [](int32_t, int32_t) { return true; });
        const TEdgeSamples& samples = KeepArea().Samples();
        ASSERT_EQ(samples.size(), c.samples.size());
        TPixelBuffer block(c.block, 3);
        KeepArea().CopyLocalColours(c.block, {64, 64}, block.Cursor());
        for (int32_t v = c.block.top; v < c.block.bottom; ++v)
            for (int32_t h = c.block.left; h < c.block.right; ++h) {
                const uint8_t* pixel = block.CursorAt({v, h}).pixel;
                const std::vector<TAreaColour> nearest = NearestColours(samples, v, h);
                if (c.reached.Contains(VPoint{v, h})) {
                    ASSERT_TRUE(SameColour(pixel, Pattern(c.samples[0].v, c.samples[0].h)))
                        << v << "," << h;
                    continue;
                }
                ASSERT_TRUE(std::any_of(nearest.begin(), nearest.end(),
                                        [&](const TAreaColour& n) { return SameColour(pixel, n); }))
                    << v << "," << h;
                // Across a tile edge (to the left and above): pixels with the same single
                // nearest sample have the same colour.
                for (const VPoint before : {VPoint{v, h - 1}, VPoint{v - 1, h}}) {
                    const bool edge =
                        (before.h != h && h % 64 == 0) || (before.v != v && v % 64 == 0);
                    if (!edge || !c.block.Contains(before))
                        continue;
                    const std::vector<TAreaColour> there =
                        NearestColours(samples, before.v, before.h);
                    if (nearest.size() == 1 && there == nearest) {
                        EXPECT_TRUE(SameColour(block.CursorAt(before).pixel, nearest[0]))
                            << before.v << "," << before.h;
                    }
                }
            }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Tiles out of reach of every sample, solved against a brute-force search: every pixel takes
// the colour of its nearest sample, of equally near ones the first in row-major order, with
// and without the flat list, whether the samples lie along a few rows, a few columns or
// everywhere around.
TEST(LocalColoursTest, TilesOutOfReachTakeEachPixelsNearestSample) {
    const XRect tile(1000, 2000, 1050, 2070); // 50 x 70, as at a document's edge
    const XRect reach(tile.top - kLocalColourMargin + 1, tile.left - kLocalColourMargin + 1,
                      tile.bottom + kLocalColourMargin - 1, tile.right + kLocalColourMargin - 1);
    // A colour for every position of the range used, so that no two samples look alike.
    auto colourAt = [](VPoint p) {
        return TAreaColour{uint8_t(p.v), uint8_t(p.h), uint8_t((p.v >> 8) << 4 | (p.h >> 8)), 0};
    };
    std::mt19937 random(7);
    auto within = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    struct Case {
        const char* name;
        std::vector<VPoint> points;
    };
    std::vector<Case> cases(5);
    cases[0].name = "scattered";
    for (int i = 0; i < 80; ++i)
        cases[0].points.push_back({within(400, 1650), within(1400, 2700)});
    cases[1].name = "a column on the left and a few points right";
    for (int32_t v = 600; v < 1500; ++v)
        cases[1].points.push_back({v, 1901});
    cases[1].points.insert(cases[1].points.end(), {{990, 2300}, {1030, 2301}, {1100, 2250}});
    cases[2].name = "rows above";
    for (int32_t h = 1600; h < 2500; ++h) {
        cases[2].points.push_back({880, h});
        if (h % 3 == 0)
            cases[2].points.push_back({820, h});
    }
    cases[3].name = "a lattice, with many equally near samples";
    for (int32_t v = 700; v < 1400; v += 16)
        for (int32_t h = 1700; h < 2400; h += 16)
            cases[3].points.push_back({v, h});
    cases[4].name = "two samples whose equal distances fall on a column";
    cases[4].points = {{1025, 1901}, {1025, 2169}};

    auto check = [&](const Case& c) {
        TEdgeSamples samples;
        for (const VPoint p : c.points)
            if (!reach.Contains(p))
                samples.emplace(p, colourAt(p));
        std::vector<TSamplePoint> flat;
        for (const auto& [at, colour] : samples)
            flat.push_back({at, colour});
        for (const bool withFlat : {false, true}) {
            const TPixelBuffer local = ComputeLocalColours(
                samples, tile, 3,
                withFlat ? std::span<const TSamplePoint>(flat) : std::span<const TSamplePoint>());
            for (int32_t v = tile.top; v < tile.bottom; ++v)
                for (int32_t h = tile.left; h < tile.right; ++h)
                    ASSERT_TRUE(SameColour(local.CursorAt({v, h}).pixel,
                                           NearestColours(samples, v, h).front()))
                        << v << "," << h << (withFlat ? " flat" : "");
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// The areas inside the operators.

TEST_F(AreaTest, KeepAreaWinsOverDropArea) {
    AddColour(KeepList(), {1, 2, 3, 0});
    AddColour(DropList(), {200, 100, 0, 0});
    Paint(KeepArea(), *colour, {40, 40, 50, 50}, [](int32_t, int32_t) { return true; });
    Paint(DropArea(), *colour, {40, 40, 60, 60}, [](int32_t, int32_t) { return true; });
    auto out =
        std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), Bounds(), VPoint{64, 64});
    TKeepDropScope scope(*out, *colour, EditMode::Erase, false);
    scope.Op().BeginArea({0, 0, 64, 64});
    for (const auto& [at, expected] :
         {std::pair{VPoint{45, 45}, 200}, std::pair{VPoint{55, 55}, 0}}) {
        uint8_t n = 1;
        const uint8_t old = 200;
        scope.Op().ProcessPixel(&n, &old, Pattern(at.v, at.h).data(), at);
        EXPECT_EQ(n, expected) << at.v;
    }
    scope.Op().EndArea();
}

TEST_F(AreaTest, AreaLendsItsLocalColourAsAKeepColour) {
    auto halves = ColourImage([](int32_t, int32_t h) {
        return h < 100 ? Colour{200, 0, 0, 0} : Colour{0, 0, 200, 0};
    });
    // Keep is present only through its area, a band over the red half.
    Paint(KeepArea(), *halves, {0, 10, 150, 20}, [](int32_t, int32_t) { return true; });
    AddColour(DropList(), {0, 0, 200, 0});
    auto out =
        std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), Bounds(), VPoint{64, 64});
    TKeepDropScope scope(*out, *halves, EditMode::Dual, false);
    TKeepDropImp& op = scope.Op();
    op.BeginArea({0, 0, 64, 128});
    const Colour red{200, 0, 0, 0}, blue{0, 0, 200, 0};
    std::array<uint8_t, 3> n{};
    const std::array<uint8_t, 3> old{77, 77, 77};
    const std::array<Colour, 3> colours{blue, red, blue};
    TKeepDropRow row;
    row.out = n.data();
    row.outStep = 1;
    row.old = old.data();
    row.oldStep = 1;
    row.colour = colours[0].data();
    row.colourStep = 4;
    row.width = 3;
    row.position = {30, 14}; // inside the area
    op.Process(row);
    EXPECT_EQ(n, (std::array<uint8_t, 3>{255, 255, 255}));
    row.position = {30, 50}; // outside: the local (red) colour keeps red, the list drops blue
    op.Process(row);
    EXPECT_EQ(n, (std::array<uint8_t, 3>{0, 255, 0}));
    row.position = {30, 126}; // leaves the rectangle of work
    EXPECT_THROW(op.Process(row), std::logic_error);
    op.EndArea();
}

TEST_F(AreaTest, DecontaminationDecidesAreaPixelsOutright) {
    DecontaminateParameter().SetValue(1);
    AddColour(KeepList(), {200, 200, 200, 0});
    AddColour(DropList(), {0, 0, 255, 0});
    Paint(KeepArea(), *colour, {40, 40, 50, 50}, [](int32_t, int32_t) { return true; });
    auto out = std::make_unique<TBufferImage>(IImageMode(mode::RGB).WithExtraPlane(), Bounds(),
                                              VPoint{64, 64});
    TKeepDropScope scope(*out, *colour, EditMode::Erase, true);
    ASSERT_NE(dynamic_cast<TKeepAndDropPresentDecontaminateOp*>(&scope.Op()), nullptr);
    scope.Op().BeginArea({0, 0, 64, 64});
    std::array<uint8_t, 4> result{};
    const std::array<uint8_t, 4> old{1, 2, 3, 0};
    scope.Op().ProcessPixel(result.data(), old.data(), Pattern(45, 45).data(), {45, 45});
    EXPECT_EQ(result, (std::array<uint8_t, 4>{45, 45, 180, 255})); // even though erasing
    scope.Op().EndArea();
}

} // namespace
