// The work view and the navigators over the headless backend: scrolling, zooming, the view
// tools driven through the views' mouse entries, and the navigator's mark.

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "framework/view_tools.h"
#include "history/end_tracking.h"
#include "keepdrop/parameters.h"
#include "platform/headless/headless_platform.h"
#include "tools/magic_fill_tool.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/host_view.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

constexpr VPoint kClient{500, 400}; // 500 high, 400 wide
constexpr VPoint kDocument{2000, 3000};

class ViewWorld : public ::testing::Test {
protected:
    ViewWorld() {
        system.SetMilliseconds(1'000'000);
        work.Activated();
        SelectTool(zoom);
    }
    ~ViewWorld() override {
        PopToolsTo(nullptr);
        framework::SetEndTrackingHandler(nullptr);
    }

    void Drag(THostView& view, VPoint from, VPoint to, FModifiers modifiers = 0) {
        view.MouseWentDown(from, modifiers);
        view.MouseMoved(to, modifiers);
        view.MouseWentUp(to, modifiers);
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    HeadlessUiBackend backend;
    TZoomTool zoom;
    TPanTool hand;
    TMapTool map;
    TWorkView work{backend, kClient, kDocument};
};

TEST_F(ViewWorld, PageKeysScrollNineTenthsAndRepaintOnlyTheStrip) {
    backend.Validate(work.Id());
    work.PageDown();
    EXPECT_EQ(work.Geometry().VisibleRect(), XRect(450, 0, 950, 400));
    ASSERT_EQ(backend.Scrolls().size(), 1u);
    EXPECT_EQ(backend.Scrolls()[0].by, (VPoint{-450, 0}));
    EXPECT_EQ(backend.InvalidRegion(work.Id()).Box(), XRect(50, 0, 500, 400));
    work.PageUp();
    work.PageUp(); // clamped at the top
    EXPECT_EQ(work.Geometry().VisibleRect(), XRect(0, 0, 500, 400));
    EXPECT_EQ(backend.Scrolls().size(), 2u);
}

TEST_F(ViewWorld, ScrollBarsShowWhereTheViewIsAndTheirRequestsScrollIt) {
    using Bars = std::pair<FScrollBarState, FScrollBarState>;
    // 3000 x 2000 at scale 1 in a 400 x 500 client: no halving needed.
    EXPECT_EQ(backend.ScrollBarsOf(work.Id()), (Bars{{0, 3000, 400, 0, 0}, {0, 2000, 500, 0, 0}}));
    work.HandleScroll(FScrollAxis::kVertical, FScrollRequest::kPageForward);
    work.HandleScroll(FScrollAxis::kHorizontal, FScrollRequest::kThumbTrack, 1000);
    EXPECT_EQ(backend.ScrollBarsOf(work.Id()),
              (Bars{{0, 3000, 400, 1000, 0}, {0, 2000, 500, 500, 0}}));
    EXPECT_EQ(backend.Scrolls().back().by, (VPoint{0, -1000}));
    // Zoomed right out, the content is smaller than the client: the page covers it all.
    work.SetScale(0.1);
    EXPECT_EQ(backend.ScrollBarsOf(work.Id())->first.page, 400);
    EXPECT_EQ(backend.ScrollBarsOf(work.Id())->first.maximum, 300);
}

// Not maximised, the work window is sized around the fitted image: the view shows all of it
// from the top left, and the scroll bars have nothing to scroll.
TEST_F(ViewWorld, FitOnScreenSizesARestoredWorkWindowAroundTheImage) {
    backend.MaximizeWorkWindow(false);
    work.FitOnScreen(true);
    const VPoint room = backend.WorkViewRoom();
    const double scale = work.Geometry().Scale();
    EXPECT_EQ(scale, 1.0 / 2) << "the largest zoom level that fits 3000 x 2000 into the room";
    EXPECT_EQ(work.Geometry().ClientSize(), (VPoint{1000, 1500}));
    EXPECT_EQ(backend.FramebufferOf(work.Id()).Width(), 1500);
    EXPECT_EQ(work.Geometry().VisibleRect(), XRect(0, 0, 1000, 1500));
    const auto bars = backend.ScrollBarsOf(work.Id());
    EXPECT_GE(bars->first.page, bars->first.maximum);
    EXPECT_GE(bars->second.page, bars->second.maximum);
    EXPECT_LE(1500, room.h);

    // Maximised, the view keeps its size and the image is fitted into it.
    backend.MaximizeWorkWindow(true);
    work.FitOnScreen(false);
    EXPECT_EQ(work.Geometry().ClientSize(), (VPoint{1000, 1500}));
    EXPECT_EQ(work.Geometry().Scale(), 1.0 / 2);
}

TEST_F(ViewWorld, ZoomToolClickZoomsOneLevelAndDragFitsTheArea) {
    struct Case {
        const char* name;
        VPoint to;
        FModifiers modifiers;
        double scale;
    } cases[] = {
        {"click", {100, 100}, 0, 2.0},
        {"6x6 is a click", {105, 105}, 0, 2.0},
        {"7 wide fits", {100, 106}, 0, 16.0},
        {"300x50 fits", {399, 149}, 0, 500.0 / 300.0},
        {"alt click", {100, 100}, kAlt, 2.0 / 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work.SetScale(1.0);
        work.ScrollTo(VRect{0, 0, 500, 400});
        Drag(work, {100, 100}, c.to, c.modifiers);
        EXPECT_NEAR(work.Geometry().Scale(), c.scale, 1e-9);
        // The cue was drawn during the drag and is gone again.
        EXPECT_TRUE(backend.VisibleXor(work.Id()).empty());
        EXPECT_EQ(backend.Captured(), std::nullopt);
    }
    // A click centres the clicked spot.
    work.SetScale(1.0);
    work.ScrollTo(VRect{0, 0, 500, 400});
    Drag(work, {300, 300}, {300, 300});
    const XRect shown = work.VisibleDocumentRect();
    EXPECT_NEAR((shown.top + shown.bottom) / 2.0, 300, 1.0);
    EXPECT_NEAR((shown.left + shown.right) / 2.0, 300, 1.0);
}

TEST_F(ViewWorld, ZoomCueIsShownDuringTheDragAndEndTrackingCancelsIt) {
    const size_t before = backend.XorDrawn().size();
    work.MouseWentDown({10, 10}, 0);
    work.MouseMoved({60, 80}, 0);
    ASSERT_EQ(backend.VisibleXor(work.Id()).size(), 1u);
    EXPECT_EQ(backend.VisibleXor(work.Id())[0], XorPrimitive::FocusRectangle({10, 10, 61, 81}));
    EXPECT_GT(backend.XorDrawn().size(), before);
    framework::EndTracking();
    EXPECT_TRUE(backend.VisibleXor(work.Id()).empty());
    EXPECT_EQ(backend.Captured(), std::nullopt);
    EXPECT_EQ(work.Geometry().Scale(), 1.0);
}

TEST_F(ViewWorld, HandDragKeepsTheGrabbedPointUnderThePointer) {
    SelectTool(hand);
    work.ScrollTo(VRect{1000, 1000, 1500, 1400});
    work.MouseMoved({200, 200}, 0);
    work.MouseWentDown({200, 200}, 0);
    work.MouseMoved({150, 120}, 0);
    work.MouseMoved({140, 100}, 0);
    work.MouseWentUp({140, 100}, 0);
    EXPECT_EQ(work.Geometry().VisibleRect(), XRect(1060, 1100, 1560, 1500));
    EXPECT_TRUE(backend.VisibleXor(work.Id()).empty());
    // With Ctrl held the hand is the zoom tool.
    work.MouseMoved({100, 100}, kControl);
    Drag(work, {100, 100}, {100, 100}, kControl);
    EXPECT_EQ(work.Geometry().Scale(), 2.0);
}

TEST_F(ViewWorld, ADeactivatedViewEndsTheDragInProgressAndLetsGoOfTheTools) {
    SelectTool(hand);
    work.MouseWentDown({100, 100}, 0);
    work.MouseMoved({90, 100}, 0);
    const size_t scrolls = backend.Scrolls().size();
    work.Deactivated();
    EXPECT_FALSE(backend.Captured());
    EXPECT_EQ(ToolContext().view, nullptr);
    work.MouseMoved({50, 100}, 0); // no longer a drag
    EXPECT_EQ(backend.Scrolls().size(), scrolls);
    work.Activated();
    EXPECT_EQ(ToolContext().view, &work);
}

TEST_F(ViewWorld, ZoomCommandsFollowTheLadderEnds) {
    EXPECT_TRUE(TWorkView::IsZoomCommandEnabled(TWorkView::kZoomInCommand));
    work.SetScale(16.0);
    EXPECT_FALSE(TWorkView::IsZoomCommandEnabled(TWorkView::kZoomInCommand));
    EXPECT_FALSE(TWorkView::DoZoomCommand(TWorkView::kZoomInCommand));
    EXPECT_TRUE(TWorkView::DoZoomCommand(TWorkView::kZoomOutCommand));
    EXPECT_EQ(work.Geometry().Scale(), 12.0);
    EXPECT_TRUE(TWorkView::DoZoomCommand(TWorkView::kActualPixelsCommand));
    EXPECT_EQ(work.Geometry().Scale(), 1.0);
    EXPECT_TRUE(TWorkView::DoZoomCommand(TWorkView::kFitOnScreenCommand));
    EXPECT_NEAR(work.Geometry().Scale(), 400.0 / 3000.0, 1e-9);
    EXPECT_FALSE(TWorkView::DoZoomCommand(12345));
}

// Zoom out stops where the view cannot shrink, though the ladder has smaller levels: a picture
// 100 pixels wide stays at least two pixels wide (0.02), and 0.015 is a level.
TEST_F(ViewWorld, ZoomOutIsDisabledWhereTheViewCannotShrinkFurther) {
    TWorkView narrow{backend, kClient, VPoint{20000, 100}};
    narrow.Activated();
    narrow.SetScale(0.0001);
    EXPECT_DOUBLE_EQ(narrow.Geometry().Scale(), 0.02);
    EXPECT_FALSE(TWorkView::IsZoomCommandEnabled(TWorkView::kZoomOutCommand));
    EXPECT_FALSE(TWorkView::DoZoomCommand(TWorkView::kZoomOutCommand));
    EXPECT_TRUE(TWorkView::IsZoomCommandEnabled(TWorkView::kZoomInCommand));
    work.Activated();
}

// A zoom drag that holds none of the document (here below the picture, which is smaller than
// the view) beeps and leaves the view as it was.
TEST_F(ViewWorld, ZoomingToAnEmptyRectangleBeepsAndChangesNothing) {
    work.SetScale(1.0 / 16);
    const XRect before = work.Geometry().VisibleRect();
    Drag(work, {450, 350}, {490, 390});
    EXPECT_EQ(system.Beeps(), 1);
    EXPECT_EQ(work.Geometry().Scale(), 1.0 / 16);
    EXPECT_EQ(work.Geometry().VisibleRect(), before);
}

// The magic fill's square is drawn with the brush outline's pen (dotted, or solid where the
// framework draws solid outlines), not as a focus rectangle: 2 x 8 + 1 view pixels at 200 %.
TEST_F(ViewWorld, TheMagicFillSquareIsDrawnWithTheOutlinePen) {
    TMagicFillTool fill;
    work.SetScale(2.0);
    SelectTool(fill);
    work.MouseMoved({100, 100}, 0);
    const std::vector<XorPrimitive>& shown = backend.VisibleXor(work.Id());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].shape, XorShape::Rectangle);
    EXPECT_EQ(shown[0].bounds.bottom - shown[0].bounds.top,
              int32_t(MagicFillParameter().Value()) * 2 + 1);
    SelectTool(zoom);
    EXPECT_TRUE(backend.VisibleXor(work.Id()).empty());
}

