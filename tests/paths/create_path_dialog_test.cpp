/*
 * Drives the create-path dialog through headless controls and checks how it shows, edits and
 * clamps its source, choke and tolerance, plus how those values map to a preview picture. The
 * dialog is built from stored values and from whether each source exists. OnOpen fills the
 * controls. Typed text, slider moves and radio clicks are then passed back through the controls to
 * the dialog, whose Values() holds the result. A headless platform is installed for each fixture
 * test and counts beeps.
 */
#include "paths/create_path_dialog.h"

#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

using platform::HeadlessDialogControls;
using Dlg = CCreatePathDlg;

namespace {

struct DialogTest : ::testing::Test {
    platform::HeadlessPlatform system;
    // Declared after system, so it is built once system exists and torn down before it.
    platform::ScopedPlatform scoped{system};
    HeadlessDialogControls controls;
};

} // namespace

TEST_F(DialogTest, OpensWithTheStoredValuesAndOnlyTheSourcesThatExist) {
    struct Case {
        bool hasChannel, hasSelection;
        int32_t source;
    };
    for (const Case c :
         {Case{true, true, 1}, Case{true, true, 0}, Case{false, true, 0}, Case{true, false, 1}}) {
        HeadlessDialogControls fresh;
        // Values are given as source, tolerance, choke: the sliders below show tolerance 140 and
        // choke 70.
        Dlg dialog({c.source, 140, 70}, c.hasChannel, c.hasSelection);
        dialog.OnOpen(fresh);
        SCOPED_TRACE(testing::Message() << c.hasChannel << c.hasSelection << c.source);
        EXPECT_EQ(fresh.IsEnabled(Dlg::kChannelRadio), c.hasChannel);
        EXPECT_EQ(fresh.IsEnabled(Dlg::kSelectionRadio), c.hasSelection);
        EXPECT_EQ(fresh.GetCheck(Dlg::kChannelRadio), c.source == 1);
        EXPECT_EQ(fresh.GetCheck(Dlg::kSelectionRadio), c.source == 0);
        EXPECT_EQ(fresh.GetSliderPos(Dlg::kChokeSlider), 70);
        EXPECT_EQ(fresh.GetText(Dlg::kChokeEdit), u"70");
        EXPECT_EQ(fresh.GetSliderPos(Dlg::kToleranceSlider), 140);
        EXPECT_EQ(fresh.GetText(Dlg::kToleranceEdit), u"140");
        // With stops 25 units apart, choke 70 is 2.8 stops (nearest 3) and tolerance 140 is 5.6
        // (nearest 6), so the preview is 4000 + 10 * 3 + 6.
        EXPECT_EQ(fresh.Picture(Dlg::kPreview), 4000 + 10 * 3 + 6);
    }
}

TEST_F(DialogTest, TypingOutOfRangeBeepsAndWritesTheLimitBack) {
    Dlg dialog({0, 30, 50}, true, true);
    dialog.OnOpen(controls);

    controls.Type(dialog, Dlg::kToleranceEdit, u"250");
    EXPECT_EQ(system.Beeps(), 1);
    EXPECT_EQ(controls.GetText(Dlg::kToleranceEdit), u"200");
    EXPECT_TRUE(controls.WasTextSelected(Dlg::kToleranceEdit));
    EXPECT_EQ(controls.GetSliderPos(Dlg::kToleranceSlider), 200);
    EXPECT_EQ(dialog.Values().tolerance, 200);

    // In range: stored silently, the slider follows, the text stays as typed.
    controls.Type(dialog, Dlg::kChokeEdit, u"7");
    EXPECT_EQ(system.Beeps(), 1);
    EXPECT_EQ(controls.GetText(Dlg::kChokeEdit), u"7");
    EXPECT_FALSE(controls.WasTextSelected(Dlg::kChokeEdit));
    EXPECT_EQ(controls.GetSliderPos(Dlg::kChokeSlider), 7);
    EXPECT_EQ(dialog.Values().choke, 7);

    // Not a number: the stored value comes back; empty: nothing changes while the user types.
    controls.Type(dialog, Dlg::kChokeEdit, u"-");
    EXPECT_EQ(system.Beeps(), 2);
    EXPECT_EQ(controls.GetText(Dlg::kChokeEdit), u"7");
    controls.Type(dialog, Dlg::kChokeEdit, u"");
    EXPECT_EQ(system.Beeps(), 2);
    EXPECT_EQ(dialog.Values().choke, 7);
    // -5 is below the choke minimum, so 0 is written back and stored.
    controls.Type(dialog, Dlg::kChokeEdit, u"-5");
    EXPECT_EQ(controls.GetText(Dlg::kChokeEdit), u"0");
    EXPECT_EQ(dialog.Values().choke, 0);
}

TEST_F(DialogTest, SlidersWriteTheirEditsAndRadiosSetTheSource) {
    Dlg dialog({0, 30, 50}, true, true);
    dialog.OnOpen(controls);
    controls.Slide(dialog, Dlg::kChokeSlider, 88);
    EXPECT_EQ(controls.GetText(Dlg::kChokeEdit), u"88");
    EXPECT_EQ(dialog.Values().choke, 88);
    // Choke 88 is 3.52 stops (nearest 4) and tolerance 30 is 1.2 (nearest 1), giving 4041.
    EXPECT_EQ(controls.Picture(Dlg::kPreview), 4041);
    EXPECT_EQ(system.Beeps(), 0);

    controls.Click(dialog, Dlg::kChannelRadio);
    EXPECT_EQ(dialog.Values().source, 1);
    EXPECT_TRUE(controls.GetCheck(Dlg::kChannelRadio));
    EXPECT_FALSE(controls.GetCheck(Dlg::kSelectionRadio));
    controls.Click(dialog, Dlg::kSelectionRadio);
    EXPECT_EQ(dialog.Values().source, 0);

    // A source that does not exist cannot be chosen.
    HeadlessDialogControls other;
    Dlg noChannel({0, 30, 50}, false, true);
    noChannel.OnOpen(other);
    // The channel radio is disabled when no channel exists, so clicking it leaves the source at
    // the selection, 0.
    other.Click(noChannel, Dlg::kChannelRadio);
    EXPECT_EQ(noChannel.Values().source, 0);
}

TEST(CreatePathPreview, NearestStopsWithTheLowerOnATie) {
    struct Case {
        int32_t choke, tolerance;
        int bitmap;
    };
    // Each value goes to the nearest 25-unit stop, choke to 0..4 and tolerance to 0..8: 12 is 0.48
    // of a stop and goes to 0, while 13 is 0.52 and goes to 1; 37 and 112 give 1 and 4, hence
    // 4014.
    for (const Case c :
         {Case{0, 0, 4000}, Case{12, 12, 4000}, Case{13, 13, 4011}, Case{37, 112, 4014},
          Case{62, 187, 4027}, Case{100, 200, 4048}, Case{50, 30, 4021}})
        EXPECT_EQ(Dlg::PreviewBitmap(c.choke, c.tolerance), c.bitmap)
            << c.choke << ", " << c.tolerance;
}
