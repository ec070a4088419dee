// The magic actions on real host channels: the operator's result blended in by the coverage,
// which of the two actions is made, colours left alone unless decontaminating or restoring
// modified colours, and undo byte for byte.

#include "mask_document_fixture.h"

#include "base/os_error.h"
#include "base/piece_pass.h"
#include "framework/magnified_tool_view.h"
#include "framework/tool.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/image_mode.h"
#include "image/mix.h"
#include "keepdrop/area_paint.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "platform/headless/headless_platform.h"
#include "tools/actions/magic_tool_action.h"
#include "tools/magic_brush_tool.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

using tooltest::Bytes;

constexpr int32_t kWidth = 160, kHeight = 100;
constexpr VPoint kTile{64, 64};
constexpr std::array<uint8_t, 4> kRed{200, 30, 30, 0}, kBlue{30, 30, 200, 0};

// Red on the left half, blue on the right; the mask fully opaque.
class MagicActionTest : public tooltest::MaskDocumentTest {
protected:
    MagicActionTest() : MaskDocumentTest(kWidth, kHeight, kTile) {
        for (int c = 0; c < 3; ++c)
            doc.TargetLayer()->composite[size_t(c)]->Fill([c](int32_t, int32_t h) {
                return h < kWidth / 2 ? kRed[size_t(c)] : kBlue[size_t(c)];
            });
        ClickedColourSample() = TKeepDropColour::FromPixel(kRed.data());
    }

    std::unique_ptr<TBufferImage> Coverage(const VRect& rect, uint8_t value) {
        return MaskDocumentFixture::Coverage(rect, [value](int32_t, int32_t) { return value; });
    }
};

TEST_F(MagicActionTest, WithoutColoursItErasesWhatResemblesTheClickedColourOnly) {
    const Bytes colours = Colours();
    auto action = MakeMagicAction(nullptr, EditMode::Erase, true);
    ASSERT_TRUE(dynamic_cast<TMagicToolAction*>(action.get()));
    history.DoAction(std::move(action));
    EXPECT_EQ(MaskAt(50, 10), 0);
    EXPECT_EQ(MaskAt(50, kWidth - 10), 255);
    EXPECT_EQ(Colours(), colours) << "the mask action never touches the colours";

    // Restoring over the erased half brings it back where the coverage is full, and halfway
    // (by the brush's mix) where it is half.
    auto full = Coverage({0, 0, 50, 40}, 255);
    auto half = Coverage({50, 0, 100, 40}, 128);
    history.DoAction(MakeMagicAction(full.get(), EditMode::Restore, true));
    history.DoAction(MakeMagicAction(half.get(), EditMode::Restore, false));
    EXPECT_EQ(MaskAt(10, 10), 255);
    EXPECT_EQ(MaskAt(60, 10), Mix(0, 255, 128));
    EXPECT_EQ(MaskAt(60, 50), 0) << "outside the coverage nothing changes";

    history.Undo();
    history.Undo();
    history.Undo();
    EXPECT_EQ(Mask().Bytes(), Bytes(size_t(kWidth * kHeight), 255));
}

// A double click on the magic brush's button runs Apply to All even with no colour and no area
// (the command alone is disabled then): it measures against the top-left colour.
TEST_F(MagicActionTest, TheMagicBrushButtonsDoubleClickRunsOnTheTopLeftColourWithoutColours) {
    TMagicBrushTool brush;
    ClickedColourSample() = TKeepDropColour::FromPixel(kBlue.data());
    EXPECT_FALSE(TMagicBrushTool::CanApplyToAll());
    brush.Reselected(true);
    ASSERT_EQ(history.HistorySize(), 1u);
    EXPECT_EQ(MaskAt(50, 10), 0) << "red, the top-left colour, is erased";
    EXPECT_EQ(MaskAt(50, kWidth - 10), 255);
}

