// The chisel through the tool machinery: strokes sampled by the pointer thread choke (spread)
// by the amount, pieces of one stroke blend over the stroke's snapshot so that going over a
// place again adds nothing, the snapshot reaches as far as the choke reads, the keep area is
// spared, undo gives the mask back, and Apply Tool to All is the Choke command's action.

#include "tool_fixture.h"

#include "framework/cursor.h"
#include "hostdoc/host_image.h"
#include "image/image_mode.h"
#include "image/tile_walk.h"
#include "keepdrop/area_paint.h"
#include "keepdrop/parameters.h"
#include "tools/actions/choke_action.h"
#include "tools/choke_tool.h"

#include <chrono>

namespace {

using tooltest::Bytes;
using tooltest::ToolFixture;

// ChAm 127 is 127 / 254 × 8 = 4 pixels exactly.
constexpr int32_t kFourPixels = 127;

class ChokeToolTest : public ToolFixture {
protected:
    ChokeToolTest() {
        Mask().SetUniform(255);
        ChiselSizeParameter().Reset();
        ChiselAmountParameter().SetValue(kFourPixels);
    }
    ~ChokeToolTest() override {
        ChiselSizeParameter().Reset();
        ChiselAmountParameter().Reset();
    }

    // A slot of 0 in the opaque mask, rows 72 .. 87 and columns 100 .. 139.
    void DrawSlot() {
        Mask().Fill([](int32_t v, int32_t h) {
            return uint8_t(v >= 72 && v < 88 && h >= 100 && h < 140 ? 0 : 255);
        });
    }

    // One stroke over `points`, with drag events while the sampler is still taking them, so
    // that the stroke comes in several pieces.
    void PiecewiseStroke(const std::vector<VPoint>& points) {
        for (const VPoint p : points)
            system.QueuePointerSample({p.v, p.h, true, false});
        ToolMouseDown(&view, points.front(), 0);
        while (system.PendingPointerSamples() > 0) {
            ToolMouseDrag(&view, points.back(), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ToolMouseUp(&view, points.back(), 0);
    }

    std::unique_ptr<TBufferImage> Coverage(const VRect& rect, uint8_t value = 255) {
        const uint8_t initial[] = {value};
        return std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), rect, VPoint{64, 64},
                                              initial);
    }

    TChokeTool chisel;
};

TEST_F(ChokeToolTest, AStrokeChokesOrSpreadsByTheAmountAndUndoesByteForByte) {
    struct Case {
        int mode;
        VRect clear; // the slot after the stroke
    };
    // Choking widens the slot by 4 pixels on every side; spreading narrows it by 4.
    SelectTool(chisel);
    for (const Case c : {Case{0, {68, 96, 92, 144}}, Case{1, {76, 104, 84, 136}}}) {
        SCOPED_TRACE(c.mode);
        Toolbox().SetEraseRestoreMode(c.mode);
        DrawSlot();
        const Bytes before = MaskBytes();
        Stroke({{80, 120}});
        ASSERT_GE(history.HistorySize(), 1u);
        Bytes expected(size_t(kWidth * kHeight), 255);
        for (int32_t v = c.clear.top; v < c.clear.bottom; ++v)
            for (int32_t h = c.clear.left; h < c.clear.right; ++h)
                expected[size_t(v * kWidth + h)] = 0;
        EXPECT_EQ(MaskBytes(), expected);
        history.UndoStroke();
        EXPECT_EQ(MaskBytes(), before);
        history.ForgetDocument();
    }
}

TEST_F(ChokeToolTest, GoingBackAndForthInOneStrokeEqualsOnePass) {
    std::vector<VPoint> pass, backAndForth;
    for (int32_t h = 60; h <= 180; h += 6)
        pass.push_back({80, h});
    for (int leg = 0; leg < 3; ++leg)
        for (size_t i = 0; i < pass.size(); ++i)
            backAndForth.push_back(pass[leg % 2 ? pass.size() - 1 - i : i]);
    SelectTool(chisel);

    DrawSlot();
    Stroke(pass);
    const Bytes once = MaskBytes();
    EXPECT_EQ(MaskAt(80, 96), 0);
    EXPECT_EQ(MaskAt(80, 95), 255);

    history.ForgetDocument();
    DrawSlot();
    PiecewiseStroke(backAndForth);
    ASSERT_GE(history.HistorySize(), 2u) << "the stroke should come in several pieces";
    EXPECT_EQ(MaskBytes(), once);
}

TEST_F(ChokeToolTest, PiecesBlendOverTheSnapshotWhichReachesAsFarAsTheChokeReads) {
    // Without a stroke's buffers there is no action.
    EXPECT_EQ(chisel.MakeAction(*Coverage({0, 0, 10, 10}), true), nullptr);

    // A stroke split into two overlapping pieces, each covering only its own half, equals
    // the whole at once: the overlap is not choked again by the second piece.
    Mask().Fill([](int32_t v, int32_t h) { return uint8_t((v / 3 + h / 5) % 2 ? 255 : 0); });
    const Bytes before = MaskBytes();
    const VRect whole{20, 20, 100, 200};
    const auto soft = [](int32_t v, int32_t h) { return uint8_t((v * 13 + h * 7) % 200 + 20); };
    const auto piece = [&](const VRect& rect, int32_t from, int32_t to) {
        std::unique_ptr<TBufferImage> coverage = Coverage(rect, 0);
        ForEachTileWrite(*coverage, rect, [&](TImageWriteLock& out) {
            for (int32_t i = 0; i < out.Rect().Height(); ++i) {
                const TPixelRow row = out.Row(i);
                for (int32_t x = 0; x < row.width; ++x) {
                    const int32_t h = row.position.h + x;
                    row.data[x] = h >= from && h < to ? soft(row.position.v, h) : 0;
                }
            }
        });
        return coverage;
    };
    chisel.BeginStroke();
    history.DoAction(chisel.MakeAction(*piece(whole, 0, 1000), true));
    chisel.EndStroke();
    const Bytes atOnce = MaskBytes();
    history.Undo();
    ASSERT_EQ(MaskBytes(), before);
    chisel.BeginStroke();
    history.DoAction(chisel.MakeAction(*piece({20, 20, 100, 130}, 0, 110), true));
    history.DoAction(chisel.MakeAction(*piece({20, 90, 100, 200}, 110, 1000), false));
    chisel.EndStroke();
    EXPECT_EQ(MaskBytes(), atOnce);
    history.ForgetDocument();

    // At the largest amount (8 whole pixels and a fraction) a fully covered uniform mask stays
    // as it is: the snapshot holds every pixel the choke reads, also in tiles 9 pixels away
    // from the covered rectangle on each side (the grid is 64 square).
    ChiselAmountParameter().SetValue(255);
    Mask().SetUniform(255);
    chisel.BeginStroke();
    history.DoAction(chisel.MakeAction(*Coverage({72, 72, 120, 184}), true));
    chisel.EndStroke();
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 255));
}

