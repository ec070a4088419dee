// The arithmetic behind the palettes' controls: the two-thumb slider and the swatch rows.

#include "ui/band_slider_geometry.h"
#include "ui/swatch_layout.h"

#include <gtest/gtest.h>

namespace {

// A 0..255 track over pixels 10..265: one value per pixel.
constexpr TSliderTrack kTrack{10, 265, 0, 255};
// A 4..40 track over 100 pixels: values are coarser than pixels.
constexpr TSliderTrack kCoarse{0, 100, 4, 40};

TEST(BandSliderGeometry, PixelsAndValuesRoundTripAndClamp) {
    EXPECT_EQ(SliderPixel(kTrack, 0), 10);
    EXPECT_EQ(SliderPixel(kTrack, 255), 265);
    EXPECT_EQ(SliderPixel(kTrack, 300), 265);
    EXPECT_EQ(SliderValue(kTrack, 0), 0);
    EXPECT_EQ(SliderValue(kTrack, 500), 255);
    for (int v = 4; v <= 40; ++v)
        EXPECT_EQ(SliderValue(kCoarse, SliderPixel(kCoarse, v)), v) << v;
    EXPECT_EQ(SliderValue(kCoarse, 51), 22); // 4 + 51 * 36 / 100 = 22.36
    // A degenerate range or track never divides by zero.
    EXPECT_EQ(SliderPixel({0, 100, 5, 5}, 5), 0);
    EXPECT_EQ(SliderValue({7, 7, 0, 10}, 50), 0);
}

TEST(BandSliderGeometry, PressPicksThumbBandOrNearerThumb) {
    struct Case {
        int32_t low, high, x;
        TBandPart part;
    } const cases[] = {
        {32, 224, 42, TBandPart::Low},   // on the low thumb
        {32, 224, 236, TBandPart::High}, // within grab of the high thumb
        {32, 224, 130, TBandPart::Band}, // between them
        {32, 224, 12, TBandPart::Low},   // left of both: the low thumb jumps
        {32, 224, 260, TBandPart::High}, // right of both
        {100, 104, 111, TBandPart::Low}, // both within grab: the nearer wins
        {100, 104, 115, TBandPart::High},
        {100, 100, 109, TBandPart::Low}, // on top of each other: the side decides
        {100, 100, 111, TBandPart::High},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitBand(kTrack, c.low, c.high, c.x, 5), c.part)
            << c.low << ".." << c.high << " at " << c.x;
}

TEST(BandSliderGeometry, DragsStopAtTheOtherThumbAndTheEnds) {
    const TBandDrag low{TBandPart::Low, 32, 32, 224};
    EXPECT_EQ(DragBand(kTrack, low, 10 + 50), (TBand{50, 224}));
    EXPECT_EQ(DragBand(kTrack, low, 10 + 250), (TBand{224, 224}));
    const TBandDrag high{TBandPart::High, 224, 32, 224};
    EXPECT_EQ(DragBand(kTrack, high, 0), (TBand{32, 32}));
    // The band keeps its width of 192 and stops at either end.
    const TBandDrag band{TBandPart::Band, 100, 32, 224};
    EXPECT_EQ(DragBand(kTrack, band, 10 + 120), (TBand{52, 244}));
    EXPECT_EQ(DragBand(kTrack, band, 10 + 255), (TBand{63, 255}));
    EXPECT_EQ(DragBand(kTrack, band, 0), (TBand{0, 192}));
}

// A view 100 wide with margin 4 and 20-pixel swatches 4 apart: (100 - 8 + 4) / 24 = 4 columns.
constexpr TSwatchMetrics kMetrics{100, 4, 16, 12, 20, 4, 8};

TEST(SwatchLayout, SetsStackAndSwatchesWrapIntoRows) {
    const TSwatchLayout layout = LayoutSwatches({5, 0, 4}, kMetrics);
    ASSERT_EQ(layout.sets.size(), 3u);
    EXPECT_EQ(layout.columns, 4);
    const TSwatchSetBox& first = layout.sets[0];
    EXPECT_EQ(first.header, (VRect{4, 4, 20, 96}));
    EXPECT_EQ(first.check, (VRect{6, 4, 18, 16}));
    EXPECT_EQ(first.swatches[3], (VRect{20, 76, 40, 96}));
    EXPECT_EQ(first.swatches[4], (VRect{44, 4, 64, 24})); // wrapped to the second row
    EXPECT_EQ(first.body, (VRect{20, 4, 64, 96}));
    // A set without colours keeps one row for its next colour.
    EXPECT_TRUE(layout.sets[1].swatches.empty());
    EXPECT_EQ(layout.sets[1].body, (VRect{88, 4, 108, 96}));
    EXPECT_EQ(layout.sets[2].header.top, 116);
    EXPECT_EQ(layout.height, 116 + 16 + 20 + 4);
    // Narrower than one swatch still gives one column.
    EXPECT_EQ(LayoutSwatches({3}, {10, 4, 16, 12, 20, 4, 8}).columns, 1);
}

TEST(SwatchLayout, HitsFindBoxesSwatchesAndDropPositions) {
    const TSwatchLayout layout = LayoutSwatches({5, 0}, kMetrics);
    struct Case {
        VPoint p;
        TSwatchHit::Kind kind;
        size_t set, colour;
    } const cases[] = {
        {{10, 8}, TSwatchHit::Check, 0, 0},   {{10, 50}, TSwatchHit::Header, 0, 0},
        {{30, 30}, TSwatchHit::Swatch, 0, 1}, {{50, 10}, TSwatchHit::Swatch, 0, 4},
        {{30, 26}, TSwatchHit::Body, 0, 1},  // in the gap right of swatch 0
        {{42, 70}, TSwatchHit::Body, 0, 3},  // the gap below the first row, right half
        {{50, 80}, TSwatchHit::Body, 0, 5},  // the empty end of the last row
        {{95, 50}, TSwatchHit::Body, 1, 0},  // the empty set's place
        {{70, 50}, TSwatchHit::None, 0, 0},  // between the sets
        {{200, 50}, TSwatchHit::None, 0, 0}, // below everything
    };
    for (const Case& c : cases) {
        const TSwatchHit hit = HitSwatch(layout, c.p);
        EXPECT_EQ(hit.kind, c.kind) << c.p.v << "," << c.p.h;
        if (c.kind != TSwatchHit::None) {
            EXPECT_EQ(hit.set, c.set) << c.p.v << "," << c.p.h;
            EXPECT_EQ(hit.colour, c.colour) << c.p.v << "," << c.p.h;
        }
    }
}

} // namespace
