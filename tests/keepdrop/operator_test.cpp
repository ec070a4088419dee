// The keep/drop operators and the operator scope: the numbers of the single-list distance
// band, the two-list projection and its band, the reference-colour intervals, decontamination,
// colour restore, the choice of operator, the edit modes and nesting.

#include "engine_fixture.h"
#include "image/tile_grid.h"
#include "keepdrop/keep_and_drop_present_decontaminate_op.h"
#include "keepdrop/keep_and_drop_present_op.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/none_present_op.h"
#include "keepdrop/one_present_op.h"
#include "keepdrop/restore_colour_op.h"

#include <random>
#include <typeinfo>

namespace {

using enginetest::AddColour;
using enginetest::EngineTest;
using Colour = std::array<uint8_t, 4>;

// The operators are run by hand here, one pixel at a time, through BeginArea, ProcessPixel and
// EndArea.
class OperatorTest : public EngineTest {
protected:
    using EngineTest::EngineTest;

    // An opacity-only output, or a colour-and-opacity one.
    std::unique_ptr<TBufferImage> Output(bool colour) {
        // An extra plane after the document's colour channels; in RGB that is four bytes per
        // pixel, as ScopeChoosesTheOperator expects.
        const IImageMode mode =
            colour ? IImageMode(document.Mode()).WithExtraPlane() : IImageMode(mode::Grayscale);
        return std::make_unique<TBufferImage>(mode, Bounds(), VPoint{64, 64});
    }
    std::unique_ptr<TBufferImage> SourceColours() {
        // All-zero source colours: the pixel colour under test is passed to ProcessPixel directly
        // instead.
        return ColourImage([](int32_t, int32_t) { return Colour{0, 0, 0, 0}; });
    }

