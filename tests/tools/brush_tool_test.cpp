// The brush and the airbrush through the tool machinery: strokes sampled by the pointer thread,
// one action per drag event, undo byte for byte, modes, cursors, the cue and pen pressure.

#include "tool_fixture.h"

#include "framework/cursor.h"
#include "hostdoc/host_image.h"
#include "keepdrop/area_paint.h"
#include "keepdrop/parameters.h"
#include "tools/actions/restore_action.h"
#include "tools/airbrush_tool.h"
#include "image/brush_geometry.h"
#include "tools/brush_tool.h"

#include <cmath>

namespace {

using tooltest::Bytes;
using tooltest::ToolFixture;

// The mask starts fully at 255 and the size parameters start at their defaults. The brush uses
// size 128 at the low end and an edge of 16 up to the high end.
class BrushToolTest : public ToolFixture {
protected:
    BrushToolTest() {
        Mask().SetUniform(255);
        BrushSizeParameter().Reset();
        AirbrushSizeParameter().Reset();
        AirbrushIntensityParameter().Reset();
    }
    // The brush engine is shared through BrushEngine(). Restoring full strength here keeps a test
    // that used the airbrush from leaving its weak strength behind.
    ~BrushToolTest() override {
        BrushSizeParameter().Reset();
        BrushEngine().SetStrength(255);
    }

    TBrushTool brush;
    TAirbrushTool airbrush;
};

TEST_F(BrushToolTest, AClickErasesOneDabThatUndoesByteForByte) {
    const Bytes before = MaskBytes();
    SelectTool(brush);
    Stroke({{50, 60}});
    ASSERT_EQ(history.HistorySize(), 1u);
    EXPECT_TRUE(history.Entry(0).StartsStroke());
    EXPECT_EQ(MaskAt(50, 60), 0);
    const double outer = brush::OuterRadius(128, 16);
    const Bytes after = MaskBytes();
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h)
            if (std::hypot(v + 0.5 - 50, h + 0.5 - 60) > outer + 1) {
                ASSERT_EQ(after[size_t(v * kWidth + h)], 255) << v << "," << h;
            }
    history.Undo();
    EXPECT_EQ(MaskBytes(), before);
    history.Redo();
    EXPECT_EQ(MaskBytes(), after);
}

