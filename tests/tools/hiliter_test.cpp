// The highlighters on a real host document's areas: painting keep across drop removes it and
// undo gives it back, erasing nothing makes no action, the fill with highlight inside a ring
// and on it, the Shift-click capsule, and loading an area from a grey image.

#include "mask_document_fixture.h"

#include "framework/cursor.h"
#include "image/tile_walk.h"
#include "platform/platform.h"
#include "tools/area_image_loader.h"
#include "tools/hiliter_shape.h"
#include "tools/hiliter_tool.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace tooltest;

class HiliterTest : public MaskDocumentTest {
protected:
    HiliterTest() { HiliterSizeParameter().SetValue(6); } // radius 3
    ~HiliterTest() override { HiliterSizeParameter().Reset(); }

    void Use(THiliterTool& tool, FModifiers m = 0) {
        PopToolsTo(nullptr);
        PushTool(tool);
        ToolAdjustCursor(&view, {0, 0}, m); // the mode follows the modifiers
    }
    bool Bit(TKeepDropArea& area, int32_t v, int32_t h) {
        const TBitTile t = area.ReadTile(XRect(v, h, v + 1, h + 1));
        return (t.words[0] & bits::kMasks[0]) != 0;
    }
    int64_t Count(TKeepDropArea& area) {
        int64_t n = 0;
        for (int32_t v = 0; v < height_; ++v)
            for (int32_t h = 0; h < width_; ++h)
                n += Bit(area, v, h) ? 1 : 0;
        return n;
    }

    THiliterTool keep{true}, drop{false};
};

// The outline is the circle the disc paints, drawn with the outline pen, and it follows the
// size as the slider or the arrow keys change it; in fill mode (Ctrl) there is none.
TEST_F(HiliterTest, TheOutlineIsTheDiscsCircleAndFollowsTheSize) {
    Use(keep); // shows the outline at (0, 0)
    view.ellipses.clear();
    ToolAdjustCursor(&view, {40, 50}, 0);
    ASSERT_EQ(view.ellipses.size(), 2u); // erased there, drawn here
    EXPECT_EQ(view.ellipses[0], (VRect{-3, -3, 3, 3}));
    EXPECT_EQ(view.ellipses[1], (VRect{40 - 3, 50 - 3, 40 + 3, 50 + 3}));
    HiliterSizeParameter().SetValue(20);
    ASSERT_EQ(view.ellipses.size(), 4u); // the old circle erased, the new one drawn
    EXPECT_EQ(view.ellipses[2], view.ellipses[1]);
    EXPECT_EQ(view.ellipses[3], (VRect{40 - 10, 50 - 10, 40 + 10, 50 + 10}));
    ToolAdjustCursor(&view, {40, 50}, kControl);
    EXPECT_EQ(view.ellipses.size(), 5u) << "erased, and fill mode draws no outline";

    // Another tool current: the size no longer touches the view.
    PopToolsTo(nullptr);
    const size_t drawn = view.ellipses.size();
    HiliterSizeParameter().SetValue(8);
    EXPECT_EQ(view.ellipses.size(), drawn);
}

// A drag paints again only once the pointer has moved a step: a squared distance of at least
// 4r − 1 from the last point (r = 3 here: 11).
TEST_F(HiliterTest, ADragPaintsAgainOnlyAfterAStep) {
    Use(keep);
    Down({10, 10});
    ASSERT_EQ(history.HistorySize(), 1u);
    Drag({10, 13}); // 9 < 11
    Drag({12, 12}); // from (10, 10): 8 < 11
    EXPECT_EQ(history.HistorySize(), 1u);
    Drag({10, 14}); // 16 ≥ 11
    EXPECT_EQ(history.HistorySize(), 2u);
    Up({10, 14});
}

