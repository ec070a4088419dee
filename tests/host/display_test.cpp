// Display pixels: a known pixel map, display masks and overlays composed onto the host's
// screen over its checkerboard.

#include "host/display.h"
#include "host/testing/test_host.h"
#include "hostapi/host_services.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb At(const hostapp::Framebuffer& screen, int32_t row, int32_t column) {
    const uint8_t* p = screen.Pixel(row, column);
    return Rgb{p[0], p[1], p[2]};
}

// A 2 x 2 RGB map: red, green / blue, white.
struct Map {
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

TEST(DisplayPixels, TheMaskShowsTheCheckerboardAndOverlaysTintByLowData) {
    Map m;
    uint8_t maskData[4] = {255, 0, 128, 255};
    PSPixelMask mask{nullptr, maskData, 2, 1, host::maskDescriptionSimple};
    m.map.masks = &mask;
    uint8_t overlayData[4] = {0, 255, 255, 255};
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
    PSPixelMask inverted{nullptr, zero, 2, 1, host::maskDescriptionInverted}; // 0 = opaque
    PSPixelMask second{&inverted, half, 2, 1, host::maskDescriptionSimple};
    PSPixelMask first{&second, half, 2, 1, host::maskDescriptionSimple};
    m.map.masks = &first;
    uint8_t full[4] = {0, 0, 0, 0};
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
    const VRect outside{0, 0, 3, 2};
    EXPECT_EQ(hostapp::ComposeDisplayPixels(nullptr, &all, 0, 0, screen, true),
              host::filterBadParameters);
    EXPECT_EQ(hostapp::ComposeDisplayPixels(&m.map, &outside, 0, 0, screen, true),
              host::filterBadParameters);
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
    HostServices().DisplayPixels(map, VRect{6, 6, 7, 8}, 3, 1, &context);
    const hostapp::Framebuffer& screen = services.GetHost().Screen(&context);
    EXPECT_EQ(At(screen, 3, 1), (Rgb{50, 50, 50}));
    EXPECT_EQ(At(screen, 3, 2), (Rgb{60, 60, 60}));
    EXPECT_EQ(services.GetHost().DisplayCalls(), 1);
}

} // namespace
