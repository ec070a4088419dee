// Display pixels: a known pixel map, display masks and overlays composed onto the host's
// screen over its checkerboard.

#include "host/model/colour.h"
#include "host/services/display.h"
#include "host/testing/test_host.h"
#include "hostapi/host_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;

// Reads the first three bytes of a screen pixel; each pixel is four bytes wide, and the fourth
// byte is never compared.
Rgb At(const hostapp::Framebuffer& screen, int32_t row, int32_t column) {
    const uint8_t* p = screen.Pixel(row, column);
    return Rgb{p[0], p[1], p[2]};
}

// A 2 x 2 RGB map: red, green / blue, white.
struct Map {
    // Two rows of two interleaved RGB pixels. That gives rowBytes 6 (two pixels of three bytes),
    // colBytes 3 and planeBytes 1, as set in the constructor.
    uint8_t pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    PSPixelMap map{};
    Map() {
        map.version = 2;
        map.bounds = VRect{0, 0, 2, 2};
        map.imageMode = host::modeRGBColor;
        map.rowBytes = 6;
        map.colBytes = 3;
        map.planeBytes = 1;
        map.baseAddr = pixels;
    }
};

// The composition pixel by pixel, straight from its definition in display.h: the row-wise
// composer must match it byte for byte.
void ReferenceCompose(const PSPixelMap& map, const VRect& area, int32_t row, int32_t column,
                      hostapp::Framebuffer& screen) {
    // Blends a toward b by t/255 with rounding: 65793 is about 2^24/255, so the shift divides by
    // 255. Example: a=255, b=0, t=128 gives (32385+127)*65793>>24 = 127.
    auto mix = [](uint32_t a, uint32_t b, uint32_t t) {
        return uint8_t(((b * t + a * (255 - t) + 127) * 65793u) >> 24);
    };
    auto at = [](const void* data, int32_t rowBytes, int32_t colBytes, int32_t r, int32_t c) {
        return static_cast<const uint8_t*>(data)[int64_t(r) * rowBytes + int64_t(c) * colBytes];
    };
    // Only CMYK, RGB and Lab read more than one plane; gray, duotone and any other mode read a
    // single sample.
    const int planes = map.imageMode == host::modeCMYKColor ? 4
                       : map.imageMode == host::modeRGBColor || map.imageMode == host::modeLabColor
                           ? 3
                           : 1;
    for (int32_t v = area.top; v < area.bottom; ++v)
        for (int32_t h = area.left; h < area.right; ++h) {
            // The area's top-left corner lands on screen position (row, column). Screen positions
            // outside the framebuffer are skipped, which is how negative row or column clip.
            const int32_t fy = row + v - area.top, fx = column + h - area.left;
            if (fy < 0 || fy >= screen.height || fx < 0 || fx >= screen.width)
                continue;
            // The area is given in the map's own coordinates, so samples are indexed from
            // bounds.top/left. Example: bounds top 100 and area top 103 start at r = 3.
            const int32_t r = v - map.bounds.top, c = h - map.bounds.left;
            uint8_t samples[4] = {};
            // Plane p sits p*planeBytes past the pixel. planeBytes is 1 for interleaved samples or
            // a whole plane's size for planar ones.
            for (int p = 0; p < planes; ++p)
                samples[p] = static_cast<const uint8_t*>(
                    map.baseAddr)[int64_t(r) * map.rowBytes + int64_t(c) * map.colBytes +
                                  int64_t(p) * map.planeBytes];
            uint8_t rgb[3];
            ASSERT_TRUE(hostapp::PixelToRgb(map.imageMode, samples, rgb));
            // The mat undoes premultiplication against a matte of 0, 128 or 255. Alpha 0 leaves
            // the colour alone and avoids dividing by zero. Example: matte 128, x=64, a=128 gives
            // 128 + (-64*255/128) = 1.
            if (const PSPixelMask* mat = map.mat) {
                const int32_t a = at(mat->maskData, mat->rowBytes, mat->colBytes, r, c);
                const int32_t matte = mat->maskDescription == 1   ? 0
                                      : mat->maskDescription == 2 ? 128
                                                                  : 255;
                if (a > 0)
                    for (uint8_t& x : rgb)
                        x = uint8_t(std::clamp(matte + (int32_t(x) - matte) * 255 / a, 0, 255));
            }
            // Alpha is the rounded product of every mask in the chain. Example: 128 then 128 gives
            // 128, then (128*128+127)/255 = 64.
            uint32_t alpha = 255;
            for (const PSPixelMask* m = map.masks; m; m = m->next) {
                uint32_t x = at(m->maskData, m->rowBytes, m->colBytes, r, c);
                if (m->maskDescription == host::maskDescriptionInverted)
                    x = 255 - x;
                alpha = (alpha * x + 127) / 255;
            }
            // A partly transparent pixel shows the checkerboard under it. The checkerboard is
            // sampled at the screen position shifted by the map's mask phase.
            if (alpha < 255)
                for (uint8_t& x : rgb)
                    x = mix(hostapp::CheckerboardAt(fy + map.maskPhaseRow, fx + map.maskPhaseCol),
                            x, alpha);
            // Overlays apply in list order, so a later one tints over an earlier one. Low data
            // means a strong tint: data 0 at opacity 128 gives t = 128.
            for (const PSPixelOverlay* o = map.pixelOverlays; o; o = o->next) {
                uint32_t d = at(o->data, o->rowBytes, o->colBytes, r, c);
                if (o->overlayAlgorithm == host::overlayInvertedAlpha)
                    d = 255 - d;
                const uint32_t t = (uint32_t(o->opacity) * (255 - d) + 127) / 255;
                rgb[0] = mix(rgb[0], o->r, t);
                rgb[1] = mix(rgb[1], o->g, t);
                rgb[2] = mix(rgb[2], o->b, t);
            }
            // Only the three colour bytes are written; the fourth byte of the four-byte pixel
            // keeps whatever it held.
            uint8_t* out =
                screen.rgba.data() + (size_t(fy) * size_t(screen.width) + size_t(fx)) * 4;
            std::copy_n(rgb, 3, out);
        }
}

