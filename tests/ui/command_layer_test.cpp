// The work window's command layer: the accelerator table with the key left of 1, the submenus
// chosen by plug-in kind and image mode, and the panels that Tab, Shift+Tab and the Window
// menu hide and show.

#include "platform/headless/headless_platform.h"
#include "ui/command_table.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/panels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ui {
namespace {

TEST(Accelerators, TheKeyLeftOfOneFollowsTheLayoutAndModifiersMustMatchExactly) {
    // The template holds 53 entries, and AcceleratorTable builds the working table from it,
    // putting the given key in place of the placeholder key.
    EXPECT_EQ(AcceleratorTemplate().size(), 53u);
    // The table is built with 0xC0 for the key left of 1. The lookups below find three different
    // commands on that key, one for each modifier set.
    const std::vector<TAccelerator> us = AcceleratorTable(uint16_t(0xC0));
    EXPECT_EQ(FindAccelerator(us, 0xC0, 0), 32901);
    EXPECT_EQ(FindAccelerator(us, 0xC0, kAccelControl | kAccelAlt), 230);
    EXPECT_EQ(FindAccelerator(us, 0xC0, kAccelShift), 33000);
    EXPECT_EQ(FindAccelerator(us, kTildeKey, 0), 0) << "no entry keeps the placeholder";
    // Built with no key for the placeholder, the table still answers lookups for the other
    // entries, as the Control + 0x1B entry shows.
    const std::vector<TAccelerator> none = AcceleratorTable(std::nullopt);
    EXPECT_EQ(FindAccelerator(none, 0x1B, kAccelControl), 32951);

    // One lookup per row. A command of 0 means no entry matches that key with exactly those
    // modifiers.
    struct Case {
        uint16_t key;
        uint8_t modifiers;
        int command;
    } cases[] = {
        {'Z', kAccelControl, command_id::kUndo},
        {'Z', kAccelControl | kAccelShift, command_id::kUndoStroke},
        {'Z', kAccelControl | kAccelAlt, 0},
        {'Z', 0, 0},
        {'0', kAccelControl, command_id::kFitOnScreen},
        {'0', kAccelControl | kAccelAlt, command_id::kActualPixels},
        {'0', kAccelShift, 33013},
        {187, kAccelControl, command_id::kZoomIn},
        {109, kAccelControl, command_id::kZoomOut},
        {0x7B, 0, command_id::kRevert},
        {'5', kAccelControl | kAccelAlt, 235},
    };
    // The Z rows show that matching is exact. Control alone and Control+Shift each have a command,
    // while Control+Alt and no modifier find nothing, so holding extra modifiers is not enough.
    for (const Case& c : cases)
        EXPECT_EQ(FindAccelerator(us, c.key, c.modifiers), c.command)
            << c.key << " with " << int(c.modifiers);
}

// ModeSubmenu and ChannelSubmenu pick their resource and command list from their arguments. The
// test checks only the resource ids and whether particular commands are present.
TEST(Submenus, ModeAndChannelsFollowThePlugInAndTheImageMode) {
    // Counts how often command 32906 appears in a submenu's list, so its presence or absence can
    // be checked as 1 or 0.
    auto composites = [](const TSubmenu& menu) {
        return std::count(menu.commands.begin(), menu.commands.end(), 32906);
    };
    // With both flags true the submenu is resource 1911 and holds 32906 once. With the second flag
    // false, 32906 is dropped; with the first false, the resource becomes 1912 and 32906 is absent
    // too.
    EXPECT_EQ(ModeSubmenu(true, true).resource, 1911);
    EXPECT_EQ(composites(ModeSubmenu(true, true)), 1);
    EXPECT_EQ(composites(ModeSubmenu(true, false)), 0);
    const TSubmenu selection = ModeSubmenu(false, true);
    EXPECT_EQ(selection.resource, 1912);
    EXPECT_EQ(composites(selection), 0);

    // For 3 and 9 the resource is 1900 plus the argument. The last command depends on the argument
    // (32954 for 9, 32955 for 4), and 1 yields no submenu at all.
    EXPECT_EQ(ChannelSubmenu(3)->resource, 1903);
    EXPECT_EQ(ChannelSubmenu(9)->resource, 1909);
    EXPECT_EQ(ChannelSubmenu(9)->commands.back(), 32954) << "lightness, A and B";
    EXPECT_EQ(ChannelSubmenu(4)->commands.back(), 32955) << "CMYK has black";
    EXPECT_FALSE(ChannelSubmenu(1)) << "grayscale has no channel menu";
}

// Every test starts with the work view active, every palette shown and one navigator window open,
// so Tab and Shift+Tab have something to hide.
class PanelsTest : public ::testing::Test {
protected:
    // The order matters: the navigator windows are opened before the panels, because TPanels::Open
    // takes them. The navigator is added last, after every palette is shown.
    PanelsTest() {
        work.Activated();
        navigators.Open(backend, {200, 300}, TRenderingSetup{});
        panels.Open(backend, navigators);
        for (int command : kPaletteCommands)
            panels.Show(command, true);
        navigators.NewNavigator();
    }
    // Closes in the reverse order of opening: panels first, then the navigator windows they were
    // given.
    ~PanelsTest() override {
        panels.Close();
        navigators.Close();
    }
    // Reads the backend's own record of the palette, not the panels' idea of it, so a palette that
    // was never created reads as not shown.
    bool Shown(int command) const { return backend.PaletteStateOf(command) == PaletteState::Shown; }
    // The Hide Panels command's text switches between kHideTextId and kShowTextId, depending on
    // whether Tab will hide or restore.
    int TextOfTab() const { return panels.CommandStatus(command_id::kHidePanels)->textId; }

