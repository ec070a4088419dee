#pragma once
// Rendering tests run a plug-in call over our host: a small document (16 x 16 tiles, so a
// few tiles with partial ones at the edges), its services installed by a call scope, and the
// process-wide state a draw reads (target layer, areas, colour parameters) reset around each
// test. Draws land on the host's screen, which the tests compare with golden images.

#include "plugin/call_scope.h"

#include "host/files/png_io.h"
#include "host/testing/test_host.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "hostdoc/output_channel.h"
#include "hostdoc/target_layer.h"
#include "image/channel_image.h"
#include "image/tiled_bitmap.h"
#include "keepdrop/area_paint.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/parameters.h"
#include "render/draw_view.h"
#include "render/rendering.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

using Pixel = std::function<uint8_t(int32_t v, int32_t h)>;

inline uint8_t Clamp(int32_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The process-wide state a draw depends on, as a fresh library has it.
inline void ResetRenderingState() {
    ResetTargetLayer();
    ResetBuiltNewSelection();
    ResetKeepDropAreas();
    THostDoc::Instance().ForgetDocument();
    SolidColourParameter().Reset();
    QuickMaskColourParameter().Reset();
    KeepHighlightColourParameter().Reset();
    DropHighlightColourParameter().Reset();
}

// Writes planes[p](v, h) into plane p of every pixel of `image`, through its tiles.
inline void WriteImage(IOfflineImage& image, const std::vector<Pixel>& planes) {
    const XRect b = image.Bounds();
    const int32_t bpp = image.BytesPerPixel();
    std::vector<uint8_t> bytes(size_t(b.PixelCount()) * size_t(bpp));
    for (int32_t v = b.top; v < b.bottom; ++v)
        for (int32_t h = b.left; h < b.right; ++h)
            for (int32_t p = 0; p < bpp; ++p)
                bytes[(size_t(v - b.top) * size_t(b.Width()) + size_t(h - b.left)) * size_t(bpp) +
                      size_t(p)] = planes[size_t(p)](v, h);
    image.Write(b, TPixelCursor{bytes.data(), bpp, b.Width() * bpp}, pad::Strict);
}

// Marks the pixels of `area` where `inside(v, h)` (and clears the others).
inline void Mark(TKeepDropArea& area, const std::function<bool(int32_t v, int32_t h)>& inside) {
    TInColourHostImage colour;
    Paint(area, colour, area.Bounds(), inside);
}

// The screen's RGB bytes.
inline std::vector<uint8_t> Rgb(const hostapp::Framebuffer& screen) {
    std::vector<uint8_t> rgb;
    rgb.reserve(screen.rgba.size() / 4 * 3);
    for (size_t i = 0; i < screen.rgba.size(); i += 4)
        rgb.insert(rgb.end(), screen.rgba.begin() + ptrdiff_t(i),
                   screen.rgba.begin() + ptrdiff_t(i) + 3);
    return rgb;
}

// Compares the screen with tests/fixtures/render/<name>.png byte for byte. With
// SELVAGE_UPDATE_GOLDENS set, writes the golden instead (look at it before committing).
inline void ExpectGolden(const hostapp::Framebuffer& screen, const std::string& name) {
    const std::filesystem::path file =
        std::filesystem::path(SELVAGE_FIXTURES) / "render" / (name + ".png");
    hostapp::Image actual{screen.width, screen.height, 3, Rgb(screen)};
    if (std::getenv("SELVAGE_UPDATE_GOLDENS")) {
        std::filesystem::create_directories(file.parent_path());
        const std::vector<uint8_t> png = hostapp::EncodePng(actual);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return;
    }
    const hostapp::Image golden = hostapp::ReadPng(file);
    ASSERT_EQ(golden.channels, 3) << name;
    ASSERT_EQ(golden.width, actual.width) << name;
    ASSERT_EQ(golden.height, actual.height) << name;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < golden.pixels.size(); ++i)
        if (golden.pixels[i] != actual.pixels[i] && differing++ == 0)
            first = i;
    if (differing == 0)
        return;
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("render-" + name + ".png");
    const std::vector<uint8_t> png = hostapp::EncodePng(actual);
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const size_t pixel = first / 3;
    ADD_FAILURE() << name << ": " << differing << " bytes differ, the first at row "
                  << pixel / size_t(golden.width) << ", column " << pixel % size_t(golden.width)
                  << " (" << int(actual.pixels[first]) << " instead of "
                  << int(golden.pixels[first]) << "); drawn image written to " << out;
}

// A test with one document and, once Start() ran, a plug-in call over it.
class RenderTest : public ::testing::Test {
protected:
    RenderTest(int32_t mode, int32_t width = 40, int32_t height = 30)
        : doc(mode, width, height, {16, 16}) {
        ResetRenderingState();
    }
    ~RenderTest() override {
        call.reset();
        ResetRenderingState();
    }

    // Starts the call; the document must be complete.
    void Start(hostapp::RecordKind kind = hostapp::RecordKind::Filter) {
        call.reset(); // its end clears the call state
        ResetRenderingState();
        call = std::make_unique<TCallScope>(doc, host, kind);
    }

    // Draws the whole document at `scale` onto a fresh screen and returns it.
    const hostapp::Framebuffer& DrawAll(const TRendering& settings, double scale = 1.0) {
        host.Screen() = hostapp::Framebuffer{};
        const XRect content = TReadChannelImage::ScaledBounds(doc.Bounds(), scale);
        DrawView(settings, VRegion(content), TViewGeometry{scale, {}, {}}, nullptr);
        return host.Screen();
    }

    static void FillChannel(hostapp::Channel& channel, const Pixel& pixel) {
        channel.Fill([&](int32_t v, int32_t h) { return pixel(v, h); });
    }

    hostapp::Host host;
    hostapp::Document doc;
    std::unique_ptr<TCallScope> call;
};

} // namespace rendertest