TEST_F(ChokeToolTest, KeepAreaIsSparedByStrokesAndApplyToAll) {
    TInColourHostImage colours;
    Paint(KeepArea(), colours, {0, 0, kHeight, kWidth}, [](int32_t v, int32_t) { return v < 80; });
    DrawSlot();
    SelectTool(chisel);
    Stroke({{80, 120}});
    // Above row 80 the slot stays as it was; below it, it widens by 4.
    EXPECT_EQ(MaskAt(70, 120), 255);
    EXPECT_EQ(MaskAt(79, 97), 255);
    EXPECT_EQ(MaskAt(80, 97), 0);
    EXPECT_EQ(MaskAt(91, 120), 0);
    EXPECT_EQ(MaskAt(92, 120), 255);
    history.UndoStroke();
    chisel.Reselected(true);
    EXPECT_EQ(MaskAt(70, 120), 255);
    EXPECT_EQ(MaskAt(79, 97), 255);
    EXPECT_EQ(MaskAt(80, 97), 0);
    EXPECT_EQ(MaskAt(91, 120), 0);
}

TEST_F(ChokeToolTest, ApplyToAllIsTheChokeCommandAtTheSameDistance) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Toolbox().SetEraseRestoreMode(mode);
        Mask().Fill([](int32_t v, int32_t h) { return uint8_t((v * v + 3 * h * h) % 251); });
        const Bytes before = MaskBytes();
        chisel.Reselected(true);
        ASSERT_EQ(history.HistorySize(), 1u);
        const Bytes tool = MaskBytes();
        EXPECT_NE(tool, before);
        history.Undo();
        // The command at ±400 %.
        history.DoAction(std::make_unique<TChokeAction>((mode == 0 ? 400 : -400) * 0.01));
        EXPECT_EQ(MaskBytes(), tool);
        history.Undo();
        EXPECT_EQ(MaskBytes(), before);
        history.ForgetDocument();
    }
}

TEST_F(ChokeToolTest, CursorsFollowTheMode) {
    SelectTool(chisel);
    struct Case {
        int mode;
        FModifiers modifiers;
        int cursor;
    };
    for (const Case c : {Case{0, 0, 3332}, Case{1, 0, 3331}, Case{0, kCapsLock, 3200}}) {
        Toolbox().SetEraseRestoreMode(c.mode);
        ToolAdjustCursor(&view, {5, 5}, c.modifiers);
        EXPECT_EQ(ToolCursor(), c.cursor);
    }
    EXPECT_EQ(chisel.GetVerticalParameter(), &ChiselAmountParameter());
}

} // namespace