    // One pixel through the open scope's operator: `old` in the output layout.
    static std::vector<uint8_t> Run(TKeepDropImp& op, Colour p, std::vector<uint8_t> old,
                                    VPoint at = {0, 0}) {
        // Prefilled with 0xEE, so any byte the operator leaves unwritten stands out in a
        // comparison.
        std::vector<uint8_t> out(old.size(), 0xEE);
        // A one-pixel area at `at`, so state that depends on the area, such as local colours, is
        // prepared for that pixel.
        op.BeginArea(XRect::FromSize(at, {1, 1}));
        op.ProcessPixel(out.data(), old.data(), p.data(), at);
        op.EndArea();
        return out;
    }
    // The opacity one pixel gets with an opacity-only output.
    uint8_t Opacity(Colour p, uint8_t old, EditMode mode) {
        // A fresh scope for each call, so the operator is chosen from the lists and parameters as
        // they are at that moment.
        auto out = Output(false);
        auto colour = SourceColours();
        TKeepDropScope scope(*out, *colour, mode, false);
        return Run(scope.Op(), p, {old})[0];
    }
};

TEST_F(OperatorTest, KeepOnlyDistanceBandOfRGBDefaults) {
    AddColour(KeepList(), {0, 0, 0, 0});
    auto out = Output(false);
    auto colour = SourceColours();
    TKeepDropScope scope(*out, *colour, EditMode::Dual, false);
    auto* keep = dynamic_cast<TKeepPresentOp*>(&scope.Op());
    ASSERT_NE(keep, nullptr);
    // With the default band 32 / 224, the thresholds are channels × (2 × edge)²: 3 × 64² = 12288
    // and 3 × 448² = 602112.
    EXPECT_EQ(keep->LowThreshold(), 12288u);
    EXPECT_EQ(keep->HighThreshold(), 602112u);
    EXPECT_EQ(keep->Scale(), 21675u);
    EXPECT_EQ(keep->Divisor(), 384u);
    EXPECT_EQ(keep->Offset(), 16320u);
    // 81 d ≤ 12288 exactly up to d = 151; 81 d ≥ 602112 from d = 7434.
    // The ramp starts at 0 and ends just below 255, so the band joins both ends smoothly.
    EXPECT_EQ(keep->DistanceOpacity(151), 0);
    EXPECT_EQ(keep->DistanceOpacity(152), 0);    // (1815 × 9 − 16320) / 384
    EXPECT_EQ(keep->DistanceOpacity(7433), 254); // (12692 × 9 − 16320) / 384
    EXPECT_EQ(keep->DistanceOpacity(7434), 255);
    // d = 1000: (isqrt(21675000) × 9 − 16320) / 384 = (4655 × 9 − 16320) / 384 = 66.
    EXPECT_EQ(keep->DistanceOpacity(1000), 66);

    // Here d is the sum of squared channel differences; (30, 10, 0) gives 900 + 100 = 1000, and
    // the kept opacity is 255 − 66 = 189.
    const struct {
        Colour p;
        uint8_t n;
    } cases[] = {
        {{0, 0, 0, 0}, 255},     // on the colour
        {{10, 5, 5, 0}, 255},    // d = 150
        {{30, 10, 0, 0}, 189},   // d = 1000
        {{50, 50, 50, 0}, 0},    // d = 7500
        {{255, 255, 255, 0}, 0}, // far
    };
    // The old opacity 77 shows in none of the results in dual mode.
    for (const auto& c : cases)
        EXPECT_EQ(Run(scope.Op(), c.p, {77})[0], c.n) << int(c.p[0]) << "," << int(c.p[1]);
}

TEST_F(OperatorTest, RampStartBelowTheLowEdgeGivesZeroNotAWrappedValue) {
    // Band 38..88 in RGB: for d = 214 (pixel (13, 6, 3) from black) the square root comes out
    // a hair below low × 510; the pixel is just past the low edge and stays fully kept.
    ThresholdParameter().SetHigh(88);
    ThresholdParameter().SetLow(38);
    AddColour(KeepList(), {0, 0, 0, 0});
    EXPECT_EQ(Opacity({13, 6, 3, 0}, 0, EditMode::Dual), 255);
    EXPECT_EQ(Opacity({13, 6, 4, 0}, 0, EditMode::Dual), 252); // d = 221: the ramp goes on
}

class GrayOperatorTest : public OperatorTest {
protected:
    GrayOperatorTest() : OperatorTest(host::modeGrayScale) {}
};

TEST_F(GrayOperatorTest, DropOnlyBandIsTheMirroredPair) {
    // The drop band is the keep band reversed: opacity 0 near the drop colour and 255 far from it.
    AddColour(DropList(), {100, 0, 0, 0});
    auto out = Output(false);
    auto colour = SourceColours();
    TKeepDropScope scope(*out, *colour, EditMode::Dual, false);
    auto* drop = dynamic_cast<TDropPresentOp*>(&scope.Op());
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->LowThreshold(), 3844u);                  // (2 × 31)²
    EXPECT_EQ(drop->HighThreshold(), 198916u);               // (2 × 223)²
    // 81 × 47 = 3807 is still within 3844, while 81 × 48 = 3888 is past it.
    EXPECT_EQ(Run(scope.Op(), {106, 0, 0, 0}, {200})[0], 0); // d = 36 ≤ 47
    EXPECT_EQ(Run(scope.Op(), {93, 0, 0, 0}, {200})[0], 0);  // d = 49: 81 d = 3969
    EXPECT_GT(Run(scope.Op(), {92, 0, 0, 0}, {200})[0], 0);  // d = 64
    EXPECT_EQ(Run(scope.Op(), {0, 0, 0, 0}, {200})[0], 255);
}

