// The tool stack, the mouse dispatch and the tool keys.

#include "framework/tool_keys.h"
#include "tool_test_support.h"

#include <algorithm>
#include <string>

namespace {

using tooltest::Log;
using tooltest::ToolWorld;

// Letter keys go in as their uppercase character codes; Shift and Caps Lock travel in the
// modifiers, not in the key.
constexpr int kB = 'B', kH = 'H', kZ = 'Z', kA = 'A';
constexpr int kSpace = platform::vk::Space, kEscape = platform::vk::Escape;

// Runs scripted key and mouse steps against the fixture's tools; every mouse step uses the one
// fake view at point 5,5 with no modifiers.
class ToolKeys : public ToolWorld {
protected:
    enum class Op { KeyDown, KeyRepeat, KeyUp, MouseDown, MouseUp };
    struct Step {
        Op op;
        int key = 0;
        FModifiers modifiers = 0;
    };

    void Run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            switch (s.op) {
            case Op::KeyDown:
            case Op::KeyRepeat:
                ToolKeyDown(s.key, s.modifiers, s.op == Op::KeyRepeat);
                break;
            case Op::KeyUp:
                ToolKeyUp(s.key, s.modifiers);
                break;
            case Op::MouseDown:
                // Capture is set before the down and cleared before the up, so the view reports
                // holding the mouse just while the button is down.
                view.capture = true;
                ToolMouseDown(&view, {5, 5}, 0);
                break;
            case Op::MouseUp:
                view.capture = false;
                ToolMouseUp(&view, {5, 5}, 0);
                break;
            }
        }
    }
};

// A tool key tapped without use makes its tool the selection; held while the mouse is used, its
// tool goes back on release. The hand, which may not become permanent, stays pushed above the
// brush when tapped, giving depth 2. Shift or Caps Lock alone keep the magic brush, the two
// together select the brush, Ctrl combinations select nothing, and B during a drag changes
// nothing.
TEST_F(ToolKeys, HeldKeysReturnTappedKeysStay) {
    using enum Op;
    struct Case {
        const char* name;
        // 0 keeps the magic brush the fixture already selected.
        int startTool; // selected first (the magic brush is selected already)
        std::vector<Step> steps;
        int current;
        int depth;
    };
    // Mouse steps carry no key, so key and modifiers default to 0.
    const Step clickDown{MouseDown}, clickUp{MouseUp};
    const Case cases[] = {
        {"B tapped: brush permanent", 0, {{KeyDown, kB}, {KeyUp, kB}}, tool_id::kBrush, 1},
        {"B tapped with repeats",
         0,
         {{KeyDown, kB}, {KeyRepeat, kB}, {KeyUp, kB}},
         tool_id::kBrush,
         1},
        {"B held and used: back",
         0,
         {{KeyDown, kB}, clickDown, clickUp, {KeyUp, kB}},
         tool_id::kMagicBrush,
         1},
        {"B held, released mid-drag: back",
         0,
         {{KeyDown, kB}, clickDown, {KeyUp, kB}},
         tool_id::kMagicBrush,
         1},
        {"Space over the brush, unused",
         tool_id::kBrush,
         {{KeyDown, kSpace}, {KeyUp, kSpace}},
         tool_id::kBrush,
         1},
        {"Space over the brush, used",
         tool_id::kBrush,
         {{KeyDown, kSpace}, clickDown, clickUp, {KeyUp, kSpace}},
         tool_id::kBrush,
         1},
        {"H tapped stays on top", tool_id::kBrush, {{KeyDown, kH}, {KeyUp, kH}}, tool_id::kHand, 2},
        {"H tapped, then Space: hand stays",
         tool_id::kBrush,
         {{KeyDown, kH}, {KeyUp, kH}, {KeyDown, kSpace}, {KeyUp, kSpace}},
         tool_id::kHand,
         2},
        {"H tapped, then B brings the brush back",
         tool_id::kBrush,
         {{KeyDown, kH}, {KeyUp, kH}, {KeyDown, kB}, {KeyUp, kB}},
         tool_id::kBrush,
         1},
        {"Shift+B", 0, {{KeyDown, kB, kShift}, {KeyUp, kB, kShift}}, tool_id::kMagicBrush, 1},
        {"Caps Lock B",
         0,
         {{KeyDown, kB, kCapsLock}, {KeyUp, kB, kCapsLock}},
         tool_id::kMagicBrush,
         1},
        {"Shift+B with Caps Lock is b",
         0,
         {{KeyDown, kB, kShift | kCapsLock}, {KeyUp, kB, kShift | kCapsLock}},
         tool_id::kBrush,
         1},
        {"Ctrl+B, Ctrl+Z, Ctrl+A",
         0,
         {{KeyDown, kB, kControl},
          {KeyUp, kB, kControl},
          {KeyDown, kZ, kControl},
          {KeyUp, kZ, kControl},
          {KeyDown, kA, kControl},
          {KeyUp, kA, kControl}},
         tool_id::kMagicBrush,
         1},
        {"B during a drag",
         0,
         {clickDown, {KeyDown, kB}, {KeyUp, kB}, clickUp},
         tool_id::kMagicBrush,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startTool)
            SelectTool(*FindTool(c.startTool));
        Run(c.steps);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(Depth(), c.depth);
        // Every script, the release mid-drag included, must end with no drag in progress.
        EXPECT_FALSE(ToolContext().mouseDown);
        // Emptying the stack, dropping the capture and reselecting the magic brush make each row
        // independent of the one before.
        PopToolsTo(nullptr);
        view.capture = false;
        SelectTool(magicBrush);
    }
}

