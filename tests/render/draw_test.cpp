// Draws over our host: what the view modes, channels and highlights put on the screen in the
// cases that matter, which tiles a draw visits, where they land, and how a host error ends it.

#include "render_fixture.h"

#include "base/os_error.h"
#include "render/rendering_commands.h"

#include <array>

namespace {

using hostapp::RecordKind;
using rendertest::Clamp;
using rendertest::Mark;
using rendertest::RenderTest;
using rendertest::WriteImage;
using Rgb = std::array<uint8_t, 3>;

Rgb At(const hostapp::Framebuffer& screen, int32_t v, int32_t h) {
    const uint8_t* p = screen.Pixel(v, h);
    return {p[0], p[1], p[2]};
}

// RGB, filter: a coloured target with a layer mask over an opaque layer below.
class DrawTest : public RenderTest {
protected:
    DrawTest() : RenderTest(host::modeRGBColor) {
        hostapp::Layer& below = doc.AddLayer("Below");
        for (auto& c : below.composite)
            c->SetUniform(90);
        hostapp::Layer& top = doc.AddLayer("Top", true, true);
        FillChannel(*top.composite[0], [](int32_t, int32_t h) { return Clamp(6 * h + 10); });
        FillChannel(*top.composite[1], [](int32_t v, int32_t) { return Clamp(8 * v + 10); });
        top.composite[2]->SetUniform(70);
        Start(RecordKind::Filter);
    }