class NavigatorWorld : public ViewWorld {
protected:
    NavigatorWorld() {
        navigator.Fit();
        work.Activated();
    }

    // The one exclusive-or shape on the navigator must be its mark, where the work view is.
    void ExpectMarkFollowsWorkView() {
        const XRect expected = navigator.Geometry().DocToViewRect(work.VisibleDocumentRect());
        ASSERT_TRUE(navigator.Mark());
        EXPECT_EQ(*navigator.Mark(), static_cast<const VRect&>(expected));
        ASSERT_EQ(backend.VisibleXor(navigator.Id()).size(), 1u);
        EXPECT_EQ(backend.VisibleXor(navigator.Id())[0], XorPrimitive::Rectangle(expected));
    }

    TMapView navigator{backend, {200, 200}, kDocument};
};

TEST_F(NavigatorWorld, FitsTheImageAtAZoomLevelAndMarksTheWorkView) {
    EXPECT_EQ(navigator.Geometry().Scale(), 1.0 / 16);
    // 3000 / 16 = 187.5 columns: the window takes the partial one.
    EXPECT_EQ(navigator.Geometry().ClientSize(), (VPoint{125, 188}));
    EXPECT_EQ(*navigator.Mark(), (VRect{0, 0, 31, 25}));
    ExpectMarkFollowsWorkView();
}

