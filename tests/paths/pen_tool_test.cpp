// The path model and the pen: hit tolerance at two zooms, corners and smooth points, closing,
// the fill by a click away from a closed path, and every path action undone and redone.

#include "plugin/call_scope.h"

#include "framework/magnified_tool_view.h"
#include "framework/tool.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "paths/document_path.h"
#include "paths/path_actions.h"
#include "paths/path_tool.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stands in for the work view: the geometry maps a 100 by 100 window onto the given document size,
// and the visible rect is wide enough that nothing needs scrolling. Capture is always held, zoom
// requests are refused and XOR line drawing is only counted.
class FakeWorkView final : public FMagnifiedToolView {
public:
    explicit FakeWorkView(VPoint documentSize) {
        geometry.SetDocumentSize(documentSize);
        geometry.Resize({100, 100});
    }
    const FMagnifiedViewGeometry& Geometry() const override { return geometry; }
    bool ZoomTo(const VRect&, double) override { return false; }
    void FitOnScreen(bool) override {}
    bool HoldsCapture() const override { return true; }
    VRect VisibleRect() const override { return {-100000, -100000, 100000, 100000}; }
    void ScrollBy(int32_t, int32_t) override {}
    void DrawFocusRect(const VRect&) override {}
    void DrawXorLine(VPoint, VPoint) override { ++lines; }

    FMagnifiedViewGeometry geometry;
    int lines = 0;
};

// Document size in pixels; the mask is stored row by row, kWidth bytes per row.
constexpr int32_t kWidth = 160, kHeight = 100;

class PenTest : public ::testing::Test {
protected:
    // Makes an RGB document with a mask on its target layer, and the mask starts fully set to 255
    // so a fill shows as cleared pixels. History and path are emptied so each test begins with no
    // path and no undo steps, and the work view is installed before the pen is selected.
    PenTest()
        : doc(hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, {64, 64},
                                    {.mask = true})) {
        THostDoc::Instance().ForgetDocument();
        Mask().SetUniform(255);
        DocumentPath().Clear();
        Toolbox().SetEraseRestoreMode(0);
        framework::SetWorkView(&view);
        SelectTool(pen);
    }
    // Undoes the constructor in reverse order: the tool hears that the view is leaving before
    // tools are popped and the view is unset, then path and history are cleared for the next test.
    ~PenTest() override {
        ToolViewGoingAway(&view);
        PopToolsTo(nullptr);
        framework::SetWorkView(nullptr);
        DocumentPath().Clear();
        THostDoc::Instance().ForgetDocument();
    }

    hostapp::Channel& Mask() { return *doc.TargetLayer()->mask; }
    // Row-major lookup by (v, h): MaskAt(80, 100) reads byte 80 * 160 + 100 = 12900.
    uint8_t MaskAt(int32_t v, int32_t h) { return Mask().Bytes()[size_t(v * kWidth + h)]; }
    // Document point (x, y) in view coordinates at the current scale (the view's base is 0).
    VPoint View(double x, double y) const {
        // x becomes h and y becomes v, so at scale 4 the document point (50, 50) lands on view
        // pixel {200, 200}.
        const double s = view.geometry.Scale();
        return {int32_t(std::floor(y * s)), int32_t(std::floor(x * s))};
    }
    void Press(VPoint at, FModifiers m = 0) {
        // The cursor update runs the hit test for this point and these modifiers, so HitKind() is
        // current when the press is handled and when a test reads it afterwards.
        ToolAdjustCursor(&view, at, m);
        ToolMouseDown(&view, at, m);
    }
    void Release(VPoint at, FModifiers m = 0) { ToolMouseUp(&view, at, m); }
    void Click(VPoint at, FModifiers m = 0) {
        Press(at, m);
        Release(at, m);
    }
    void DragTo(VPoint to, FModifiers m = 0) { ToolMouseDrag(&view, to, m); }

    // Declaration order is construction order: the platform is in scope before the host and
    // document exist, and the call scope binds them before the view and pen are built.
    platform::HeadlessPlatform system;
    platform::ScopedPlatform platformScope{system};
    hostapp::Host host;
    hostapp::Document doc;
    TCallScope call{doc, host};
    THostDoc& history = THostDoc::Instance();
    FakeWorkView view{{kHeight, kWidth}};
    TPathTool pen;
};