// Releasing a held tool's key during a drag must end the drag as cancelled first, then deactivate
// and pop the tool, and only then activate the tool below.
TEST_F(ToolKeys, ReleasingAHeldToolMidDragCancelsTheDragFirst) {
    Run({{Op::KeyDown, kB}, {Op::MouseDown}});
    log.clear();
    Run({{Op::KeyUp, kB}});
    EXPECT_EQ(log, (Log{"brush.up(cancel)", "brush.deactivate", "brush.popped", "magic.activate"}));
}

TEST_F(ToolKeys, EscapeEndsTheDragAsCancelled) {
    // The views release the capture and cancel, as their end-tracking handler does.
    static tooltest::FakeView* capturing = nullptr;
    capturing = &view;
    framework::SetEndTrackingHandler([] {
        capturing->capture = false;
        ToolCancel();
    });
    Run({{Op::MouseDown}});
    log.clear();
    // Escape is handled and runs the end-tracking handler, which drops the capture and ends the
    // drag as cancelled.
    EXPECT_TRUE(ToolKeyDown(kEscape, 0, false));
    EXPECT_EQ(log, Log{"magic.up(cancel)"});
    EXPECT_FALSE(ToolContext().mouseDown);
    EXPECT_FALSE(view.capture);
    // The button coming up afterwards is not a second mouse-up.
    Run({{Op::MouseUp}});
    EXPECT_EQ(log, Log{"magic.up(cancel)"});
}

// Pushing a tool deactivates the one below before the new one is pushed and activated, and records
// that one as Previous. Pushing a tool already on the stack pops back down to it instead of
// stacking it twice: the hand is popped with the brush, leaving depth 1 and clearing the hand's
// Previous.
TEST_F(ToolWorld, TemporaryToolsGetTheirCallsInOrder) {
    PushTemporaryTool(brush);
    EXPECT_EQ(log, (Log{"magic.deactivate", "brush.pushed", "brush.activate"}));
    EXPECT_EQ(brush.Previous(), &magicBrush);
    log.clear();

    PushTemporaryTool(hand);
    PushTemporaryTool(magicBrush); // already lower down: the stack comes back to it
    EXPECT_EQ(log, (Log{"brush.deactivate", "hand.pushed", "hand.activate", "hand.deactivate",
                        "hand.popped", "brush.popped", "magic.activate"}));
    EXPECT_EQ(Depth(), 1);
    EXPECT_EQ(hand.Previous(), nullptr);
    log.clear();

    ReleaseTemporaryTool(magicBrush); // nothing below it: not temporary
    EXPECT_TRUE(log.empty());
}

