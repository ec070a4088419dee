// The magic pen on real host channels: straight eight-neighbour traces without attraction, a
// far click, closing by releasing on the first anchor, Ctrl closing, the queue's order, a pen
// curve flattened, and a trace that follows a clear edge in the image.

#include "plugin/call_scope.h"

#include "framework/magnified_tool_view.h"
#include "framework/tool.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "keepdrop/parameters.h"
#include "paths/document_path.h"
#include "paths/edge_tracer.h"
#include "paths/magic_path_tool.h"
#include "paths/traced_path.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// Stands in for the work view: its geometry is fixed to the document size, its visible area is
// large enough to hold every point used, and it always holds capture, so tool events are handled
// without a window.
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

    FMagnifiedViewGeometry geometry;
};

constexpr int32_t kWidth = 160, kHeight = 120;

// Where the image's edge runs: dark left of it, bright right of it.
double EdgeColumn(double row) {
    return 60 + 12 * std::sin(row / 8);
}

class MagicPenTest : public ::testing::Test {
protected:
    // THostDoc, the document path and the pen's parameters are shared across tests, so they are
    // cleared both before and after each test.
    MagicPenTest()
        : doc(hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, {64, 64},
                                    {.mask = true})) {
        THostDoc::Instance().ForgetDocument();
        DocumentPath().Clear();
        MagicPenWidthParameter().Reset();
        MagicPenAttractionParameter().Reset();
        framework::SetWorkView(&view);
        SelectTool(pen);
    }
    ~MagicPenTest() override {
        // Undoes the setup in reverse: the tools are told the view goes away and are popped before
        // the work view is unset.
        ToolViewGoingAway(&view);
        PopToolsTo(nullptr);
        framework::SetWorkView(nullptr);
        DocumentPath().Clear();
        MagicPenWidthParameter().Reset();
        MagicPenAttractionParameter().Reset();
        THostDoc::Instance().ForgetDocument();
    }
    void PaintEdge() {
        // Writes the same step into all three composite channels, so the edge shows in every one.
        for (int c = 0; c < 3; ++c)
            doc.TargetLayer()->composite[size_t(c)]->Fill(
                [](int32_t v, int32_t h) { return uint8_t(h < EdgeColumn(v) ? 40 : 200); });
    }
    // Points are built row first, so View(x, y) swaps its arguments; the fake view is sized
    // {kHeight, kWidth} in the same order.
    static VPoint View(double x, double y) { return {int32_t(y), int32_t(x)}; }
    void Press(VPoint at, FModifiers m = 0) {
        ToolAdjustCursor(&view, at, m);
        ToolMouseDown(&view, at, m);
    }
    void Click(VPoint at, FModifiers m = 0) {
        Press(at, m);
        ToolMouseUp(&view, at, m);
    }
    const TTrace& TraceOf(std::size_t i) {
        EXPECT_TRUE(DocumentPath().Point(i).trace);
        return *DocumentPath().Point(i).trace;
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform platformScope{system};
    hostapp::Host host;
    hostapp::Document doc;
    // Declared after doc and host, so both exist when the call scope is built from them.
    TCallScope call{doc, host};
    THostDoc& history = THostDoc::Instance();
    FakeWorkView view{{kHeight, kWidth}};
    TMagicPathTool pen;
};

TEST_F(MagicPenTest, WithoutAttractionTheTraceIsTheEightNeighbourStraightLine) {
    PaintEdge();
    MagicPenAttractionParameter().SetValue(0);
    Click(View(10, 10));
    // From column 10, row 10 to column 30, row 22 the larger offset is 20, so the straight trace
    // has 20 steps and 21 vertices, each moving one column and at most one row.
    Click(View(30, 22));
    ASSERT_EQ(DocumentPath().Count(), 2u);
    const TTrace& trace = TraceOf(1);
    ASSERT_EQ(trace.size(), 21u) << "max(|dx|, |dy|) steps";
    EXPECT_EQ(trace.front().column, 10);
    EXPECT_EQ(trace.back().column, 30);
    EXPECT_EQ(trace.back().row, 22);
    for (std::size_t k = 1; k < trace.size(); ++k) {
        EXPECT_EQ(trace[k].column - trace[k - 1].column, 1);
        EXPECT_LE(std::abs(trace[k].row - trace[k - 1].row), 1);
    }
}

TEST_F(MagicPenTest, AClickFartherThanTheRadiusLeavesAStraightSegment) {
    MagicPenWidthParameter().SetValue(20); // R about 2.3 pixels
    Click(View(10, 10));
    Click(View(90, 70));
    ASSERT_EQ(DocumentPath().Count(), 2u);
    const TTrace& trace = TraceOf(1);
    // A trace of only two vertices, its two ends, is the straight segment.
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[1].position, (TDPoint{90, 70}));
}