TEST_F(OperatorTest, KeepAndDropProjection) {
    AddColour(KeepList(), {200, 100, 50, 0});
    AddColour(DropList(), {0, 0, 0, 0});
    auto out = Output(false);
    auto colour = SourceColours();
    TKeepDropScope scope(*out, *colour, EditMode::Dual, false);
    auto* both = dynamic_cast<TKeepAndDropPresentOp*>(&scope.Op());
    ASSERT_NE(both, nullptr);
    // T = floor((255 − edge) / 255 × 65536 + 0.5): the high edge 224 gives 7967.6, so T0 = 7967,
    // and the low edge 32 gives 57312.4, so T1 = 57312.
    EXPECT_EQ(both->T0(), 7967);
    EXPECT_EQ(both->T1(), 57312);
    // floor(255 × 2²⁴ / (57312 − 7967)) = floor(4278190080 / 49345) = 86699.
    EXPECT_EQ(both->Factor(), 86699u);
    // ((32767 − 7967) × 86699 + 0x800000) >> 24 = 2158523808 >> 24 = 128.
    EXPECT_EQ(both->OpacityOf(32767), 128);
    EXPECT_EQ(Run(*both, {200, 100, 50, 0}, {9})[0], 255);  // P = A
    EXPECT_EQ(Run(*both, {0, 0, 0, 0}, {9})[0], 0);         // P = B
    EXPECT_EQ(Run(*both, {100, 50, 25, 0}, {9})[0], 128);   // the midpoint: v = 32767
    EXPECT_EQ(Run(*both, {255, 255, 255, 0}, {9})[0], 255); // beyond K
}

// The two-list operators against a plain reading of their definition, pair by pair in list
// order: many colours on each side (runs of lanes and the rest), with and without the areas'
// local colours, opacity and decontaminated colour, for 1, 3 and 4 channels.
struct TReference {
    // The expected opacity.
    uint8_t n;
    // The expected decontaminated colour; it stays the pixel colour when the opacity is 0.
    std::array<uint8_t, 4> colour;
};

// Keep j and drop i give segment B → A; t = (P − B) / L × 65536 places the pixel along it.
// keepScores keeps each keep's lowest t and dropScores each drop's highest, and the opacity comes
// from v and the band.
TReference ReferenceTwoList(int channels, const Colour& p, const std::vector<Colour>& keeps,
                            const std::vector<Colour>& drops, int32_t t0, int32_t t1,
                            uint32_t factor) {
    // Keep scores start at the top (65536) and only fall; drop scores start at 0 and only rise.
    std::vector<int32_t> keepScores(keeps.size(), 65536), dropScores(drops.size(), 0);
    int64_t T[4] = {0, 0, 0, 0}, W = 0;
    for (size_t i = 0; i < drops.size(); ++i) {
        int64_t S[4] = {0, 0, 0, 0}, N = 0;
        for (size_t j = 0; j < keeps.size(); ++j) {
            int32_t d[4] = {0, 0, 0, 0}, B = 0, A = 0, P = 0;
            uint32_t L = 0;
            for (int c = 0; c < channels; ++c) {
                d[c] = keeps[j][c] - drops[i][c];
                B += drops[i][c] * d[c];
                A += keeps[j][c] * d[c];
                P += p[c] * d[c];
                L += uint32_t(d[c] * d[c]);
            }
            // When the keep and drop colours are equal, L is 0 and so are P, B and A; the P <= B
            // branch then counts the pair for the drop side.
            const uint32_t inv = L ? 0xFFFFFFFFu / L : 0;
            int32_t t;
            if (P <= B) {
                keepScores[j] = 0;
                t = 0;
            } else if (P >= A) {
                dropScores[i] = 65536;
                t = 65536;
            } else {
                // 0 ≤ P − B < L here, so the product stays below 0xFFFFFFFF and t below 65536.
                t = int32_t((uint32_t(P - B) * inv) >> 16);
                dropScores[i] = std::max(dropScores[i], t);
                keepScores[j] = std::min(keepScores[j], t);
            }
            for (int c = 0; c < channels; ++c)
                S[c] += int64_t(t + 1) * d[c];
            N += t + 1;
        }
        // A drop the pixel has passed least counts most: w runs from 1 (score 65536) to 65537
        // (score 0).
        const int64_t w = 65537 - dropScores[i];
        for (int c = 0; c < channels; ++c)
            T[c] += (S[c] / N) * w;
        W += w;
    }
    // v is the drop side's weakest score; below half (32768), the keep side's strongest score
    // decides instead.
    int32_t v = std::min(65536, *std::min_element(dropScores.begin(), dropScores.end()));
    if (v < 32768)
        v = std::max(0, *std::max_element(keepScores.begin(), keepScores.end()));
    // The same band as OpacityOf: 0 up to t0, 255 from t1, and the rounded fixed-point ramp
    // between them.
    const uint8_t n = v <= t0   ? 0
                      : v >= t1 ? 255
                                : uint8_t((uint32_t(v - t0) * factor + 0x800000u) >> 24);
    TReference r{n, p};
    if (n != 0)
        for (int c = 0; c < channels; ++c)
            r.colour[size_t(c)] = uint8_t(
                std::clamp(p[c] + int32_t((int32_t(T[c] / W) * (65536 - v)) >> 16), 0, 255));
    return r;
}