    platform::HeadlessPlatform system;
    // Declared right after system, so it is built after it and destroyed before it.
    platform::ScopedPlatform scope{system};
    HeadlessUiBackend backend;
    // Needs backend, which is declared above it, since members are built in declaration order.
    TWorkView work{backend, {100, 100}, {200, 300}};
    TMapWindowManager navigators;
    TPanels panels;
};

TEST_F(PanelsTest, ShiftTabLeavesTheToolboxAndTabThenRestoresBeforeHidingEverything) {
    EXPECT_EQ(TextOfTab(), TPanels::kHideTextId);
    // Shift+Tab hides every palette but the toolbox, and the navigator window too. The Tab text
    // then offers to show them again.
    panels.DoCommand(command_id::kHidePanelsButToolbox);
    EXPECT_TRUE(Shown(command_id::kToolboxPalette));
    EXPECT_FALSE(Shown(command_id::kOptionsPalette));
    EXPECT_FALSE(navigators.Windows()[0]->IsShown());
    EXPECT_EQ(TextOfTab(), TPanels::kShowTextId);

    panels.DoCommand(command_id::kHidePanels); // shows what Shift+Tab hid
    for (int command : kPaletteCommands)
        EXPECT_TRUE(Shown(command)) << command;
    EXPECT_TRUE(navigators.Windows()[0]->IsShown());

    panels.DoCommand(command_id::kHidePanels); // hides everything, the toolbox too
    for (int command : kPaletteCommands)
        EXPECT_FALSE(Shown(command)) << command;
    EXPECT_FALSE(navigators.Windows()[0]->IsShown());

    // A palette toggled back on is no longer hidden by Tab; Tab still restores the others.
    panels.DoCommand(command_id::kKeepColoursPalette);
    EXPECT_TRUE(Shown(command_id::kKeepColoursPalette));
    EXPECT_TRUE(panels.CommandStatus(command_id::kKeepColoursPalette)->checked);
    // After a palette was toggled back on by hand, Tab restores the rest. The toolbox returns, and
    // the toggled palette stays shown rather than being flipped off.
    panels.DoCommand(command_id::kHidePanels);
    EXPECT_TRUE(Shown(command_id::kToolboxPalette));
    EXPECT_TRUE(Shown(command_id::kKeepColoursPalette));
}

TEST_F(PanelsTest, ShowAllIsEnabledOnlyWhileAPaletteIsHidden) {
    // Disabled at the start because the fixture shows every palette.
    EXPECT_FALSE(panels.CommandStatus(command_id::kShowAllPalettes)->enabled);
    panels.DoCommand(command_id::kDropColoursPalette);
    EXPECT_FALSE(Shown(command_id::kDropColoursPalette));
    EXPECT_TRUE(panels.CommandStatus(command_id::kShowAllPalettes)->enabled);
    panels.DoCommand(command_id::kShowAllPalettes);
    EXPECT_TRUE(Shown(command_id::kDropColoursPalette));
    // Once the panels are closed, their commands report disabled and the backend no longer has the
    // palettes at all.
    panels.Close();
    EXPECT_FALSE(panels.CommandStatus(command_id::kOptionsPalette)->enabled);
    EXPECT_EQ(backend.PaletteStateOf(command_id::kOptionsPalette), PaletteState::Absent);
}

} // namespace
} // namespace ui
