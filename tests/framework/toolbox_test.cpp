// The toolbox: the erase/restore/dual mode, its key, and the toolbox record.

#include "framework/tool_keys.h"
#include "tool_test_support.h"

#include <vector>

namespace {

using tooltest::ToolWorld;

class ToolboxTest : public ToolWorld {};

// X steps the erase/restore mode of the selected tool and ignores repeats: the brush toggles
// between 0 and 1, the magic brush cycles 0, 1, 2, and Shift turns that cycle backwards, 0, 2, 1.
TEST_F(ToolboxTest, XCyclesTheModesOfTheCurrentTool) {
    struct Case {
        const char* name;
        FTool* tool;
        FModifiers modifiers;
        std::vector<int> modes; // after each press, starting from erase
    };
    const Case cases[] = {
        {"brush", &brush, 0, {1, 0, 1}},
        {"Shift on the brush", &brush, kShift, {1, 0, 1}},
        {"magic brush", &magicBrush, 0, {1, 2, 0, 1}},
        {"Shift on the magic brush", &magicBrush, kShift, {2, 1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectTool(*c.tool);
        // Each row starts from erase, mode 0, after selecting its tool.
        Toolbox().SetEraseRestoreMode(0);
        ASSERT_EQ(Toolbox().GetEraseRestoreMode(), 0);
        for (const int expected : c.modes) {
            EXPECT_TRUE(ToolKeyDown(tool_vk::kX, c.modifiers, false));
            ToolKeyDown(tool_vk::kX, c.modifiers, true); // repeats do nothing
            EXPECT_EQ(Toolbox().GetEraseRestoreMode(), expected);
        }
    }
}

// Dual mode set on the magic brush reads as restore on the brush, and clearing it there leaves
// dual in place for the magic brush.
TEST_F(ToolboxTest, DualModeBelongsToTheMagicTools) {
    Toolbox().SetEraseRestoreMode(2); // on the magic brush
    SelectTool(brush);
    EXPECT_EQ(Toolbox().GetEraseRestoreMode(), 1); // the restore flag shows through
    Toolbox().SetEraseRestoreMode(0);
    SelectTool(magicBrush);
    EXPECT_EQ(Toolbox().GetEraseRestoreMode(), 2); // the dual flag was left alone
}

// Builds a toolbox record: the tool id as 32 bits at the front, the mode at byte 4, zeros after;
// the length defaults to the record length so shorter or longer records can be tried.
std::vector<uint8_t> Record(int32_t id, uint8_t mode, size_t length = TToolbox::kRecordLength) {
    std::vector<uint8_t> data(length);
    PutI32(data.data(), id);
    data[4] = mode;
    return data;
}

// BeginRead resets to the magic brush in erase mode, and a record is taken only with the toolbox
// tag and exactly kRecordLength bytes: lengths 7 and 9 and another tag leave both defaults. An
// unknown id keeps the magic brush but still takes mode 1; a mode of 7 keeps the tool and falls
// back to 0. The stack always ends one deep.
TEST_F(ToolboxTest, ReadsItsRecord) {
    struct Case {
        const char* name;
        uint32_t tag;
        std::vector<uint8_t> data;
        int tool;
        int mode;
    };
    const Case cases[] = {
        {"brush, restore", TToolbox::kTag, Record(tool_id::kBrush, 1), tool_id::kBrush, 1},
        {"magic brush, dual", TToolbox::kTag, Record(tool_id::kMagicBrush, 2), tool_id::kMagicBrush,
         2},
        {"length 7", TToolbox::kTag, Record(tool_id::kBrush, 1, 7), tool_id::kMagicBrush, 0},
        {"length 9", TToolbox::kTag, Record(tool_id::kBrush, 1, 9), tool_id::kMagicBrush, 0},
        {"other tag", FourCharCode("TBoy"), Record(tool_id::kBrush, 1), tool_id::kMagicBrush, 0},
        {"unknown tool", TToolbox::kTag, Record(4242, 1), tool_id::kMagicBrush, 1},
        {"damaged mode", TToolbox::kTag, Record(tool_id::kBrush, 7), tool_id::kBrush, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brush in restore mode first, so the checks after BeginRead show it replacing both the
        // tool and the mode.
        SelectTool(brush);
        Toolbox().SetEraseRestoreMode(1);
        Toolbox().BeginRead();
        EXPECT_EQ(Current(), tool_id::kMagicBrush);
        EXPECT_EQ(Toolbox().GetEraseRestoreMode(), 0);
        Toolbox().ReadRecordSecondPass(c.tag, c.data, false);
        EXPECT_EQ(Current(), c.tool);
        EXPECT_EQ(Toolbox().CurrentToolID(), c.tool);
        EXPECT_EQ(Depth(), 1);
        EXPECT_EQ(Toolbox().GetEraseRestoreMode(), c.mode);
    }
}

// Space over the brush pushes the hand and the toolbox reports the hand; releasing Space brings
// the toolbox's id back to the brush.
TEST_F(ToolboxTest, ReturningFromATemporaryToolRestoresTheToolboxTool) {
    SelectTool(brush);
    ToolKeyDown(platform::vk::Space, 0, false);
    EXPECT_EQ(Current(), tool_id::kHand);
    EXPECT_EQ(Toolbox().CurrentToolID(), tool_id::kHand);
    ToolKeyUp(platform::vk::Space, 0);
    EXPECT_EQ(Toolbox().CurrentToolID(), tool_id::kBrush);
}

} // namespace