// The mode follows Ctrl (fill) and Alt (erase) while no gesture runs; the cursor says which
// tool and which mode, or the precise cursor with Caps Lock.
TEST_F(HiliterTest, ModesAndCursorsFollowTheModifiers) {
    struct Case {
        THiliterTool* tool;
        FModifiers modifiers;
        int mode;
        int cursor;
    };
    for (const Case c : {Case{&keep, 0, THiliterTool::kPaint, 3341},
                         Case{&keep, kControl, THiliterTool::kFill, 3343},
                         Case{&keep, kAlt, THiliterTool::kErase, 3342},
                         Case{&keep, kCapsLock, THiliterTool::kPaint, 3200},
                         Case{&drop, 0, THiliterTool::kPaint, 3350},
                         Case{&drop, kControl, THiliterTool::kFill, 3352},
                         Case{&drop, kAlt, THiliterTool::kErase, 3351}}) {
        Use(*c.tool, c.modifiers);
        EXPECT_EQ(THiliterTool::CurrentMode(), c.mode) << c.cursor;
        EXPECT_EQ(ToolCursor(), c.cursor);
    }
}

// A double click on the button with Alt held clears the tool's own area, as one undoable action.
TEST_F(HiliterTest, AltDoubleClickOnTheButtonClearsTheToolsArea) {
    Use(keep);
    Click({15, 20});
    Use(drop);
    Click({30, 20});
    const int64_t kept = Count(KeepArea());
    system.SetKeyDown(platform::vk::Menu, true);
    keep.Reselected(true);
    system.SetKeyDown(platform::vk::Menu, false);
    EXPECT_EQ(Count(KeepArea()), 0);
    EXPECT_GT(Count(DropArea()), 0) << "the other area stays";
    history.Undo();
    EXPECT_EQ(Count(KeepArea()), kept);
}

TEST_F(HiliterTest, KeepAcrossDropRemovesItAndUndoingTheStrokeGivesItBack) {
    Use(drop);
    Click({15, 20});
    const int64_t dropped = Count(DropArea());
    ASSERT_GT(dropped, 20);
    EXPECT_EQ(history.HistorySize(), 1u);
    EXPECT_FALSE(history.IsModified()) << "highlights do not modify the document";

    Use(keep);
    Down({15, 8});
    Drag({15, 16});
    Drag({15, 24});
    Drag({15, 32});
    Up({15, 32});
    EXPECT_TRUE(Bit(KeepArea(), 15, 20));
    EXPECT_FALSE(Bit(DropArea(), 15, 20));
    EXPECT_EQ(Count(DropArea()), 0) << "the keep stroke covered the whole drop disc";
    EXPECT_FALSE(KeepHighlightList().Colours().begin() == KeepHighlightList().Colours().end())
        << "painting sampled the colours under it";
    history.UndoStroke();
    EXPECT_EQ(Count(KeepArea()), 0);
    EXPECT_EQ(Count(DropArea()), dropped);
}

TEST_F(HiliterTest, ErasingWhereNothingIsHighlightedMakesNoAction) {
    Use(keep, kAlt);
    ASSERT_EQ(THiliterTool::CurrentMode(), THiliterTool::kErase);
    Down({10, 10});
    Drag({10, 30});
    Up({10, 30});
    EXPECT_EQ(history.HistorySize(), 0u);
}

TEST_F(HiliterTest, FillInsideARingFillsTheInsideAndASecondFillErasesRingAndInside) {
    // A ring (square outline, 2 pixels thick) loaded as the keep area.
    std::vector<uint8_t> trimap(size_t(width_ * height_), 128);
    for (int32_t v = 5; v < 20; ++v)
        for (int32_t h = 5; h < 20; ++h)
            if (v < 7 || v >= 18 || h < 7 || h >= 18)
                trimap[size_t(v * width_ + h)] = 255;
    trimap[0] = 0; // one drop pixel
    ASSERT_TRUE(LoadKeepDropAreaFromGray(1, width_, height_, trimap));
    ASSERT_TRUE(LoadKeepDropAreaFromGray(0, width_, height_, trimap));
    EXPECT_FALSE(LoadKeepDropAreaFromGray(0, width_, height_, trimap)) << "nothing new";
    EXPECT_THROW(LoadKeepDropAreaFromGray(0, width_ - 1, height_, trimap), std::invalid_argument);
    const int64_t ring = Count(KeepArea());
    EXPECT_EQ(ring, 15 * 15 - 11 * 11);
    EXPECT_EQ(Count(DropArea()), 1);

    Use(keep, kControl);
    ASSERT_EQ(THiliterTool::CurrentMode(), THiliterTool::kFill);
    Click({12, 12});
    EXPECT_EQ(Count(KeepArea()), 15 * 15) << "the inside and nothing outside";
    EXPECT_FALSE(Bit(KeepArea(), 3, 3));
    Click({12, 12});
    EXPECT_EQ(Count(KeepArea()), 0) << "ring and inside are one highlighted region";
    history.Undo();
    EXPECT_EQ(Count(KeepArea()), 15 * 15);
}