    void WriteMask(uint8_t value) {
        TOutOpacityHostImage mask;
        WriteImage(mask, {[value](int32_t, int32_t) { return value; }});
    }
};

TEST_F(DrawTest, HighlightOpacityZeroDrawsNoHighlights) {
    WriteMask(255);
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.HighlightOpacity().SetValue(0);
    const auto plain = rendertest::Rgb(DrawAll(settings));

    Mark(KeepArea(), [](int32_t v, int32_t) { return v < 10; });
    Mark(DropArea(), [](int32_t v, int32_t) { return v >= 20; });
    EXPECT_EQ(rendertest::Rgb(DrawAll(settings)), plain);
    // Shown, they tint; hidden again by the toggle, they do not.
    DoRenderingCommand(settings, rendering_command::Opacity100);
    const hostapp::Framebuffer& shown = DrawAll(settings);
    EXPECT_EQ(At(shown, 0, 0), (Rgb{0, 255, 0}));  // keep: green at full opacity
    EXPECT_EQ(At(shown, 29, 0), (Rgb{255, 0, 0})); // drop: red
    EXPECT_NE(rendertest::Rgb(shown), plain);
    DoRenderingCommand(settings, rendering_command::ToggleHighlights);
    EXPECT_EQ(rendertest::Rgb(DrawAll(settings)), plain);
}

TEST_F(DrawTest, ClearViewDrawsTheEndsAndOneMiddleGray) {
    const uint8_t values[] = {0, 1, 127, 128, 200, 254, 255};
    TOutOpacityHostImage mask;
    WriteImage(mask, {[&](int32_t, int32_t h) { return values[h % 7]; }});
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.ViewMode().SetValue(view_mode::Clear);
    const hostapp::Framebuffer& clear = DrawAll(settings);
    const uint8_t expected[] = {0, 128, 128, 128, 128, 128, 255};
    for (int32_t h = 0; h < 40; ++h)
        EXPECT_EQ(At(clear, 17, h), (Rgb{expected[h % 7], expected[h % 7], expected[h % 7]})) << h;
    // The mask view shows the values themselves.
    settings.ViewMode().SetValue(view_mode::Mask);
    const hostapp::Framebuffer& gray = DrawAll(settings);
    for (int32_t h = 0; h < 40; ++h)
        EXPECT_EQ(At(gray, 17, h)[0], values[h % 7]) << h;
}

TEST_F(DrawTest, NoChannelsInRgbDrawBlackInTheColourModes) {
    WriteMask(255);
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.Channels().SetValue(0);
    for (int32_t mode : {view_mode::SolidColour, view_mode::SingleLayer, view_mode::Composite}) {
        settings.ViewMode().SetValue(mode);
        const auto rgb = rendertest::Rgb(DrawAll(settings));
        EXPECT_EQ(rgb, std::vector<uint8_t>(40 * 30 * 3, 0)) << mode;
    }
    // One channel alone is shown as gray.
    settings.ViewMode().SetValue(view_mode::SingleLayer);
    settings.Channels().SetValue(4); // green
    EXPECT_EQ(At(DrawAll(settings), 20, 5), (Rgb{170, 170, 170}));
}

TEST_F(DrawTest, EveryTileOfTheRegionIsDrawnOnceWhereTheViewPutsIt) {
    WriteMask(255);
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.HighlightOpacity().SetValue(0);
    const auto whole = DrawAll(settings); // a copy: 40 x 30

    // Drawing origin (5, 3): view (v, h) is client (v - 5, h - 3).
    host.Screen() = hostapp::Framebuffer{};
    const TViewGeometry geometry{1.0, {}, {5, 3}};
    // View rectangle (rows 10..25, columns 20..36): tiles of the 16 x 16 grid it meets:
    // rows 0..15 and 16..31, columns 16..31 and 32..47 -> 4 tiles.
    const int calls = host.DisplayCalls();
    DrawView(settings, VRegion(VRect{10, 20, 25, 36}), geometry, nullptr);
    EXPECT_EQ(host.DisplayCalls() - calls, 4);
    const hostapp::Framebuffer& screen = host.Screen();
    // View (v, h) lands at client (v - 5, h - 3) and shows content (v, h).
    for (int32_t v = 10; v < 25; ++v)
        for (int32_t h = 20; h < 36; ++h)
            ASSERT_EQ(At(screen, v - 5, h - 3), At(whole, v, h)) << v << "," << h;
    // Nothing left of or above the region's tiles was drawn (the framebuffer starts black).
    EXPECT_EQ(At(screen, 0, 0), (Rgb{0, 0, 0}));

    // A region outside the image draws nothing.
    DrawView(settings, VRegion(VRect{40, 50, 60, 80}), TViewGeometry{}, nullptr);
    EXPECT_EQ(host.DisplayCalls() - calls, 4);
}

TEST_F(DrawTest, ABaseMovesContentIntoViewCoordinates) {
    WriteMask(255);
    TRendering settings(TRenderingSetup::ForCurrentCall());
    const auto whole = DrawAll(settings);
    // Content = view + base: with base (-16384, -16384) the image starts at view (16384,
    // 16384), which the drawing origin (16384, 16384) puts at client (0, 0).
    host.Screen() = hostapp::Framebuffer{};
    const TViewGeometry geometry{1.0, {-16384, -16384}, {16384, 16384}};
    DrawView(settings, VRegion(VRect{16384, 16384, 16384 + 30, 16384 + 40}), geometry, nullptr);
    EXPECT_EQ(rendertest::Rgb(host.Screen()), rendertest::Rgb(whole));
}

TEST_F(DrawTest, ACancelWhileReadingEndsTheDrawAndKeepsWhatWasDrawn) {
    WriteMask(255);
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.HighlightOpacity().SetValue(0);
    const auto whole = DrawAll(settings);
    host.Screen() = hostapp::Framebuffer{};
    // Each tile reads three colour planes and the mask: the 5th read is in the second tile.
    host.faults.reads = {.at = host.PortReads() + 5, .code = hostapp::kCancel};
    const int calls = host.DisplayCalls();
    EXPECT_THROW(DrawAll(settings), XCancel);
    EXPECT_EQ(host.DisplayCalls() - calls, 1);
    const hostapp::Framebuffer& screen = host.Screen();
    for (int32_t v = 0; v < 16; ++v)
        for (int32_t h = 0; h < 16; ++h)
            ASSERT_EQ(At(screen, v, h), At(whole, v, h));
    // The next draw works again.
    host.faults.reads = {};
    EXPECT_EQ(rendertest::Rgb(DrawAll(settings)), rendertest::Rgb(whole));
}

TEST_F(DrawTest, HighlightsAreDrawnWithoutColourServices) {
    host.Omit(hostapp::Service::ColorServices);
    Start(RecordKind::Filter);
    WriteMask(255);
    Mark(KeepArea(), [](int32_t, int32_t) { return true; });
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.HighlightOpacity().SetValue(255);
    EXPECT_EQ(At(DrawAll(settings), 3, 3), (Rgb{0, 255, 0}));
}

} // namespace
