// Whole draws of small documents in every view mode, compared byte for byte with golden images
// of our host's screen (tests/fixtures/render). Each scene gives every image of a draw
// something different to show: prior and working masks differ, the written colours differ
// from the source colours in one band, and the selection, transparencies and areas cover
// different parts, so that a wrong image, a wrong overlay order or a misplaced tile shows.

#include "render_fixture.h"

namespace {

using hostapp::RecordKind;
using rendertest::Clamp;
using rendertest::ExpectGolden;
using rendertest::Mark;
using rendertest::Pixel;
using rendertest::RenderTest;
using rendertest::WriteImage;

// A disc of radius 10 around (15, 20), with a one-pixel half-opaque rim.
uint8_t Disc(int32_t v, int32_t h) {
    const int32_t d = (v - 15) * (v - 15) + (h - 20) * (h - 20);
    return d < 90 ? 255 : d < 110 ? 128 : 0;
}

// 0 up to column 5, then up by 10 per column to 255.
uint8_t Ramp(int32_t, int32_t h) {
    return Clamp((h - 5) * 10);
}

bool KeepBlock(int32_t v, int32_t h) {
    return v >= 3 && v < 9 && h >= 3 && h < 13;
}
bool DropBlock(int32_t v, int32_t h) {
    return v >= 3 && v < 9 && h >= 27 && h < 37;
}

// RGB, filter: the target "Top" (transparency and layer mask, the output) over "Below".
class RgbFilterScene : public RenderTest {
protected:
    explicit RgbFilterScene(bool belowTransparency = true) : RenderTest(host::modeRGBColor) {
        hostapp::Layer& below = doc.AddLayer("Below", belowTransparency, false);
        FillChannel(*below.composite[0], [](int32_t, int32_t) { return 220; });
        FillChannel(*below.composite[1], [](int32_t, int32_t h) { return Clamp(40 + 5 * h); });
        FillChannel(*below.composite[2], [](int32_t v, int32_t) { return Clamp(200 - 6 * v); });
        if (belowTransparency) // a clear strip on the left, then a ramp
            FillChannel(*below.transparency,
                        [](int32_t, int32_t h) { return Clamp((h - 8) * 12); });
        hostapp::Layer& top = doc.AddLayer("Top", true, true);
        FillChannel(*top.composite[0], [](int32_t, int32_t h) { return Clamp(6 * h); });
        FillChannel(*top.composite[1], [](int32_t v, int32_t) { return Clamp(8 * v); });
        FillChannel(*top.composite[2], [](int32_t v, int32_t h) { return uint8_t(2 * v * h); });
        FillChannel(*top.mask, Disc); // the prior contents
        // The left part selected, the right part a little, the first rows and columns not at
        // all. The filter works on the whole layer all the same.
        FillChannel(doc.AddSelection(), [](int32_t v, int32_t h) -> uint8_t {
            return v < 2 || h < 4 ? 0 : h < 20 ? 255 : 60;
        });
        doc.filterRect = doc.Bounds();
        Start(RecordKind::Filter);

        // The session's work so far: the mask as written, decontaminated colours in the bottom
        // band, and a keep and a drop highlight.
        TOutOpacityHostImage mask;
        WriteImage(mask, {Ramp});
        TOutColourHostImage colours;
        const hostapp::Layer& t = *doc.Layers()[1];
        auto band = [&](int plane, uint8_t value) -> Pixel {
            return [&t, plane, value](int32_t v, int32_t h) {
                return v >= 22 ? value : t.composite[size_t(plane)]->At(v, h);
            };
        };
        WriteImage(colours, {band(0, 255), band(1, 255), band(2, 0)});
        Mark(KeepArea(), KeepBlock);
        Mark(DropArea(), DropBlock);
    }
};

TEST_F(RgbFilterScene, EveryViewMode) {
    TRendering settings(TRenderingSetup::ForCurrentCall());
    ASSERT_TRUE(settings.CompositePossible());
    for (int32_t mode = 0; mode <= 5; ++mode) {
        SCOPED_TRACE(mode);
        settings.ViewMode().SetValue(mode);
        ExpectGolden(DrawAll(settings), "rgb_filter_mode" + std::to_string(mode));
    }
}

TEST_F(RgbFilterScene, ZoomedOutHalfAndAThird) {
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.ViewMode().SetValue(view_mode::Composite);
    ExpectGolden(DrawAll(settings, 0.5), "rgb_filter_mode5_half");
    settings.ViewMode().SetValue(view_mode::SingleLayer);
    ExpectGolden(DrawAll(settings, 1.0 / 3.0), "rgb_filter_mode2_third");
}

class RgbOpaqueBelowScene : public RgbFilterScene {
protected:
    RgbOpaqueBelowScene() : RgbFilterScene(false) {}
};

TEST_F(RgbOpaqueBelowScene, CompositeOverALayerWithoutTransparencyHasNoDisplayMask) {
    TRendering settings(TRenderingSetup::ForCurrentCall());
    settings.ViewMode().SetValue(view_mode::Composite);
    ExpectGolden(DrawAll(settings), "rgb_opaque_below_mode5");
}

// CMYK, filter, a single layer whose transparency is the output; one channel alone and a
// subset of channels.
class CmykFilterScene : public RenderTest {
protected:
    CmykFilterScene() : RenderTest(host::modeCMYKColor) {
        hostapp::Layer& layer = doc.AddLayer("Layer", true, false);
        FillChannel(*layer.composite[0], [](int32_t, int32_t h) { return Clamp(6 * h); });
        FillChannel(*layer.composite[1], [](int32_t v, int32_t) { return Clamp(8 * v); });
        FillChannel(*layer.composite[2], [](int32_t, int32_t) { return 100; });
        FillChannel(*layer.composite[3], [](int32_t v, int32_t h) { return Clamp(3 * (v + h)); });
        Start(RecordKind::Filter);
        TOutOpacityHostImage mask;
        WriteImage(mask, {Disc});
    }
};

TEST_F(CmykFilterScene, BlackAloneAndCyanWithBlack) {
    TRendering settings(TRenderingSetup::ForCurrentCall());
    ASSERT_FALSE(settings.CompositePossible());
    settings.Channels().SetValue(16);
    ExpectGolden(DrawAll(settings), "cmyk_filter_mode2_black");
    settings.ViewMode().SetValue(view_mode::SolidColour);
    settings.Channels().SetValue(2 | 16);
    ExpectGolden(DrawAll(settings), "cmyk_filter_mode1_cyan_black");
}

// Lab, selection plug-in: the document's selection is the output, the target's transparency
// the display mask.
class LabSelectionScene : public RenderTest {
protected:
    LabSelectionScene() : RenderTest(host::modeLabColor) {
        hostapp::Layer& layer = doc.AddLayer("Layer", true, false);
        FillChannel(*layer.composite[0], [](int32_t v, int32_t) { return Clamp(8 * v + 10); });
        FillChannel(*layer.composite[1],
                    [](int32_t, int32_t h) { return Clamp(128 + 4 * (h - 20)); });
        FillChannel(*layer.composite[2],
                    [](int32_t v, int32_t) { return Clamp(128 - 5 * (v - 15)); });
        // A hidden top-left corner and a half-transparent band.
        FillChannel(*layer.transparency, [](int32_t v, int32_t h) -> uint8_t {
            return v < 8 && h < 8 ? 0 : h >= 30 && h < 34 ? 128 : 255;
        });
        FillChannel(doc.AddSelection(), [](int32_t v, int32_t h) -> uint8_t {
            return v >= 5 && v < 25 && h >= 10 && h < 30 ? 255 : 0;
        });
        Start(RecordKind::Selection);
        TOutOpacityHostImage mask;
        WriteImage(mask, {Disc});
        Mark(KeepArea(), KeepBlock);
    }
};

TEST_F(LabSelectionScene, OriginalQuickMaskAndClear) {
    TRendering settings(TRenderingSetup::ForCurrentCall());
    ASSERT_FALSE(settings.CompositePossible());
    for (int32_t mode : {view_mode::Original, view_mode::SingleLayer, view_mode::Clear}) {
        SCOPED_TRACE(mode);
        settings.ViewMode().SetValue(mode);
        ExpectGolden(DrawAll(settings), "lab_selection_mode" + std::to_string(mode));
    }
}

// Grayscale, filter, a targeted alpha channel as the output; drawn at half size, where the
// host's averaged levels show partly covered pixels of the mask and of an odd-placed area.
class GrayAlphaScene : public RenderTest {
protected:
    GrayAlphaScene() : RenderTest(host::modeGrayScale) {
        hostapp::Layer& layer = doc.AddLayer("Background");
        FillChannel(*layer.composite[0], [](int32_t v, int32_t h) { return Clamp(6 * h + 2 * v); });
        FillChannel(doc.AddAlpha("Alpha 1", true), Disc);
        Start(RecordKind::Filter);
        TOutOpacityHostImage mask;
        WriteImage(mask, {[](int32_t v, int32_t) { return Clamp(v * 9); }});
        Mark(DropArea(), [](int32_t v, int32_t h) { return v >= 3 && v < 10 && h >= 5 && h < 14; });
    }
};

TEST_F(GrayAlphaScene, HalfSizeSingleLayerAndMask) {
    TRendering settings(TRenderingSetup::ForCurrentCall());
    ExpectGolden(DrawAll(settings, 0.5), "gray_alpha_mode2_half");
    settings.ViewMode().SetValue(view_mode::Mask);
    ExpectGolden(DrawAll(settings, 0.5), "gray_alpha_mode3_half");
}

} // namespace