TEST_F(HiliterTest, ShiftClickDrawsTheCapsuleFromThePreviousEnd) {
    Use(keep);
    Click({10, 5});
    Click({10, 30}); // without Shift: a disc of its own
    EXPECT_FALSE(Bit(KeepArea(), 10, 18));
    Click({20, 5});
    Click({20, 30}, kShift); // continues from the previous end
    for (int32_t h = 5; h <= 30; ++h)
        ASSERT_TRUE(Bit(KeepArea(), 20, h)) << h;
    EXPECT_TRUE(Bit(KeepArea(), 22, 18));
    EXPECT_FALSE(Bit(KeepArea(), 24, 18)) << "within the radius of the segment only";
}

TEST(HiliterShape, DiscForShortStepsCapsuleForLongOnes) {
    const XRect document(0, 0, 50, 50);
    auto disc = HiliterSegmentShape({10, 10}, {10, 11}, 3.0, document, {16, 16});
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->Bounds(), XRect(7, 8, 14, 15));
    auto capsule = HiliterSegmentShape({10, 10}, {10, 30}, 3.0, document, {16, 16});
    EXPECT_EQ(capsule->Bounds(), XRect(7, 7, 14, 34));
    EXPECT_FALSE(HiliterSegmentShape({-20, -20}, {-20, -19}, 3.0, document, {16, 16}));
}

// Every pixel of a shape, against its definition: a disc around b for a short step, the
// pixels whose centre lies within r of the segment for a long one (here slanted, across tiles).
TEST(HiliterShape, PixelsAreThoseWithinTheRadius) {
    const XRect document(0, 0, 60, 60);
    struct Case {
        VPoint a, b;
        double r;
    };
    for (const Case c : {Case{{20, 20}, {21, 20}, 3.0}, Case{{20, 20}, {20, 20}, 2.5},
                         Case{{10, 12}, {40, 33}, 3.5}, Case{{5, 50}, {30, 14}, 2.0}}) {
        const auto shape = HiliterSegmentShape(c.a, c.b, c.r, document, {16, 16});
        ASSERT_TRUE(shape);
        const double ay = c.a.v + 0.0, ax = c.a.h + 0.0, by = c.b.v + 0.0, bx = c.b.h + 0.0;
        const bool disc = (by - ay) * (by - ay) + (bx - ax) * (bx - ax) <= 4 * c.r - 1;
        int64_t inside = 0;
        ForEachTileRead(*shape, shape->Bounds(), [&](const TBitmapReadLock& lock) {
            for (int32_t i = 0; i < lock.Rect().Height(); ++i) {
                const TConstBitRow row = lock.Row(i);
                for (int32_t x = 0; x < row.width; ++x) {
                    const double py = row.position.v + 0.5, px = row.position.h + x + 0.5;
                    double distance;
                    if (disc) {
                        distance = std::hypot(py - by, px - bx);
                    } else {
                        const double len2 = (by - ay) * (by - ay) + (bx - ax) * (bx - ax);
                        const double t = std::clamp(
                            ((py - ay) * (by - ay) + (px - ax) * (bx - ax)) / len2, 0.0, 1.0);
                        distance = std::hypot(py - (ay + t * (by - ay)), px - (ax + t * (bx - ax)));
                    }
                    if (std::abs(distance - c.r) < 1e-9)
                        continue; // on the rim: either way
                    ASSERT_EQ(row.Get(x), distance < c.r)
                        << "(" << row.position.v << ", " << row.position.h + x << ")";
                    inside += row.Get(x) ? 1 : 0;
                }
            }
        });
        EXPECT_GT(inside, 0);
    }
}

} // namespace