TEST_F(MagicPenTest, ReleasingOnTheFirstAnchorClosesAndUndoReopens) {
    Click(View(10, 10));
    Click(View(40, 10));
    Click(View(40, 40));
    const TPath open = DocumentPath();

    // A drag that ends away from the first anchor only appends.
    Press(View(20, 50));
    // The drag passes within two pixels of the first anchor at (10, 10) but is released far from
    // it, and only the release point decides closing.
    ToolMouseDrag(&view, View(10, 12), 0);
    ToolMouseDrag(&view, View(15, 60), 0);
    ToolMouseUp(&view, View(15, 60), 0);
    EXPECT_FALSE(DocumentPath().Closed());
    EXPECT_EQ(DocumentPath().Count(), 4u);
    history.Undo();
    EXPECT_EQ(DocumentPath(), open);

    Press(View(20, 50));
    ToolMouseDrag(&view, View(10, 11), 0);
    // Releasing at (10, 11), one pixel from the first anchor, closes the path without adding a
    // fourth anchor; the closing trace is stored on anchor 0 and ends exactly on it.
    ToolMouseUp(&view, View(10, 11), 0);
    EXPECT_TRUE(DocumentPath().Closed());
    EXPECT_EQ(DocumentPath().Count(), 3u);
    ASSERT_TRUE(DocumentPath().Point(0).trace);
    EXPECT_EQ(DocumentPath().Point(0).trace->back().position, (TDPoint{10, 10}));
    history.Undo();
    EXPECT_EQ(DocumentPath(), open);
    history.Redo();
    EXPECT_TRUE(DocumentPath().Closed());
}

TEST_F(MagicPenTest, CtrlInAnEmptyPlaceClosesATwoAnchorPath) {
    Click(View(10, 10));
    Click(View(40, 30));
    // The Ctrl click at (100, 90) adds no anchor. It closes the path, and anchor 0 then holds a
    // trace running from the last anchor (40, 30) back to the first.
    Click(View(100, 90), kControl);
    EXPECT_TRUE(DocumentPath().Closed());
    EXPECT_EQ(DocumentPath().Count(), 2u);
    EXPECT_EQ(TraceOf(0).front().position, (TDPoint{40, 30}));
    EXPECT_EQ(TraceOf(0).back().position, (TDPoint{10, 10}));
}

TEST_F(MagicPenTest, DeletingTheOnlyAnchorEmptiesThePath) {
    TPath path;
    path.Append({10, 10});
    std::size_t index = 0;
    // Removing the only anchor leaves nothing to merge: it returns 0 and also clears the closed
    // flag.
    EXPECT_EQ(DeleteMerging(path, index), 0);
    EXPECT_TRUE(path.Empty());
    EXPECT_FALSE(path.Closed());
}

TEST_F(MagicPenTest, APenCurveTouchedByTheMagicPenIsFlattened) {
    TPath& path = DocumentPath();
    path.Append({10, 60});
    path.Append({110, 60});
    // The two handles bow the segment away from the straight line between (10, 60) and (110, 60).
    path.Point(0).handleOut = {30, -50};
    path.Point(1).handleIn = {-30, -50};
    const TDPoint on = path.SegmentPoint(1, 0.5);
    // The press lands on the curve's halfway point with Ctrl held, which the tool classifies as a
    // Ctrl hit on a segment.
    Press(View(on.x, on.y), kControl);
    EXPECT_EQ(pen.HitKind(), TMagicPathTool::kCtrlSegment);
    ToolMouseUp(&view, View(on.x, on.y), kControl);
    const TTrace& trace = TraceOf(1);
    ASSERT_GT(trace.size(), 20u);
    EXPECT_EQ(trace.front().position, (TDPoint{10, 60}));
    EXPECT_EQ(trace.back().position, (TDPoint{110, 60}));
    for (std::size_t k = 1; k < trace.size(); ++k)
        EXPECT_LT(SquaredDistance(trace[k].position, trace[k - 1].position), 8.0);
    history.Undo();
    EXPECT_FALSE(DocumentPath().Point(1).trace) << "undo brings the curve back";
}

TEST_F(MagicPenTest, EqualCostNodesLeaveNewestFirst) {
    const TInColourHostImage image; // uniform: every straight step costs the same
    // The cost limits are set through a static call, so they apply to every tracer made
    // afterwards.
    TEdgeTracer::SetCostLimits(0, 3);
    TEdgeTracer tracer;
    tracer.Init(image, {50, 50}, {50, 50}, 10.5);
    tracer.Run({50, 53});
    const auto& order = tracer.TakenOrder();
    // The start is taken first, then at least its four neighbours.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(order[0], (VPoint{50, 50}));
    // Inserted up, down, left, right: taken right, left, down, up.
    EXPECT_EQ(order[1], (VPoint{50, 51}));
    EXPECT_EQ(order[2], (VPoint{50, 49}));
    EXPECT_EQ(order[3], (VPoint{51, 50}));
    EXPECT_EQ(order[4], (VPoint{49, 50}));
}

TEST_F(MagicPenTest, TheTraceBetweenTwoClicksOnAnEdgeStaysOnIt) {
    PaintEdge();
    const double top = 20, bottom = 45; // 29 pixels apart, inside the search radius
    Click(View(EdgeColumn(top), top));
    Click(View(EdgeColumn(bottom), bottom));
    const TTrace& trace = TraceOf(1);
    ASSERT_GT(trace.size(), 20u);
    double worst = 0;
    for (const TTraceVertex& v : trace) {
        // The distance to the edge curve, sampled along it near the vertex.
        double nearest = 1e9;
        // Samples the curve every 0.01 rows within five rows of the vertex and keeps the closest
        // approach.
        for (double r = v.position.y - 5; r <= v.position.y + 5; r += 0.01)
            nearest = std::min(nearest, std::hypot(v.position.x - EdgeColumn(r), v.position.y - r));
        worst = std::max(worst, nearest);
    }
    EXPECT_LE(worst, 2.0);
    // The straight line between the clicks strays much farther from the edge.
    EXPECT_GT(std::fabs((EdgeColumn(top) + EdgeColumn(bottom)) / 2 - EdgeColumn(32.5)), 8.0);
}

} // namespace