// Random bytes for maps, masks and overlays.
std::vector<uint8_t> Noise(size_t n, uint32_t seed) {
    // The generator is seeded, so each seed gives the same bytes. About a quarter of the bytes are
    // forced to 0 or 255 so that the alpha extremes are exercised.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = uint8_t(random() % 4 == 0 ? (random() % 2) * 255 : random());
    return bytes;
}

TEST(DisplayPixels, EveryModeMaskAndOverlayMatchesThePixelByPixelDefinition) {
    struct Case {
        const char* name;
        int32_t mode, colBytes, planeBytes; // interleaved (planeBytes 1) or planar
        int masks;                          // 0..2, the second inverted
        bool mat;
        int overlays; // 0..2, the second inverted
        int32_t row, column;
        bool grow;
    };
    // The "rgb planar" case steps planes by 40*30, one whole plane each. The pixel buffer of
    // kHeight*kWidth*4 bytes holds four planes or four bytes per column.
    const Case cases[] = {
        {"gray", host::modeGrayScale, 1, 1, 0, false, 0, 3, 5, true},
        {"duotone masked", host::modeDuotone, 2, 1, 1, false, 1, 0, 0, true},
        {"rgb interleaved", host::modeRGBColor, 3, 1, 1, false, 2, 9, 13, true},
        {"rgb padded", host::modeRGBColor, 4, 1, 2, false, 1, 0, 0, true},
        {"rgb planar", host::modeRGBColor, 1, 40 * 30, 2, false, 2, 1, 2, true},
        {"cmyk", host::modeCMYKColor, 4, 1, 1, false, 1, 2, 0, true},
        {"lab", host::modeLabColor, 3, 1, 1, false, 1, 0, 4, true},
        {"rgb with a mat", host::modeRGBColor, 3, 1, 1, true, 0, 0, 0, true},
        {"clipped on every side", host::modeRGBColor, 3, 1, 2, false, 2, -5, -7, false},
    };
    constexpr int32_t kHeight = 30, kWidth = 40;
    // Bounds start at (100, 200) so that map-relative indexing is tested. The area is a 24 x 38
    // rectangle strictly inside the 30 x 40 map.
    const VRect bounds{100, 200, 100 + kHeight, 200 + kWidth};
    const VRect area{103, 201, 127, 239};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> pixels = Noise(size_t(kHeight * kWidth * 4), 1);
        std::vector<std::vector<uint8_t>> data;
        for (uint32_t i = 0; i < 5; ++i)
            data.push_back(Noise(size_t(kHeight * kWidth * 2), 10 + i));
        PSPixelMap map{};
        map.version = 2;
        map.bounds = bounds;
        map.imageMode = k.mode;
        map.colBytes = k.colBytes;
        map.planeBytes = k.planeBytes;
        map.rowBytes = k.colBytes * kWidth;
        map.baseAddr = pixels.data();
        map.maskPhaseRow = 5;
        map.maskPhaseCol = 11;
        // The first mask reads every other byte (colBytes 2 with rowBytes kWidth*2). The second is
        // inverted and packed, so both stride layouts are covered.
        PSPixelMask masks[2] = {
            {nullptr, data[0].data(), kWidth * 2, 2, host::maskDescriptionSimple},
            {nullptr, data[1].data(), kWidth, 1, host::maskDescriptionInverted}};
        if (k.masks > 1)
            masks[0].next = &masks[1];
        map.masks = k.masks ? masks : nullptr;
        // Description 2 selects the matte of 128 in the reference composition.
        PSPixelMask mat{nullptr, data[2].data(), kWidth, 1, 2};
        map.mat = k.mat ? &mat : nullptr;
        PSPixelOverlay overlays[2] = {
            {nullptr, data[3].data(), kWidth, 1, 255, 40, 0, 200, host::overlayStandardAlpha},
            {nullptr, data[4].data(), kWidth * 2, 2, 0, 90, 255, 128, host::overlayInvertedAlpha}};
        if (k.overlays > 1)
            overlays[0].next = &overlays[1];
        map.pixelOverlays = k.overlays ? overlays : nullptr;

        hostapp::Framebuffer screen, expected;
        // The screen is fixed at 20 x 16. At row -5 and column -7, the 24 x 38 area spans rows
        // -5..18 and columns -7..30, so it is clipped on all four sides.
        if (!k.grow) {
            screen.Resize(20, 16);
            expected.Resize(20, 16);
        }
        ASSERT_EQ(hostapp::ComposeDisplayPixels(&map, &area, k.row, k.column, screen, k.grow), 0);
        // When growing, the composer sizes the screen itself. The expected framebuffer is then
        // given the same size before the reference draws into it.
        if (k.grow)
            expected.Resize(screen.width, screen.height);
        ReferenceCompose(map, area, k.row, k.column, expected);
        EXPECT_EQ(screen.rgba, expected.rgba);
    }
}

