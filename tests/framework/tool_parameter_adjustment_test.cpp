// The arrow keys, the bracket keys and the wheel adjusting the current tool's parameters.

#include "framework/tool_keys.h"
#include "framework/tool_parameter_adjustment.h"
#include "keepdrop/parameter.h"
#include "tool_test_support.h"

namespace {

using tooltest::ToolWorld;

// Gives the brush a 0..100 parameter on the horizontal axis and a 0..10 one on the vertical, then
// selects it, so every case below adjusts the brush as the toolbox tool.
class ParameterKeys : public ToolWorld {
protected:
    ParameterKeys() {
        brush.horizontal = &size;
        brush.vertical = &small;
        SelectTool(brush);
    }
    // Members are initialised before the constructor body runs, so the brush's pointers refer to
    // live parameters from the start.
    TParameter size{FourCharCode("tSiz"), 50, 0, 100};
    TParameter small{FourCharCode("tSml"), 5, 0, 10};
};

// Left, Right and the brackets move the horizontal parameter and Up, Down the vertical: a plain
// step on 0..100 is 2 (50 to 52), Shift makes it 1, and Ctrl runs to the end of the range. The
// wheel moves 2 per 120 units (360 gives 56, -120 gives 48), and with Ctrl it goes to the vertical
// parameter instead.
TEST_F(ParameterKeys, ArrowsBracketsAndWheelMoveTheParameters) {
    struct Case {
        const char* name;
        int key;   // 0: the wheel
        int wheel; // wheel distance
        FModifiers modifiers;
        int size;  // 0..100, from 50
        int small; // 0..10, from 5
    };
    const Case cases[] = {
        {"Right", tool_vk::kRight, 0, 0, 52, 5},
        {"Left", tool_vk::kLeft, 0, 0, 48, 5},
        {"]", tool_vk::kCloseBracket, 0, 0, 52, 5},
        {"[", tool_vk::kOpenBracket, 0, 0, 48, 5},
        {"Shift+Right", tool_vk::kRight, 0, kShift, 51, 5},
        {"Ctrl+Right", tool_vk::kRight, 0, kControl, 100, 5},
        {"Ctrl+Left", tool_vk::kLeft, 0, kControl, 0, 5},
        {"Up on 0..10: 0.2 rounds to 0", tool_vk::kUp, 0, 0, 50, 6},
        {"Down", tool_vk::kDown, 0, 0, 50, 4},
        {"Ctrl+Down", tool_vk::kDown, 0, kControl, 50, 0},
        {"wheel, 3 notches", 0, 360, 0, 56, 5},
        {"wheel back", 0, -120, 0, 48, 5},
        {"Ctrl+wheel: vertical, Ctrl dropped", 0, 120, kControl, 50, 6},
        {"Ctrl+wheel, 15 notches", 0, 1800, kControl, 50, 8},
        {"Shift+wheel", 0, 600, kShift, 51, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both are reset so each row starts from 50 and 5, whatever the previous row moved.
        size.Reset();
        small.Reset();
        // A key of 0 picks the wheel; key presses must report themselves handled, while the wheel
        // call is checked only through the values.
        if (c.key)
            EXPECT_TRUE(ToolKeyDown(c.key, c.modifiers, false));
        else
            AdjustToolParameterByWheel(c.wheel, c.modifiers);
        EXPECT_EQ(size.Value(), c.size);
        EXPECT_EQ(small.Value(), c.small);
    }
    // Held arrows repeat.
    size.Reset();
    ToolKeyDown(tool_vk::kRight, 0, false);
    // The repeat, flagged by the last argument, moves the size again, so 50 goes to 52 and then
    // 54.
    ToolKeyDown(tool_vk::kRight, 0, true);
    EXPECT_EQ(size.Value(), 54);
}

// A band parameter steps by 2 % of its 0..200 range, 4 units: plain arrows shift both edges, Alt
// moves the high edge alone, and Ctrl runs to the limit keeping the current width, 16 after the
// Alt step.
TEST_F(ParameterKeys, ABandMovesWholeOrByItsHighEdge) {
    TDoubleParameter band{FourCharCode("tBnd"), 20, 40, 0, 200};
    brush.horizontal = &band;
    ToolKeyDown(tool_vk::kRight, 0, false); // 2 % of 200
    EXPECT_EQ(band.Low(), 24);
    EXPECT_EQ(band.High(), 44);
    ToolKeyDown(tool_vk::kLeft, kAlt, false);
    EXPECT_EQ(band.Low(), 24);
    EXPECT_EQ(band.High(), 40);
    ToolKeyDown(tool_vk::kRight, kControl, false); // to the end, keeping the width
    EXPECT_EQ(band.Low(), 184);
    EXPECT_EQ(band.High(), 200);
    ToolKeyDown(tool_vk::kLeft, kControl | kAlt, false); // the high edge stops at the low one
    EXPECT_EQ(band.Low(), 184);
    EXPECT_EQ(band.High(), 184);
}

// Adjustment follows the tool selected in the toolbox, not the top of the stack; Alt on the magic
// pen reaches the pen's parameter, and a tool without parameters ignores both keys and wheel.
TEST_F(ParameterKeys, TheToolboxToolDecides) {
    // A plain tool on top (as the navigator's) does not hide the toolbox tool.
    struct PlainTool final : FTool {
        PlainTool() : FTool(9001) {}
    } plain;
    // The size goes from 50 to 52 with the plain tool on top, so the brush beneath it still took
    // the key.
    PushTemporaryTool(plain);
    ToolKeyDown(tool_vk::kRight, 0, false);
    EXPECT_EQ(size.Value(), 52);
    PopToolsTo(nullptr);

    // Alt on the magic pen adjusts the pen's horizontal parameter.
    TParameter softness{FourCharCode("tSft"), 10, 0, 50};
    TParameter magicPenSize{FourCharCode("tMps"), 10, 0, 50};
    pen.horizontal = &softness;
    magicPen.horizontal = &magicPenSize;
    SelectTool(magicPen);
    ToolKeyDown(tool_vk::kRight, 0, false);
    // On 0..50 a step of 2 % is one unit: Right moves the magic pen's own size 10 to 11, Alt+Right
    // the pen's softness 10 to 11.
    ToolKeyDown(tool_vk::kRight, kAlt, false);
    EXPECT_EQ(magicPenSize.Value(), 11);
    EXPECT_EQ(softness.Value(), 11);

    // No parameter: nothing, and no crash.
    SelectTool(magicBrush);
    ToolKeyDown(tool_vk::kUp, 0, false);
    AdjustToolParameterByWheel(120, 0);
    // Still 52 from the step taken under the plain tool: neither the Up key nor the wheel touched
    // the brush's parameters.
    EXPECT_EQ(size.Value(), 52);
}

} // namespace