// A view at a zoom, in document coordinates scaled by it, as the magic brush sees it.
class ZoomedView final : public FMagnifiedToolView {
public:
    explicit ZoomedView(double scale) {
        geometry_.SetDocumentSize({kHeight, kWidth});
        geometry_.SetScale(scale);
        geometry_.ScrollTo(XRect(0, 0, 400, 400));
    }
    const FMagnifiedViewGeometry& Geometry() const override { return geometry_; }
    bool ZoomTo(const VRect&, double) override { return false; }
    void FitOnScreen(bool) override {}
    bool HoldsCapture() const override { return false; }
    VRect VisibleRect() const override { return geometry_.VisibleRect(); }
    void ScrollBy(int32_t, int32_t) override {}
    void DrawFocusRect(const VRect&) override {}

private:
    FMagnifiedViewGeometry geometry_;
};

// The magic brush samples the colour it is pressed on in a disc of 2.5 screen pixels (21
// image pixels at 100 %, 5 at 200 %); its Apply to All samples a disc of radius 4 image
// pixels around the top-left pixel (the 15 inside the image with dx² + dy² < 16).
TEST_F(MagicActionTest, TheMagicBrushSamplesByScreenPixelsAndApplyToAllAtTheCorner) {
    TMagicBrushTool brush;
    SelectTool(brush);
    for (const auto& [scale, count] : {std::pair{1.0, 21u}, {2.0, 5u}}) {
        ZoomedView view(scale);
        const VPoint at{int32_t(50 * scale), int32_t(30 * scale)};
        ToolMouseDown(&view, at, 0);
        EXPECT_EQ(ClickedColourSample().Count(), count) << scale;
        ToolCancel();
        ToolViewGoingAway(&view);
    }
    const uint8_t grey[TKeepDropColour::kChannels] = {128, 128, 128};
    KeepList().AddSample(grey); // so that the command may run
    ASSERT_TRUE(TMagicBrushTool::CanApplyToAll());
    brush.Reselected(true);
    EXPECT_EQ(ClickedColourSample().Count(), 15u);
    PopToolsTo(nullptr);
}

TEST_F(MagicActionTest, ColoursChangeOnlyWhenDecontaminatingOrRestoringModifiedColours) {
    KeepList().AddColour(TKeepDropColour::FromPixel(kBlue.data()));
    DropList().AddColour(TKeepDropColour::FromPixel(kRed.data()));
    struct Case {
        bool decontaminate;
        bool coloursModified;
        EditMode mode;
        bool colourAction;
    } cases[] = {
        {false, false, EditMode::Erase, false},  {false, false, EditMode::Restore, false},
        {true, false, EditMode::Erase, true},    {true, false, EditMode::Dual, true},
        {true, false, EditMode::Restore, false}, {false, true, EditMode::Restore, true},
        {false, true, EditMode::Dual, true},     {false, true, EditMode::Erase, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "deco " << c.decontaminate << ", modified "
                                        << c.coloursModified << ", mode " << int(c.mode));
        DecontaminateParameter().SetValue(c.decontaminate ? 1 : 0);
        history.SetColoursModified(c.coloursModified);
        auto coverage = Coverage({0, 70, 20, 90}, 255);
        auto action = MakeMagicAction(coverage.get(), c.mode, true);
        EXPECT_EQ(dynamic_cast<TColourMagicToolAction*>(action.get()) != nullptr, c.colourAction);
    }
    // The filter writes its layer's colours, so decontamination applies with both sides present.
    DecontaminateParameter().SetValue(1);
    EXPECT_TRUE(DecontaminationApplies(EditMode::Erase));
    DropList().Clear();
    EXPECT_FALSE(DecontaminationApplies(EditMode::Erase)) << "it needs both sides";
}

TEST_F(MagicActionTest, ADecontaminatingStrokeUndoesColoursAndMaskByteForByte) {
    KeepList().AddColour(TKeepDropColour::FromPixel(kBlue.data()));
    DropList().AddColour(TKeepDropColour::FromPixel(kRed.data()));
    DecontaminateParameter().SetValue(1);
    const Bytes colours = Colours(), mask = Mask().Bytes();
    // Across the red/blue edge.
    auto coverage = Coverage({20, 60, 80, 100}, 200);
    history.DoAction(MakeMagicAction(coverage.get(), EditMode::Erase, true));
    EXPECT_TRUE(history.ColoursModified());
    EXPECT_LT(MaskAt(50, 65), 255) << "red (drop) is erased";
    EXPECT_EQ(MaskAt(50, 95), 255) << "blue (keep) stays";
    history.Undo();
    EXPECT_EQ(Colours(), colours);
    EXPECT_EQ(Mask().Bytes(), mask);
    EXPECT_FALSE(history.ColoursModified());
}