TEST(DisplayPixels, TheMaskShowsTheCheckerboardAndOverlaysTintByLowData) {
    Map m;
    uint8_t maskData[4] = {255, 0, 128, 255};
    PSPixelMask mask{nullptr, maskData, 2, 1, host::maskDescriptionSimple};
    m.map.masks = &mask;
    uint8_t overlayData[4] = {0, 255, 255, 255};
    // Opacity 128 over data 0 gives t = 128. At (0,0), red becomes mix(255,0,128) = 127 and blue
    // becomes mix(0,255,128) = 128, hence {127, 0, 128}.
    PSPixelOverlay overlay{nullptr, overlayData, 2, 1, 0, 0, 255, 128, host::overlayStandardAlpha};
    m.map.pixelOverlays = &overlay;

    hostapp::Framebuffer screen;
    const VRect all{0, 0, 2, 2};
    // Column 7 is the last of a checkerboard cell (255), column 8 the first of the next (204).
    ASSERT_EQ(hostapp::ComposeDisplayPixels(&m.map, &all, 0, 7, screen, true), 0);
    EXPECT_EQ(screen.width, 9);
    EXPECT_EQ(At(screen, 0, 7), (Rgb{127, 0, 128}));   // red tinted half-way to blue
    EXPECT_EQ(At(screen, 0, 8), (Rgb{204, 204, 204})); // hidden: the checkerboard
    EXPECT_EQ(At(screen, 1, 7), (Rgb{127, 127, 255})); // blue half over white checker
    EXPECT_EQ(At(screen, 1, 8), (Rgb{255, 255, 255}));
}