// Selecting the current tool again logs a reselection, marked as a double click only within the
// double-click time: 499 ms counts, 500 does not.
TEST_F(ToolWorld, SelectingTheCurrentToolReselectsIt) {
    struct Case {
        uint32_t gap; // milliseconds since the previous selection
        const char* expected;
    };
    // The headless double-click time is 500 ms.
    const Case cases[] = {{100, "magic.reselect(2)"},
                          {499, "magic.reselect(2)"},
                          {500, "magic.reselect"},
                          {5000, "magic.reselect"}};
    for (const Case& c : cases) {
        SelectTool(magicBrush);
        system.AdvanceMilliseconds(c.gap);
        log.clear();
        SelectTool(magicBrush);
        EXPECT_EQ(log, Log{c.expected}) << c.gap;
        // Ten seconds between rows keep each row's first selection from counting as a quick repeat
        // of the previous row's.
        system.AdvanceMilliseconds(10'000);
    }
    // Selecting another tool is never a reselection, however quick.
    SelectTool(brush);
    log.clear();
    system.AdvanceMilliseconds(10);
    SelectTool(magicBrush);
    // Selection replaces the top tool rather than stacking on it: the brush is popped and the
    // magic brush pushed.
    EXPECT_EQ(log, (Log{"brush.deactivate", "brush.popped", "magic.pushed", "magic.activate"}));
}

// A tool drawing the default cue, a focus rectangle from the anchor to the pointer.
class ToolDispatch : public ToolWorld {};

// The cue starts as a one-pixel rectangle at the anchor; each drag erases the old one by drawing
// it again and draws one spanning anchor to pointer. A pointer outside the visible rect
// 0,0..100,200 scrolls by its distance past the edge: 250 against the right edge 200 scrolls 51,
// -3 above the top scrolls -3.
TEST_F(ToolDispatch, TheDefaultCueFollowsTheDragAndScrollsOutsideTheView) {
    ToolMouseDown(&view, {10, 10}, 0);
    EXPECT_EQ(view.focusRects, (std::vector<VRect>{{10, 10, 11, 11}}));
    EXPECT_EQ(ToolContext().anchor, (VPoint{10, 10}));

    view.focusRects.clear();
    ToolMouseDrag(&view, {5, 250}, kShift); // backwards up, beyond the right edge (200)
    // The pointer 5,250 lies above and right of the anchor 10,10, so the new rect is 5,10 to
    // 11,251: lower bounds from the smaller coordinates, upper bounds from the larger plus one.
    EXPECT_EQ(view.focusRects, (std::vector<VRect>{{10, 10, 11, 11}, {5, 10, 11, 251}}));
    EXPECT_EQ(view.scrolls, (std::vector<VPoint>{{0, 51}}));
    EXPECT_EQ(ToolContext().modifiers, kShift);

    ToolMouseDrag(&view, {-3, 199}, 0);
    EXPECT_EQ(view.scrolls.back(), (VPoint{-3, 0}));
    ToolMouseDrag(&view, {50, 50}, 0);
    // 50,50 lies inside the view, so no third scroll is asked for.
    EXPECT_EQ(view.scrolls.size(), 2u);

    view.focusRects.clear();
    ToolMouseUp(&view, {50, 50}, 0);
    EXPECT_EQ(view.focusRects, (std::vector<VRect>{{10, 10, 51, 51}})); // erased, not redrawn
    EXPECT_FALSE(ToolContext().mouseDown);

    ToolMouseUp(&view, {50, 50}, 0); // a second up is nothing
    ToolCancel();
    // Only the first up reached the tool; the second up and the cancel found no drag to end.
    EXPECT_EQ(std::count(log.begin(), log.end(), "magic.up"), 1);
}

TEST_F(ToolDispatch, AViewGoingAwayIsForgotten) {
    tooltest::FakeView other;
    // Adjusting the cursor makes view the context view at 1,1; switching the context view keeps
    // that point.
    ToolAdjustCursor(&view, {1, 1}, 0);
    ToolContextViewChanged(&other);
    EXPECT_EQ(ToolContext().view, &other);
    EXPECT_EQ(ToolContext().point, (VPoint{1, 1}));

    ToolViewGoingAway(&view); // not the context view
    EXPECT_EQ(ToolContext().view, &other);
    ToolViewGoingAway(&other);
    EXPECT_EQ(ToolContext().view, nullptr);
    // Losing the context view clears the last view as well as the current one.
    EXPECT_EQ(ToolContext().lastView, nullptr);
}

// A view can go away while its cue cannot be erased (no memory left to draw with): the view
// is forgotten all the same and nothing escapes, since this runs in the view's destructor.
TEST_F(ToolDispatch, AViewGoesAwayEvenWhenItsCueCannotBeErased) {
    ToolMouseDown(&view, {10, 10}, 0);
    ASSERT_TRUE(ToolContext().cueShown);
    // From here DrawFocusRect throws std::bad_alloc, so erasing the shown cue fails.
    view.failDrawing = true;
    EXPECT_NO_THROW(ToolViewGoingAway(&view));
    EXPECT_EQ(ToolContext().view, nullptr);
    EXPECT_FALSE(ToolContext().cueShown);
    view.failDrawing = false;
    // Drawing works again before the drag begun above is cancelled.
    ToolCancel();
}

// With the stack emptied no tool takes the mouse-down: no drag starts and nothing is logged.
TEST_F(ToolDispatch, NothingHappensWithoutATool) {
    PopToolsTo(nullptr);
    log.clear();
    ToolMouseDown(&view, {1, 1}, 0);
    EXPECT_FALSE(ToolContext().mouseDown);
    EXPECT_TRUE(log.empty());
}

// Without the fixture: a tool can be found by its id and pushed while it exists, and its
// destructor removes it from both the registry and the stack.
TEST(ToolRegistry, ToolsLeaveTheRegistryAndTheStackWhenDestroyed) {
    Log log;
    {
        tooltest::LoggingTool chisel(tool_id::kChisel, "chisel", log);
        EXPECT_EQ(FindTool(tool_id::kChisel), &chisel);
        PushTool(chisel);
        EXPECT_EQ(CurrentTool(), &chisel);
    }
    EXPECT_EQ(FindTool(tool_id::kChisel), nullptr);
    EXPECT_EQ(CurrentTool(), nullptr);
}

} // namespace