// At scale 1 the offsets of 4, about 4.24 and 5 view pixels are also 4, 4.24 and 5 document units.
// At scale 4 they shrink to 1, 1.06 and 1.25, yet the outcomes match, so the tolerance is measured
// on screen.
TEST_F(PenTest, AnAnchorIsHitWithinFourAndAHalfScreenPixelsAtEveryZoom) {
    DocumentPath().Append({50, 50});
    for (double scale : {1.0, 4.0}) {
        SCOPED_TRACE(scale);
        view.geometry.SetScale(scale);
        const VPoint anchor = View(50, 50);
        pen.HitTest({anchor.v, anchor.h + 4}, 0);
        EXPECT_EQ(pen.HitKind(), TPathTool::kLastAnchor) << "4 screen pixels away";
        pen.HitTest({anchor.v + 3, anchor.h + 3}, 0);
        EXPECT_EQ(pen.HitKind(), TPathTool::kLastAnchor) << "4.24 screen pixels away";
        pen.HitTest({anchor.v, anchor.h + 5}, 0);
        EXPECT_EQ(pen.HitKind(), TPathTool::kEmpty) << "5 screen pixels away";
    }
}

TEST_F(PenTest, HitKindsFollowTheModifiersAndThePath) {
    TPath& path = DocumentPath();
    path.Append({20, 20});
    path.Append({60, 20});
    path.Append({60, 60});
    // Puts point 1's out-handle at (60, 30), which the Ctrl and Alt handle cases below aim at.
    path.Point(1).handleOut = {0, 10};
    const struct {
        TDPoint at;
        FModifiers m;
        int kind;
    } cases[] = {
        {{20, 20}, 0, TPathTool::kFirstAnchor},
        {{20, 20}, kAlt, TPathTool::kAltFirstAnchor},
        {{60, 60}, 0, TPathTool::kLastAnchor},
        {{60, 60}, kAlt, TPathTool::kAltLastAnchor},
        {{60, 20}, 0, TPathTool::kAnchor},
        {{60, 20}, kAlt, TPathTool::kAltAnchor},
        {{60, 20}, kControl, TPathTool::kCtrlAnchor},
        {{60, 30}, kControl, TPathTool::kCtrlHandle},
        {{60, 30}, kAlt, TPathTool::kAltHandle},
        {{40, 20}, kControl, TPathTool::kCtrlSegment},
        {{40, 20}, 0, TPathTool::kSegment},
        {{100, 90}, 0, TPathTool::kEmpty},
        {{100, 90}, kControl, TPathTool::kCtrlEmpty},
    };
    for (const auto& c : cases) {
        const VPoint v = View(c.at.x, c.at.y);
        pen.HitTest(v, c.m);
        EXPECT_EQ(pen.HitKind(), c.kind) << c.at.x << ", " << c.at.y << " modifiers " << c.m;
    }
    // Once the path is closed, a click off the outline is its own kind and the first anchor no
    // longer counts as first.
    path.SetClosed(true);
    pen.HitTest(View(100, 90), 0);
    EXPECT_EQ(pen.HitKind(), TPathTool::kAwayFromClosed);
    pen.HitTest(View(20, 20), 0);
    EXPECT_EQ(pen.HitKind(), TPathTool::kAnchor) << "no first anchor on a closed path";
}

TEST_F(PenTest, ANewPointIsACornerUnlessDraggedTwentyPixels) {
    Click(View(20, 20));
    Press(View(60, 20));
    // Moves 9 down and 10 right, 19 as the sum of the offsets, which is short of twenty; the
    // release then returns to the press point.
    DragTo({View(60, 20).v + 9, View(60, 20).h + 10}); // 19 pixels
    Release(View(60, 20));
    ASSERT_EQ(DocumentPath().Count(), 2u);
    EXPECT_TRUE(DocumentPath().Point(1).handleOut.IsZero());
    EXPECT_TRUE(DocumentPath().Point(1).handleIn.IsZero());

    // A 25-unit drag down from (60, 60) pulls the out-handle to {0, 25} and mirrors it into the
    // in-handle.
    Press(View(60, 60));
    DragTo(View(60, 85));
    Release(View(60, 85));
    const TPathPoint& p = DocumentPath().Point(2);
    EXPECT_EQ(p.handleOut, (TDPoint{0, 25}));
    EXPECT_EQ(p.handleIn, (TDPoint{0, -25})) << "pulled out symmetrically";
    EXPECT_TRUE(p.smooth);
}

