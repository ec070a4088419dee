// The per-pixel rules of a draw: the exact /255, the composite with and without the layer
// below's transparency, the three-level Clear view and the channel subsets.

#include "render/tile_compose.h"
#include "render/tile_pixels.h"

#include "host/testing/test_host.h"
#include "hostapi/host_api.h"
#include "image/buffer_image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using tile_compose::Div255;

TPixelCursor Row(std::vector<uint8_t>& bytes, int32_t bytesPerPixel) {
    return TPixelCursor{bytes.data(), bytesPerPixel, int32_t(bytes.size())};
}

// x/255 is floor((x + 127) * 65793 / 2^24): 32-bit arithmetic must not overflow anywhere in
// the range, and the result is x/255 rounded, except that a sum x + 127 that is a whole
// multiple of 255 comes out one lower (65793 / 2^24 is a hair below 1/255).
TEST(TileCompose, Div255OverTheWholeRange) {
    for (uint32_t x = 0; x <= 255u * 255u; ++x) {
        const uint64_t exact = (uint64_t(x) + 127u) * 65793u >> 24;
        ASSERT_EQ(Div255(x), exact) << x;
        const uint32_t rounded = (x + 127) / 255;
        ASSERT_EQ(Div255(x), (x + 127) % 255 == 0 && x >= 128 ? rounded - 1 : rounded) << x;
    }
    EXPECT_EQ(Div255(255u * 255u), 255);
}

TEST(TileCompose, ClearKeepsOnlyTheEndsAndMakesEverythingElse128) {
    std::vector<uint8_t> mask = {0, 1, 127, 128, 200, 254, 255};
    tile_compose::ClearLevels(Row(mask, 1), {1, 7});
    EXPECT_EQ(mask, (std::vector<uint8_t>{0, 128, 128, 128, 128, 128, 255}));
}

TEST(TileCompose, CompositeOverAnOpaqueLayer) {
    // Picture (c), mask (a), background (b): c*a + b*(255 - a), /255 rounded.
    std::vector<uint8_t> picture = {200, 10, 90, 200, 10, 90, 200, 10, 90};
    std::vector<uint8_t> mask = {255, 0, 100};
    std::vector<uint8_t> below = {0, 250, 40, 0, 250, 40, 0, 250, 40};
    tile_compose::CompositeOpaque(Row(picture, 3), Row(mask, 1), Row(below, 3), 0, {1, 3});
    EXPECT_EQ(picture, (std::vector<uint8_t>{200, 10, 90, 0, 250, 40,
                                             // (200*100 + 0*155)/255 = 78.4; (10*100 +
                                             // 250*155)/255 = 155.9; (90*100 + 40*155)/255 =
                                             // 59.6
                                             78, 156, 60}));
}

TEST(TileCompose, OneChannelPictureTakesItsOwnChannelOfTheLayerBelow) {
    std::vector<uint8_t> picture = {100};
    std::vector<uint8_t> mask = {0};
    std::vector<uint8_t> below = {1, 2, 3};
    tile_compose::CompositeOpaque(Row(picture, 1), Row(mask, 1), Row(below, 3), 2, {1, 1});
    EXPECT_EQ(picture[0], 3);
}

TEST(TileCompose, CompositeOverATransparentLayer) {
    struct Case {
        uint8_t c, a, b, t;
        uint8_t shown, coverage;
    };
    const Case cases[] = {
        {77, 0, 200, 0, 77, 0},         // both transparent: colour kept, hidden
        {77, 0, 200, 255, 200, 255},    // only the layer below: its colour
        {77, 255, 200, 0, 77, 255},     // only the picture
        {77, 255, 200, 128, 77, 255},   // an opaque picture covers whatever is below
        {100, 128, 200, 128, 133, 192}, // u = (255*128 + 128*127)/255 = 191.7 -> 192;
                                        // (128*100 + 64*200 + 96) / 192 = 133.8 -> 133
        {0, 1, 255, 1, 128, 2},         // u = (255 + 254)/255 = 2.0; (0 + 255 + 1)/2 = 128
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> picture = {k.c}, mask = {k.a}, below = {k.b}, t = {k.t};
        tile_compose::CompositeOverTransparent(Row(picture, 1), Row(mask, 1), Row(below, 1),
                                               Row(t, 1), 0, {1, 1});
        EXPECT_EQ(picture[0], k.shown) << int(k.c) << " " << int(k.a) << " " << int(k.t);
        EXPECT_EQ(mask[0], k.coverage) << int(k.c) << " " << int(k.a) << " " << int(k.t);
    }
}

TEST(TileCompose, ChannelSubsetsShowNoInkInTheMissingChannels) {
    struct Case {
        int32_t mode;
        int32_t chan;
        std::vector<uint8_t> expected;
    };
    const std::vector<uint8_t> pixel = {10, 20, 30, 40};
    const Case cases[] = {
        {host::modeRGBColor, 0, {0, 0, 0, 40}},
        {host::modeRGBColor, 2 | 8, {10, 0, 30, 40}},
        {host::modeRGBColor, 16, {0, 0, 0, 40}}, // no fourth channel to show
        {host::modeCMYKColor, 4 | 16, {255, 20, 255, 40}},
        {host::modeCMYKColor, 0, {255, 255, 255, 255}},
        {host::modeLabColor, 2, {10, 128, 128, 40}},
        {host::modeGrayScale, 0, {10, 20, 30, 40}},
        {host::modeDuotone, 0, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> p = pixel;
        tile_compose::ApplyChannelSubset(Row(p, 4), c.mode, c.chan, {1, 1});
        EXPECT_EQ(p, c.expected) << c.mode << " " << c.chan;
    }
}

// The quick-mask overlay is read with padding 0: beyond its image everything is tinted.
TEST(TilePixels, OverlayDataBeyondTheImageIsPadded) {
    hostapp::Document document = hostapp::MakeDocument(host::modeGrayScale, 4, 4);
    hostapp::ScopedHostServices services(document); // the buffer image's tile memory
    TBufferImage image(IImageMode(host::modeGrayScale), VRect{0, 0, 4, 4}, {16, 16});
    std::vector<uint8_t> ones(16, 200);
    image.Write(VRect{0, 0, 4, 4}, TPixelCursor{ones.data(), 1, 4}, pad::Strict);
    std::vector<uint8_t> data;
    ReadOverlayData(image, XRect(2, 2, 6, 6), 0, data);
    ASSERT_EQ(data.size(), 16u);
    EXPECT_EQ(data, (std::vector<uint8_t>{200, 200, 0, 0, 200, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // A tile wholly outside is all padding.
    ReadOverlayData(image, XRect(10, 10, 12, 12), 0, data);
    EXPECT_EQ(data, std::vector<uint8_t>(4, 0));
    // A tile inside the image is its lock; beyond it, the padded copy.
    const TTilePixels inside(image, XRect(0, 0, 2, 2), 0);
    EXPECT_EQ(inside.Cursor()[0], 200);
    const TTilePixels beyond(image, XRect(3, 3, 5, 5), 7);
    EXPECT_EQ(beyond.Cursor().At(0, 0)[0], 200);
    EXPECT_EQ(beyond.Cursor().At(1, 1)[0], 7);
}

} // namespace