// A photograph-like document with keep and drop areas whose local colours vary, worked on by
// each kind of magic action with 1, 2, 3 and 8 threads: the mask and colours come out the same
// byte for byte, and undo brings back the document.
constexpr int32_t kBigWidth = 300, kBigHeight = 230;

struct TMagicCase {
    const char* name;
    bool decontaminate;
    bool stroke;
    EditMode mode;
};

class MagicActionThreads : public tooltest::MaskDocumentFixture,
                           public ::testing::WithParamInterface<TMagicCase> {
protected:
    MagicActionThreads() : MaskDocumentFixture(kBigWidth, kBigHeight, {64, 64}) {
        FillColours([](int32_t v, int32_t h) {
            return std::array<uint8_t, 3>{uint8_t(v * 7 + h), uint8_t(h * 3 - v),
                                          uint8_t((v * h) >> 4)};
        });
        Mask().Fill([](int32_t v, int32_t h) { return uint8_t(255 - ((v + h) & 63)); });
        KeepList().AddColour(TKeepDropColour::FromPixel(kBlue.data()));
        DropList().AddColour(TKeepDropColour::FromPixel(kRed.data()));
        TInColourHostImage colours;
        Paint(KeepArea(), colours, {0, 0, kBigHeight, kBigWidth}, [](int32_t v, int32_t h) {
            return (v - 100) * (v - 100) + (h - 120) * (h - 120) < 900;
        });
        Paint(DropArea(), colours, {0, 0, kBigHeight, kBigWidth},
              [](int32_t v, int32_t h) { return v + h < 40 || h > 270; });
    }
};

TEST_P(MagicActionThreads, SameBytesForAnyNumberOfThreads) {
    const TMagicCase c = GetParam();
    DecontaminateParameter().SetValue(c.decontaminate ? 1 : 0);
    const Bytes colours = Colours(), mask = MaskBytes();
    Bytes first;
    for (int32_t threads : {1, 2, 3, 8}) {
        const TScopedPieceThreads scoped(threads);
        // Local colours are computed afresh each time, by whichever thread gets a tile.
        TInColourHostImage image;
        KeepArea().Update({0, 0, kBigHeight, kBigWidth}, image);
        DropArea().Update({0, 0, kBigHeight, kBigWidth}, image);
        auto coverage = Coverage({10, 20, 200, 280},
                                 [](int32_t v, int32_t h) { return uint8_t((v * 5 + h) | 1); });
        history.DoAction(MakeMagicAction(c.stroke ? coverage.get() : nullptr, c.mode, true));
        Bytes now = Colours();
        const Bytes m = MaskBytes();
        now.insert(now.end(), m.begin(), m.end());
        if (first.empty()) {
            first = now;
            EXPECT_NE(m, mask) << c.name << ": the action changed nothing";
        } else {
            EXPECT_TRUE(now == first) << c.name << ": " << threads << " threads differ";
        }
        history.Undo();
        ASSERT_EQ(Colours(), colours);
        ASSERT_EQ(MaskBytes(), mask);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MagicActionThreads,
    ::testing::Values(TMagicCase{"WholeMask", false, false, EditMode::Dual},
                      TMagicCase{"WholeDecontaminating", true, false, EditMode::Erase},
                      TMagicCase{"StrokeDecontaminating", true, true, EditMode::Erase},
                      TMagicCase{"StrokeRestore", false, true, EditMode::Restore}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagicActionThreads, CancelOnManyThreadsLeavesTheDocumentAsItWas) {
    DecontaminateParameter().SetValue(1);
    const Bytes colours = Colours(), mask = MaskBytes();
    const int writes = host.PortWrites();
    const TScopedPieceThreads scoped(8);
    system.SetClockStep(400); // a second has passed after a few tiles
    system.QueueKey(platform::vk::Escape);
    EXPECT_THROW(MakeMagicAction(nullptr, EditMode::Erase, true), XCancel);
    EXPECT_EQ(Colours(), colours);
    EXPECT_EQ(MaskBytes(), mask);
    EXPECT_EQ(host.PortWrites(), writes);
    EXPECT_FALSE(history.CanUndo());
}

} // namespace