// Dragging from the last anchor (Alt: a new out-handle), from the first anchor (with Alt its
// in-handle retracted first) or with Ctrl in an empty place (the first anchor's) moves the
// out-handle to the pointer. The in-handle turns onto the line through the anchor, keeping its
// length 10, when the anchor is smooth, and stays when it is a corner; Alt during the drag
// inverts that, and the anchor takes the state used.
TEST_F(PenTest, HandleDragsTurnTheOtherHandleBySmoothnessAndAlt) {
    // Worked case, Ctrl in an empty place: the pointer at (80, 100) is {60, 80} from the first
    // anchor (20, 20), so that becomes the out-handle. Turning the length-10 in-handle opposite it
    // gives -{60, 80} / 100 * 10 = {-6, -8}. For the Alt first anchor the in-handle is retracted
    // to {0, 0} first, so turning leaves it zero.
    const struct {
        int kind;
        TDPoint press;
        FModifiers pressModifiers;
        TDPoint drag;
        size_t anchor;
        TDPoint out;      // the out-handle after the drag
        TDPoint in;       // the in-handle after the drag, when it is left alone
        TDPoint turnedIn; // and when it is turned
    } kinds[] = {
        {TPathTool::kAltLastAnchor, {60, 50}, kAlt, {60, 90}, 2, {0, 40}, {-8, 6}, {0, -10}},
        {TPathTool::kAltFirstAnchor, {20, 20}, kAlt, {20, 60}, 0, {0, 40}, {0, 0}, {0, 0}},
        {TPathTool::kFirstAnchor, {20, 20}, 0, {20, 60}, 0, {0, 40}, {-8, 6}, {0, -10}},
        {TPathTool::kCtrlEmpty, {100, 60}, kControl, {80, 100}, 0, {60, 80}, {-8, 6}, {-6, -8}},
    };
    for (const auto& k : kinds)
        for (const bool smooth : {false, true})
            for (const bool alt : {false, true}) {
                SCOPED_TRACE(testing::Message() << "kind " << k.kind << (smooth ? " smooth" : "")
                                                << (alt ? " Alt" : ""));
                TPath& path = DocumentPath();
                path.Clear();
                path.Append({20, 20});
                path.Append({60, 20});
                path.Append({60, 50});
                // Both end anchors get an in-handle {-8, 6} of length 10 and an out-handle {5, 0},
                // while the middle anchor stays bare.
                for (const size_t i : {size_t(0), size_t(2)}) {
                    path.Point(i).handleIn = {-8, 6};
                    path.Point(i).handleOut = {5, 0};
                    path.Point(i).smooth = smooth;
                }
                Press(View(k.press.x, k.press.y), k.pressModifiers);
                ASSERT_EQ(pen.HitKind(), k.kind);
                DragTo(View(k.drag.x, k.drag.y), alt ? kAlt : 0);
                Release(View(k.drag.x, k.drag.y), alt ? kAlt : 0);

                const TPathPoint& p = path.Point(k.anchor);
                // Smooth XOR Alt: Alt during the drag flips whether the in-handle is turned, and
                // the anchor's smooth flag records the outcome.
                const bool turned = smooth != alt;
                EXPECT_EQ(p.smooth, turned);
                EXPECT_EQ(p.handleOut, k.out);
                const TDPoint in = turned ? k.turnedIn : k.in;
                EXPECT_NEAR(p.handleIn.x, in.x, 1e-9);
                EXPECT_NEAR(p.handleIn.y, in.y, 1e-9);
            }
}

// The fourth click lands on the first anchor, which closes the path without adding a point, and
// undoing the close leaves all three anchors.
TEST_F(PenTest, ClickingTheFirstAnchorClosesAndUndoReopens) {
    Click(View(20, 20));
    Click(View(60, 20));
    Click(View(60, 60));
    Click(View(20, 20));
    EXPECT_TRUE(DocumentPath().Closed());
    EXPECT_EQ(DocumentPath().Count(), 3u);
    history.Undo();
    EXPECT_FALSE(DocumentPath().Closed());
    EXPECT_EQ(DocumentPath().Count(), 3u);
    history.Redo();
    EXPECT_TRUE(DocumentPath().Closed());
}

TEST_F(PenTest, CtrlClickInAnEmptyPlaceClosesATwoAnchorPath) {
    Click(View(20, 20));
    Click(View(60, 50));
    // With only two anchors, a Ctrl click away from them closes the path and adds no anchor.
    Click(View(120, 90), kControl);
    EXPECT_TRUE(DocumentPath().Closed());
    EXPECT_EQ(DocumentPath().Count(), 2u);
}

TEST_F(PenTest, AClickAwayFromAClosedPathFillsItAndUndoRestoresMaskAndPath) {
    // The fifth click returns to (20, 20), the first anchor, closing the square.
    for (TDPoint p :
         {TDPoint{20, 20}, TDPoint{60, 20}, TDPoint{60, 60}, TDPoint{20, 60}, TDPoint{20, 20}})
        Click(View(p.x, p.y));
    ASSERT_TRUE(DocumentPath().Closed());
    // Snapshots are taken before the fill so undo can be checked against both.
    const TPath closed = DocumentPath();
    const Bytes original = Mask().Bytes();

    Click(View(40, 40)); // inside, away from the outline
    // The fill empties the path. The mask is read as (v, h): (40, 40) is inside the square and
    // cleared, while (80, 100) is outside and untouched, and a single undo restores mask and path
    // together.
    EXPECT_TRUE(DocumentPath().Empty());
    EXPECT_EQ(MaskAt(40, 40), 0);
    EXPECT_EQ(MaskAt(80, 100), 255);
    history.Undo();
    EXPECT_EQ(Mask().Bytes(), original);
    EXPECT_EQ(DocumentPath(), closed);
}