TEST(DisplayPixels, MaskChainsMultiplyInvertedMasksFlipAndOverlaysApplyInListOrder) {
    Map m;
    uint8_t half[4] = {128, 128, 128, 128};
    uint8_t zero[4] = {0, 0, 0, 0};
    // The inverted mask of zeros counts as 255 and leaves the product of the other two at 64.
    PSPixelMask inverted{nullptr, zero, 2, 1, host::maskDescriptionInverted}; // 0 = opaque
    PSPixelMask second{&inverted, half, 2, 1, host::maskDescriptionSimple};
    PSPixelMask first{&second, half, 2, 1, host::maskDescriptionSimple};
    m.map.masks = &first;
    uint8_t full[4] = {0, 0, 0, 0};
    // Opacity 255 over data 0 gives t = 255, so each overlay replaces the colour outright. Only
    // the last overlay's colour can remain.
    PSPixelOverlay blue{nullptr, full, 2, 1, 0, 0, 255, 255, host::overlayStandardAlpha};
    PSPixelOverlay red{&blue, full, 2, 1, 255, 0, 0, 255, host::overlayStandardAlpha};
    m.map.pixelOverlays = &red;
    hostapp::Framebuffer screen;
    const VRect one{0, 0, 1, 1};
    ASSERT_EQ(hostapp::ComposeDisplayPixels(&m.map, &one, 0, 0, screen, true), 0);
    EXPECT_EQ(At(screen, 0, 0), (Rgb{0, 0, 255})); // the last overlay of the list is on top

    m.map.pixelOverlays = nullptr;
    ASSERT_EQ(hostapp::ComposeDisplayPixels(&m.map, &one, 0, 0, screen, true), 0);
    // Alpha 128 x 128 = 64: red shows a quarter over the white checker.
    EXPECT_EQ(At(screen, 0, 0), (Rgb{255, 191, 191}));
}

TEST(DisplayPixels, RefusesWhatItCannotShow) {
    Map m;
    hostapp::Framebuffer screen;
    const VRect all{0, 0, 2, 2};
    // This area's bottom of 3 reaches past the map's two rows.
    const VRect outside{0, 0, 3, 2};
    EXPECT_EQ(hostapp::ComposeDisplayPixels(nullptr, &all, 0, 0, screen, true),
              host::filterBadParameters);
    EXPECT_EQ(hostapp::ComposeDisplayPixels(&m.map, &outside, 0, 0, screen, true),
              host::filterBadParameters);
    // Indexed colour is refused with filterBadMode rather than drawn.
    m.map.imageMode = host::modeIndexedColor;
    EXPECT_EQ(hostapp::ComposeDisplayPixels(&m.map, &all, 0, 0, screen, true), host::filterBadMode);
}

TEST(DisplayPixels, ThePlugInsDrawsLandOnTheScreenOfItsContext) {
    hostapp::Document doc = hostapp::MakeDocument(host::modeGrayScale, 4, 4);
    hostapp::ScopedHostServices services(doc);
    uint8_t gray[6] = {10, 20, 30, 40, 50, 60};
    PSPixelMap map{};
    map.version = 1;
    map.bounds = VRect{5, 5, 7, 8}; // a map whose bounds do not start at 0
    map.imageMode = host::modeGrayScale;
    map.rowBytes = 3;
    map.colBytes = 1;
    map.planeBytes = 1;
    map.baseAddr = gray;
    int context = 0;
    // Area row 6 is map row 1, and columns 6..7 are map columns 1..2, so gray[4] = 50 and gray[5]
    // = 60 land at screen (3,1) and (3,2) of the screen kept for this context.
    HostServices().DisplayPixels(map, VRect{6, 6, 7, 8}, 3, 1, &context);
    const hostapp::Framebuffer& screen = services.GetHost().Screen(&context);
    EXPECT_EQ(At(screen, 3, 1), (Rgb{50, 50, 50}));
    EXPECT_EQ(At(screen, 3, 2), (Rgb{60, 60, 60}));
    EXPECT_EQ(services.GetHost().DisplayCalls(), 1);
}

} // namespace