class TwoListDefinitionTest : public OperatorTest, public ::testing::WithParamInterface<int32_t> {
protected:
    TwoListDefinitionTest() : OperatorTest(GetParam()) {}
};

// Each image mode runs the operator against ReferenceTwoList, with the operator's own T0, T1 and
// Factor, so only the pair logic is checked.
TEST_P(TwoListDefinitionTest, OperatorsMatchTheirDefinition) {
    const int channels = Channels();
    // Fixed seeds keep the colours and pixels the same on every run.
    std::mt19937 random(11);
    auto byte = [&] { return uint8_t(random() & 0xFF); };
    // Only the image's channels count; the rest of a colour is zero.
    auto colourOf = [&](Colour c) {
        for (int k = channels; k < 4; ++k)
            c[size_t(k)] = 0;
        return c;
    };
    auto image = ColourImage([](int32_t v, int32_t h) {
        return Colour{uint8_t(v * 2), uint8_t(h), uint8_t(255 - v), uint8_t(v + h)};
    });
    const struct {
        size_t keeps, drops;
        bool areas;
    } cases[] = {{1, 1, false}, {5, 3, false}, {9, 13, false}, {2, 6, true}, {7, 1, true}};
    for (const auto& c : cases) {
        // Each case starts from empty lists and unmarked areas.
        ResetKeepDropAreas();
        KeepList().Clear();
        DropList().Clear();
        std::vector<Colour> keeps, drops;
        for (size_t i = 0; i < c.keeps; ++i) {
            keeps.push_back(colourOf({byte(), byte(), byte(), byte()}));
            AddColour(KeepList(), keeps.back());
        }
        for (size_t i = 0; i < c.drops; ++i) {
            drops.push_back(colourOf({byte(), byte(), byte(), byte()}));
            AddColour(DropList(), drops.back());
        }
        if (c.areas) { // marks in the top-left tile only; the test pixels lie outside them
            enginetest::Paint(KeepArea(), *image, {5, 5, 20, 30},
                              [](int32_t, int32_t) { return true; });
            enginetest::Paint(DropArea(), *image, {40, 3, 60, 12},
                              [](int32_t, int32_t) { return true; });
        }
        // With decontamination (colour and opacity), then the plain operator (opacity).
        for (const bool deco : {true, false}) {
            // Seeded from the case, so the decontaminating and plain passes see the same samples.
            std::mt19937 pixels(unsigned(c.keeps * 100 + c.drops));
            auto next = [&] { return uint8_t(pixels() & 0xFF); };
            DecontaminateParameter().SetValue(deco);
            auto out = Output(deco);
            TKeepDropScope scope(*out, *image, EditMode::Dual, true);
            auto& op = dynamic_cast<TKeepAndDropPresentOp&>(scope.Op());
            ASSERT_EQ(deco, dynamic_cast<TKeepAndDropPresentDecontaminateOp*>(&op) != nullptr);
            // Every pixel twice: the second time a pixel without local colours comes from the
            // operator's colour cache, which must give the same answer (and 300 colours in its
            // slots collide now and then).
            std::vector<std::pair<VPoint, Colour>> samples;
            for (int k = 0; k < 300; ++k) {
                // The first coordinate runs from 64 to 143, below the first row of tiles, and the
                // second from 0 to 199.
                const VPoint at{64 + int32_t(pixels() % 80), int32_t(pixels() % 200)};
                samples.push_back({at, colourOf({next(), next(), next(), next()})});
            }
            for (int k = 0; k < 600; ++k) {
                const auto& [at, p] = samples[size_t(k % 300)];
                std::vector<Colour> keepColours = keeps, dropColours = drops;
                if (c.areas) {
                    // The local colours belong to the tile of the pixel; they go in front of the
                    // list colours, as the operator pairs them first.
                    const XRect tile = TTileGrid(Bounds(), {64, 64}).TileRectAt(at);
                    const auto keepLocals = KeepArea().LocalColours(tile, {64, 64});
                    const auto dropLocals = DropArea().LocalColours(tile, {64, 64});
                    Colour keepLocal{}, dropLocal{};
                    std::copy_n(keepLocals->CursorAt(at).pixel, channels, keepLocal.begin());
                    std::copy_n(dropLocals->CursorAt(at).pixel, channels, dropLocal.begin());
                    keepColours.insert(keepColours.begin(), keepLocal);
                    dropColours.insert(dropColours.begin(), dropLocal);
                }
                const TReference expected = ReferenceTwoList(channels, p, keepColours, dropColours,
                                                             op.T0(), op.T1(), op.Factor());
                // One opacity byte alone, or, when decontaminating, the channels' colour bytes
                // followed by the opacity.
                std::vector<uint8_t> want{expected.n};
                if (deco) {
                    want.assign(expected.colour.begin(), expected.colour.begin() + channels);
                    want.push_back(expected.n);
                }
                // The old bytes are zero; in dual mode they do not appear in the result.
                ASSERT_EQ(Run(op, p, std::vector<uint8_t>(want.size(), 0), at), want)
                    << c.keeps << " x " << c.drops << (c.areas ? " with areas" : "")
                    << (deco ? ", decontaminating" : "") << ", pixel " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(GrayRGBAndCMYK, TwoListDefinitionTest,
                         ::testing::Values(host::modeGrayScale, host::modeRGBColor,
                                           host::modeCMYKColor));

TEST_F(OperatorTest, KeepColourEqualToDropColourCountsAsDropSide) {
    AddColour(KeepList(), {40, 40, 40, 0});
    AddColour(DropList(), {40, 40, 40, 0});
    // Equal colours give L = 0, so every pixel counts for the drop side, near or far.
    EXPECT_EQ(Opacity({40, 40, 40, 0}, 99, EditMode::Dual), 0);
    EXPECT_EQ(Opacity({250, 0, 0, 0}, 99, EditMode::Dual), 0);
}

TEST_F(OperatorTest, EqualThresholdAndTransitionIsAHardStep) {
    ThresholdParameter().SetHigh(128);
    ThresholdParameter().SetLow(128);
    AddColour(KeepList(), {255, 255, 255, 0});
    AddColour(DropList(), {0, 0, 0, 0});
    auto out = Output(false);
    auto colour = SourceColours();
    TKeepDropScope scope(*out, *colour, EditMode::Dual, false);
    auto& both = dynamic_cast<TKeepAndDropPresentOp&>(scope.Op());
    // (255 − 128) / 255 × 65536 + 0.5 = 32639.998: both ends are 32639, and the band becomes
    // the single step between 32639 and 32640.
    EXPECT_EQ(both.T0(), 32639);
    EXPECT_EQ(both.T1(), 32640);
    EXPECT_EQ(both.OpacityOf(32639), 0);
    EXPECT_EQ(both.OpacityOf(32640), 255);
    // Grey 127 gives t about 127 / 255 × 65536 ≈ 32639, at T0; grey 128 gives about 32896, past
    // T1.
    EXPECT_EQ(Run(both, {127, 127, 127, 0}, {50})[0], 0);
    EXPECT_EQ(Run(both, {128, 128, 128, 0}, {50})[0], 255);
}

TEST_F(OperatorTest, NoColoursMeasureAgainstTheClickedColour) {
    // One sample of grey 100: range [100, 101), so both margins are 10. Defaults 32 / 224.
    const uint8_t grey[4] = {100, 100, 100, 0};
    ClickedColourSample().AddSample(grey);
    const struct {
        uint8_t value;
        uint8_t erase;   // old 255, erase mode
        uint8_t restore; // old 0, restore mode
    } cases[] = {
        {100, 0, 255},  // near
        {60, 53, 203},  // below the inner interval
        {150, 70, 186}, // above it
        {230, 255, 0},  // far
    };
    // The same pixel runs twice: erasing from full opacity and restoring from none.
    for (const auto& c : cases) {
        const Colour p{c.value, c.value, c.value, 0};
        EXPECT_EQ(Opacity(p, 255, EditMode::Erase), c.erase) << int(c.value);
        EXPECT_EQ(Opacity(p, 0, EditMode::Restore), c.restore) << int(c.value);
    }
    // One channel far away decides for the whole pixel.
    EXPECT_EQ(Opacity({100, 100, 230, 0}, 255, EditMode::Erase), 255);
}

TEST_F(OperatorTest, TheClickedColoursRangeWidensItsIntervals) {
    // Samples 80 and 131 in the first channel: mean 105, range [80, 132), margins 25 and 27
    // (the other channels keep margins of 10). Erase: inner [65.91, 147.09), outer [0,
    // 237.44); restore: inner [65.44, 147.56), outer [0, 237.91).
    const uint8_t low[4] = {80, 100, 100, 0};
    const uint8_t high[4] = {131, 100, 100, 0};
    ClickedColourSample().AddSample(low);
    ClickedColourSample().AddSample(high);
    const struct {
        uint8_t value;
        uint8_t erase;   // old 255, erase mode
        uint8_t restore; // old 0, restore mode
    } cases[] = {
        {60, 23, 234},   {70, 0, 255},  {140, 0, 255}, {150, 8, 248},
        {200, 149, 107}, {240, 255, 0}, {20, 178, 78},
    };
    for (const auto& c : cases) {
        const Colour p{c.value, 100, 100, 0};
        EXPECT_EQ(Opacity(p, 255, EditMode::Erase), c.erase) << int(c.value);
        EXPECT_EQ(Opacity(p, 0, EditMode::Restore), c.restore) << int(c.value);
    }
    // A channel sampled once keeps the narrow margins: 85 is near, 75 in the transition.
    EXPECT_EQ(Opacity({105, 85, 100, 0}, 255, EditMode::Erase), 0);
    EXPECT_GT(Opacity({105, 75, 100, 0}, 255, EditMode::Erase), 0);
}

TEST_F(OperatorTest, DecontaminationMovesEdgeColoursTowardKeep) {
    // Decontamination needs both lists, a colour output and a writable scope.
    DecontaminateParameter().SetValue(1);
    AddColour(KeepList(), {200, 200, 200, 0});
    AddColour(DropList(), {0, 0, 255, 0});
    auto out = Output(true);
    auto colour = SourceColours();
    TKeepDropScope scope(*out, *colour, EditMode::Dual, true);
    ASSERT_NE(dynamic_cast<TKeepAndDropPresentDecontaminateOp*>(&scope.Op()), nullptr);
    // In dual mode the old colour and opacity do not appear in the result.
    const std::vector<uint8_t> old{1, 2, 3, 40};
    EXPECT_EQ(Run(scope.Op(), {200, 200, 200, 0}, old), (std::vector<uint8_t>{200, 200, 200, 255}));
    // At opacity 0 the colour bytes are the pixel's own.
    EXPECT_EQ(Run(scope.Op(), {0, 0, 255, 0}, old), (std::vector<uint8_t>{0, 0, 255, 0}));
    // Near the middle (v = 32746): half opaque, and the colour pushed back onto K.
    EXPECT_EQ(Run(scope.Op(), {100, 100, 228, 0}, old), (std::vector<uint8_t>{200, 200, 200, 128}));
}

TEST_F(OperatorTest, ColourRestoreFollowsTheRiseOfOpacity) {
    AddColour(KeepList(), {200, 100, 50, 0});
    AddColour(DropList(), {0, 0, 0, 0});
    auto out = Output(true);
    auto colour = SourceColours();
    // The colour already in the output; a is its old opacity and b the operator's new one.
    const std::vector<uint8_t> stored{10, 20, 30};
    const struct {
        EditMode mode;
        Colour source;
        uint8_t a;
        std::vector<uint8_t> expected;
    } cases[] = {
        {EditMode::Dual, {200, 100, 50, 0}, 0, {200, 100, 50, 255}}, // a 0, b 255: source
        {EditMode::Restore, {0, 0, 0, 0}, 100, {10, 20, 30, 100}},   // b = a: stored colour
        {EditMode::Dual, {100, 50, 25, 0}, 0, {55, 35, 27, 128}},    // b 128: about half way
    };
    for (const auto& c : cases) {
        TKeepDropScope scope(*out, *colour, c.mode, true);
        ASSERT_NE(dynamic_cast<TRestoreColourOp<TKeepAndDropPresentOp>*>(&scope.Op()), nullptr);
        std::vector<uint8_t> old = stored;
        old.push_back(c.a);
        EXPECT_EQ(Run(scope.Op(), c.source, old), c.expected) << int(c.a);
    }
}

TEST_F(OperatorTest, ScopeChoosesTheOperator) {
    const struct {
        bool keep, drop, deco, writable, colourOutput;
        EditMode mode;
        const std::type_info& type;
    } cases[] = {
        {false, false, false, true, false, EditMode::Erase, typeid(TNonePresentOp)},
        {false, false, false, true, true, EditMode::Erase,
         typeid(TRestoreColourOp<TNonePresentOp>)},
        {true, false, true, true, false, EditMode::Erase, typeid(TKeepPresentOp)},
        {true, false, true, true, true, EditMode::Dual, typeid(TRestoreColourOp<TKeepPresentOp>)},
        {false, true, false, true, false, EditMode::Restore, typeid(TDropPresentOp)},
        {false, true, false, true, true, EditMode::Restore,
         typeid(TRestoreColourOp<TDropPresentOp>)},
        {true, true, false, true, false, EditMode::Dual, typeid(TKeepAndDropPresentOp)},
        {true, true, false, true, true, EditMode::Dual,
         typeid(TRestoreColourOp<TKeepAndDropPresentOp>)},
        {true, true, true, true, true, EditMode::Erase, typeid(TKeepAndDropPresentDecontaminateOp)},
        {true, true, true, true, true, EditMode::Dual, typeid(TKeepAndDropPresentDecontaminateOp)},
        // Never in restore mode, never without a writable colour output, never into an
        // opacity-only output.
        {true, true, true, true, true, EditMode::Restore,
         typeid(TRestoreColourOp<TKeepAndDropPresentOp>)},
        {true, true, true, false, true, EditMode::Erase,
         typeid(TRestoreColourOp<TKeepAndDropPresentOp>)},
        {true, true, true, true, false, EditMode::Erase, typeid(TKeepAndDropPresentOp)},
    };
    auto colour = SourceColours();
    // Lists and the decontaminate parameter are set again for each row, before its scope opens.
    for (const auto& c : cases) {
        KeepList().Clear();
        DropList().Clear();
        if (c.keep)
            AddColour(KeepList(), {9, 9, 9, 0});
        if (c.drop)
            AddColour(DropList(), {99, 99, 99, 0});
        DecontaminateParameter().SetValue(c.deco);
        auto out = Output(c.colourOutput);
        TKeepDropScope scope(*out, *colour, c.mode, c.writable);
        EXPECT_EQ(typeid(scope.Op()), c.type) << &c - cases;
        // One opacity byte, or RGB's three colour bytes plus the opacity.
        EXPECT_EQ(scope.Op().OutputBytesPerPixel(), c.colourOutput ? 4 : 1);
    }
}

TEST_F(OperatorTest, DisabledSetsAndEmptyEntriesAreNotPresent) {
    AddColour(KeepList(), {9, 9, 9, 0});
    KeepList().EnableSet(0, false);
    // Neither a disabled set's colours nor an empty entry counts as present.
    DropList().StartNewColour(); // an empty entry
    EXPECT_FALSE(TKeepDropScope::KeepPresent());
    EXPECT_FALSE(TKeepDropScope::DropPresent());
    auto out = Output(false);
    auto colour = SourceColours();
    TKeepDropScope scope(*out, *colour, EditMode::Erase, false);
    EXPECT_EQ(typeid(scope.Op()), typeid(TNonePresentOp));
}

TEST_F(OperatorTest, EraseNeverRaisesAndRestoreNeverLowers) {
    std::mt19937 random(8);
    auto byte = [&] { return uint8_t(random() & 0xFF); };
    auto colour = SourceColours();
    // Configurations 0 to 4: no lists, keep only, drop only, both, and both with decontamination.
    for (int config = 0; config < 5; ++config) {
        KeepList().Clear();
        DropList().Clear();
        const bool keep = config == 1 || config >= 3;
        const bool drop = config == 2 || config >= 3;
        for (int i = 0; i < 3; ++i) {
            if (keep)
                AddColour(KeepList(), {byte(), byte(), byte(), 0});
            if (drop)
                AddColour(DropList(), {byte(), byte(), byte(), 0});
        }
        DecontaminateParameter().SetValue(config == 4);
        const uint8_t sample[4] = {byte(), byte(), byte(), 0};
        // The clicked colour decides only when both lists are empty.
        ClickedColourSample() = TKeepDropColour::FromPixel(sample);
        auto out = Output(true);
        for (EditMode mode : {EditMode::Erase, EditMode::Restore}) {
            TKeepDropScope scope(*out, *colour, mode, true);
            for (int i = 0; i < 2000; ++i) {
                const Colour p{byte(), byte(), byte(), 0};
                const std::vector<uint8_t> old{byte(), byte(), byte(), byte()};
                // Index 3 is the opacity in the four-byte RGB output.
                const uint8_t n = Run(scope.Op(), p, old)[3];
                if (mode == EditMode::Erase)
                    ASSERT_LE(n, old[3]) << "config " << config;
                else
                    ASSERT_GE(n, old[3]) << "config " << config;
            }
        }
    }
}

// An inner scope takes the outermost operator as it is, with its own mode and with list changes
// made after the outer scope opened.
TEST_F(OperatorTest, NestedScopesShareTheOperatorOfTheOutermost) {
    auto out = Output(false);
    auto colour = SourceColours();
    EXPECT_EQ(TKeepDropScope::Current(), nullptr);
    {
        TKeepDropScope outer(*out, *colour, EditMode::Erase, false);
        TKeepDropImp* op = &outer.Op();
        AddColour(KeepList(), {1, 2, 3, 0}); // too late for this scope
        {
            TKeepDropScope inner(*out, *colour, EditMode::Restore, false);
            EXPECT_EQ(&inner.Op(), op);
            EXPECT_EQ(TKeepDropScope::Depth(), 2);
            EXPECT_EQ(typeid(inner.Op()), typeid(TNonePresentOp));
            EXPECT_EQ(inner.Op().Mode(), EditMode::Erase);
        }
        EXPECT_EQ(TKeepDropScope::Current(), op);
        auto colourOut = Output(true);
        // An inner scope over an output of another layout throws, and the depth is back to 1
        // afterwards.
        EXPECT_THROW(TKeepDropScope(*colourOut, *colour, EditMode::Erase, false), std::logic_error);
        EXPECT_EQ(TKeepDropScope::Depth(), 1);
    }
    EXPECT_EQ(TKeepDropScope::Current(), nullptr);
    TKeepDropScope next(*out, *colour, EditMode::Erase, false);
    // The keep colour added inside the outer scope counts now that a new outermost scope chooses.
    EXPECT_EQ(typeid(next.Op()), typeid(TKeepPresentOp));
}

TEST_F(OperatorTest, OutputsOtherThanOpacityOrColourAndOpacityAreRefused) {
    auto colour = SourceColours();
    TBufferImage twoBytes(IImageMode(mode::Grayscale, 2), Bounds(), {64, 64});
    // Two bytes per pixel is neither an opacity nor a colour-and-opacity output.
    EXPECT_THROW(TKeepDropScope(twoBytes, *colour, EditMode::Erase, false), std::invalid_argument);
    // A refused scope leaves no scope open.
    EXPECT_EQ(TKeepDropScope::Depth(), 0);
}

} // namespace