// Only the high end of the slider is set, to 30, before the low end is set to 10. This keeps the
// range valid at each step.
TEST_F(BrushToolTest, AStrokeIsOneActionPerDragEventAndUndoesAsAWhole) {
    Mask().Fill([](int32_t v, int32_t h) { return uint8_t(v * 3 + h); });
    BrushSizeParameter().SetHigh(30);
    BrushSizeParameter().SetLow(10);
    const Bytes before = MaskBytes();
    SelectTool(brush);
    std::vector<VPoint> path;
    for (int i = 0; i < 30; ++i)
        path.push_back({int32_t(20 + i * 4), int32_t(10 + i * 7)});
    for (const VPoint p : path)
        system.QueuePointerSample({p.v, p.h, true, false});
    ToolMouseDown(&view, path.front(), 0);
    // Drag events while the sampler is still sampling: each paints what came in meanwhile.
    while (system.PendingPointerSamples() > 0) {
        ToolMouseDrag(&view, path.back(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    ToolMouseUp(&view, path.back(), 0);
    ASSERT_GE(history.HistorySize(), 2u);
    EXPECT_TRUE(history.Entry(0).StartsStroke());
    for (size_t i = 1; i < history.HistorySize(); ++i)
        EXPECT_FALSE(history.Entry(i).StartsStroke());
    // path[15] is (80, 115), in the middle of the stroke.
    EXPECT_LT(MaskAt(path[15].v, path[15].h), 10);
    // UndoStroke removes every action back to the one that starts the stroke, leaving nothing to
    // undo.
    history.UndoStroke();
    EXPECT_EQ(MaskBytes(), before);
    EXPECT_FALSE(history.CanUndo());
}

// Erase/restore mode 1 paints the mask up to 255.
TEST_F(BrushToolTest, RestoringWithModifiedColoursRestoresTheHostColoursToo) {
    Mask().SetUniform(0);
    Toolbox().SetEraseRestoreMode(1);
    SelectTool(brush);
    Stroke({{40, 40}});
    EXPECT_EQ(dynamic_cast<const TRestoreAction*>(&history.Entry(0)), nullptr);
    EXPECT_EQ(MaskAt(40, 40), 255);

    // Only once the colours are marked modified does a restoring stroke become a TRestoreAction.
    history.SetColoursModified(true);
    Stroke({{100, 150}});
    ASSERT_EQ(history.HistorySize(), 2u);
    EXPECT_NE(dynamic_cast<const TRestoreAction*>(&history.Entry(1)), nullptr);
    EXPECT_EQ(MaskAt(100, 150), 255);
    EXPECT_TRUE(history.ColoursModified());

    // Apply to all: the whole document, and the colours are the host's again.
    brush.Reselected(true);
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 255));
    EXPECT_FALSE(history.ColoursModified());
    history.Undo();
    EXPECT_TRUE(history.ColoursModified());
}

// The airbrush's strokes spare the keep area; its Apply to All is the brush's and sets every
// pixel, kept or not.
TEST_F(BrushToolTest, AirbrushIsWeakAndItsStrokesSpareTheKeepArea) {
    TInColourHostImage colours;
    // The keep area is every row above 20, across the full width.
    Paint(KeepArea(), colours, {0, 0, kHeight, kWidth}, [](int32_t v, int32_t) { return v < 20; });
    SelectTool(airbrush);
    Stroke({{10, 100}});
    EXPECT_EQ(MaskAt(10, 100), 255);
    airbrush.Reselected(true); // erase all
    EXPECT_EQ(MaskAt(10, 100), 0);
    EXPECT_EQ(MaskAt(30, 100), 0);
    history.Undo();

    Stroke({{80, 120}});
    const uint8_t dab = MaskAt(80, 120);
    EXPECT_GT(dab, 240); // 5 / 255 of the way toward 0
    EXPECT_LT(dab, 255);
    EXPECT_EQ(BrushEngine().Strength(), 5 * 256);
    SelectTool(brush); // the airbrush stops being current
    EXPECT_EQ(BrushEngine().Strength(), TBrushEngine::kFullStrength);
}

TEST_F(BrushToolTest, CursorsFollowTheMode) {
    struct Case {
        TBrushTool* tool;
        int mode;
        FModifiers modifiers;
        int cursor;
    };
    // Each case pairs a tool, an erase/restore mode and modifiers with the expected cursor id.
    // Caps lock gives the brush a cursor of its own.
    for (const Case c :
         {Case{&brush, 0, 0, 3272}, Case{&brush, 1, 0, 3271}, Case{&brush, 0, kCapsLock, 3200},
          Case{&airbrush, 0, 0, 3312}, Case{&airbrush, 1, 0, 3311}}) {
        SelectTool(*c.tool);
        Toolbox().SetEraseRestoreMode(c.mode);
        ToolAdjustCursor(&view, {5, 5}, c.modifiers);
        EXPECT_EQ(ToolCursor(), c.cursor);
    }
}

TEST_F(BrushToolTest, CueOutlinesCoreAndEdgeAndFollowsTheSlider) {
    SelectTool(brush);
    view.ellipses.clear();
    ToolAdjustCursor(&view, {50, 70}, 0); // hide (nothing shown yet) and show
    ASSERT_EQ(view.ellipses.size(), 2u);
    // The two rings are the core radius 34.58 and the outer radius 39.35, each rounded to 35 and
    // 39.
    EXPECT_EQ(view.ellipses[0], (VRect{50 - 35, 70 - 35, 50 + 35, 70 + 35}));
    EXPECT_EQ(view.ellipses[1], (VRect{50 - 39, 70 - 39, 50 + 39, 70 + 39}));
    BrushSizeParameter().SetHigh(BrushSizeParameter().Low()); // no edge
    // Moving the slider erases the old pair by drawing it again, then draws the new core and the
    // new outer ring with an edge of 0.
    ASSERT_EQ(view.ellipses.size(), 6u); // the old outline erased, the new drawn
    EXPECT_EQ(view.ellipses[2], view.ellipses[0]);
    EXPECT_EQ(view.ellipses[3], view.ellipses[1]);
    EXPECT_EQ(view.ellipses[4], view.ellipses[0]);
    const int32_t outer = int32_t(std::floor(brush::OuterRadius(128, 0) + 0.5));
    EXPECT_EQ(view.ellipses[5], (VRect{50 - outer, 70 - outer, 50 + outer, 70 + outer}));
}

TEST(PenPressure, FirmerPressureNarrowsTheEdgeAndLiftingRestoresIt) {
    TDoubleParameter size(FourCharCode("Test"), 20, 200, 0, 255);
    TPenState pen;
    // The new high end is trunc((100 − pressure) × 2.6), and it never falls below the low end of
    // 20.
    pen.Apply(50, size); // trunc(50 × 2.6) = 130
    EXPECT_EQ(size.High(), 130);
    pen.Apply(90, size); // trunc(10 × 2.6)
    EXPECT_EQ(size.High(), 26);
    pen.Apply(99, size); // 2 -> 20
    EXPECT_EQ(size.High(), 20);
    pen.Apply(0, size);
    EXPECT_EQ(size.High(), 200);
    EXPECT_TRUE(pen.Lifted());

    TTabletInfo tablet{true, 0, 1023, [](int32_t) { return TPenCursor{0x1, 100}; }};
    // Pressure is a percent of the tablet's 0 to 1023 range: 512 × 100 / 1023 = 50.05, which gives
    // 50.
    EXPECT_EQ(PenPressurePercent({0, 0, 0, 0, 512}, tablet), 50);
    EXPECT_EQ(PenPressurePercent({0, 1, 0, 0, 100}, tablet), 0);
    EXPECT_EQ(PenPressurePercent({0, 1, 0, 0, 1023}, tablet), 100);
}

} // namespace