// Every kind of edit, then undo to the start and redo to the end, comparing the path at every
// step on the way back and forth.
TEST_F(PenTest, EveryPathActionUndoesAndRedoesExactly) {
    // states[i] is the path after i steps, starting from the empty path; the history check below
    // expects exactly one undo entry per step, so each edit must record exactly one action.
    std::vector<TPath> states{DocumentPath()};
    const auto step = [&](auto&& edit) {
        edit();
        states.push_back(DocumentPath());
    };
    step([&] { Click(View(20, 20)); });
    step([&] { Click(View(80, 20)); });
    step([&] {
        Press(View(80, 70));
        DragTo(View(100, 90));
        Release(View(100, 90));
    });
    // Clicking on the straight segment between (20, 20) and (80, 20) inserts an anchor there.
    step([&] { Click(View(50, 20)); }); // insert
    step([&] {
        // A Ctrl drag from the anchor at (80, 20) moves it to (90, 40).
        Press(View(80, 20), kControl);
        DragTo(View(90, 40), kControl);
        Release(View(90, 40));
    });
    step([&] {
        // A point halfway along segment 2 by parameter, so the Ctrl press is on a segment and not
        // on an anchor; dragging it reshapes that segment.
        const TDPoint on = DocumentPath().SegmentPoint(2, 0.5);
        Press(View(on.x, on.y), kControl);
        ASSERT_EQ(pen.HitKind(), TPathTool::kCtrlSegment);
        DragTo(View(70, 60), kControl);
        Release(View(70, 60));
    });
    // Clicking the inserted anchor again removes it.
    step([&] { Click(View(50, 20)); }); // delete
    step([&] {
        // An Alt press on the first anchor with no drag closes the path.
        Press(View(20, 20), kAlt);
        Release(View(20, 20));
    });                                       // close
    // The anchor at (80, 70) was made smooth by the earlier drag, and an Alt click turns it into a
    // corner.
    step([&] { Click(View(80, 70), kAlt); }); // corner
    ASSERT_EQ(history.HistorySize(), states.size() - 1);
    // Undo walks back one step at a time, checking each snapshot, then redo replays forward to the
    // last.
    for (std::size_t i = states.size() - 1; i > 0; --i) {
        history.Undo();
        ASSERT_EQ(DocumentPath(), states[i - 1]) << "undo to state " << i - 1;
    }
    for (std::size_t i = 1; i < states.size(); ++i) {
        history.Redo();
        ASSERT_EQ(DocumentPath(), states[i]) << "redo to state " << i;
    }
    EXPECT_TRUE(DocumentPath().Closed());
}

// Curve(i) runs from point i - 1 to point i. Splitting curve 1 at 0.3 must leave the shape
// unchanged: the new curve 1 at u equals the old one at 0.3u, and the new curve 2 at u equals the
// old one at 0.3 + 0.7u.
TEST(PathGeometry, InsertingKeepsTheCurveAndDraggingPassesThroughThePoint) {
    TPath path;
    path.Append({0, 0});
    path.Append({100, 0});
    path.Point(0).handleOut = {30, 60};
    path.Point(1).handleIn = {-10, 80};
    const TBezier before = path.Curve(1);
    path.InsertAt(1, 0.3);
    ASSERT_EQ(path.Count(), 3u);
    for (double u : {0.0, 0.25, 0.5, 1.0}) {
        const TDPoint a = BezierPoint(before, 0.3 * u), b = BezierPoint(path.Curve(1), u);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        const TDPoint c = BezierPoint(before, 0.3 + 0.7 * u), d = BezierPoint(path.Curve(2), u);
        EXPECT_NEAR(c.x, d.x, 1e-9);
        EXPECT_NEAR(c.y, d.y, 1e-9);
    }
    // Reshapes curve 2 so that its point at parameter 0.4 lands exactly on (70, 70).
    path.DragSegment(2, 0.4, {70, 70});
    const TDPoint through = BezierPoint(path.Curve(2), 0.4);
    EXPECT_NEAR(through.x, 70, 1e-9);
    EXPECT_NEAR(through.y, 70, 1e-9);

    // A nearly horizontal offset {10, 1} snaps flat, and {10, 9} snaps to the diagonal.
    EXPECT_EQ(ConstrainTo45({0, 0}, {10, 1}).y, 0);
    const TDPoint diagonal = ConstrainTo45({0, 0}, {10, 9});
    EXPECT_NEAR(diagonal.x, diagonal.y, 1e-12);
}

} // namespace