TEST_F(NavigatorWorld, MarkFollowsScrollsAndZooms) {
    work.PageDown();
    EXPECT_EQ(*navigator.Mark(), (VRect{28, 0, 59, 25}));
    ExpectMarkFollowsWorkView();
    work.ZoomIn();
    ExpectMarkFollowsWorkView();
    work.HandleScroll(FScrollAxis::kHorizontal, FScrollRequest::kPageForward);
    ExpectMarkFollowsWorkView();
}

TEST_F(NavigatorWorld, NavigatorToolDragsInsideAndZoomsOutside) {
    navigator.MouseMoved({10, 10}, 0);
    ASSERT_EQ(CurrentTool(), &map);
    // Inside the mark: a drag of 4 navigator pixels scrolls the work view by 64.
    navigator.MouseWentDown({10, 10}, 0);
    navigator.MouseMoved({14, 12}, 0);
    navigator.MouseWentUp({14, 12}, 0);
    EXPECT_EQ(work.Geometry().VisibleRect(), XRect(64, 32, 564, 432));
    ExpectMarkFollowsWorkView();
    // Back over the work view the previous tool returns.
    work.MouseMoved({5, 5}, 0);
    EXPECT_EQ(CurrentTool(), &zoom);
    // Outside: a click zooms the work view to the spot, up to the maximum.
    navigator.MouseMoved({100, 150}, 0);
    Drag(navigator, {100, 150}, {100, 150});
    EXPECT_EQ(work.Geometry().Scale(), 16.0);
    const XRect shown = work.VisibleDocumentRect();
    EXPECT_TRUE(shown.Contains(VPoint{1608, 2408}));
    ExpectMarkFollowsWorkView();
}

} // namespace
} // namespace ui
