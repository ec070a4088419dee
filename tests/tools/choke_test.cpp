// The choke: one line of the filter, the action on a real mask, and the Choke dialog.

#include "tool_fixture.h"

#include "tools/actions/choke_action.h"
#include "tools/choke_dialog.h"
#include "tools/choke_prefs.h"

namespace {

using tooltest::Bytes;
using tooltest::ToolFixture;

// A hard edge: 0 up to index 9, 255 from index 10, over 20 output pixels plus the margins.
Bytes Chokeline(double distance) {
    const int32_t margin =
        (int32_t(distance < 0 ? -distance * 256 + 0.5 : distance * 256 + 0.5) >> 8) + 1;
    Bytes in(size_t(20 + 2 * margin));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = int32_t(i) - margin >= 10 ? 255 : 0;
    Bytes out(20);
    ChokeLine(in.data(), out.data(), 20, distance);
    return out;
}

TEST(ChokeLine, MovesAHardEdgeBySubPixelDistances) {
    const Bytes edge = Chokeline(0);
    EXPECT_EQ(edge[9], 0);
    EXPECT_EQ(edge[10], 255);
    // 100 %: exactly one pixel.
    EXPECT_EQ(Chokeline(1.0)[10], 0);
    EXPECT_EQ(Chokeline(1.0)[11], 255);
    // 50 %: the edge pixel halfway toward its neighbours' minimum (255 - (128 × 255 >> 8)).
    EXPECT_EQ(Chokeline(0.5)[10], 128);
    EXPECT_EQ(Chokeline(0.5)[11], 255);
    // -500 %: spread by five.
    const Bytes spread = Chokeline(-5.0);
    EXPECT_EQ(spread[4], 0);
    EXPECT_EQ(spread[5], 255);
    // A running minimum over a wide window on a random line equals the brute-force one.
    Bytes in(60);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = uint8_t((i * 97 + 13) % 251);
    Bytes out(60 - 2 * 5);
    ChokeLine(in.data(), out.data(), int32_t(out.size()), 4.0);
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], *std::min_element(in.begin() + long(i) + 1, in.begin() + long(i) + 10))
            << i;
}

class ChokeTest : public ToolFixture {};

TEST_F(ChokeTest, WholeDocumentChokeAndSpreadAndUndo) {
    // A square of 255 at rows and columns 40 .. 79.
    Mask().Fill([](int32_t v, int32_t h) {
        return uint8_t(v >= 40 && v < 80 && h >= 40 && h < 80 ? 255 : 0);
    });
    const Bytes before = MaskBytes();
    TChokeAction none(0.0);
    EXPECT_TRUE(none.IsNoChange());

    history.DoAction(std::make_unique<TChokeAction>(1.0));
    EXPECT_EQ(MaskAt(40, 60), 0);
    EXPECT_EQ(MaskAt(41, 60), 255);
    EXPECT_EQ(MaskAt(78, 78), 255);
    EXPECT_EQ(MaskAt(79, 60), 0);
    history.Undo();
    EXPECT_EQ(MaskBytes(), before);

    history.DoAction(std::make_unique<TChokeAction>(-5.0));
    EXPECT_EQ(MaskAt(35, 35), 255);
    EXPECT_EQ(MaskAt(34, 60), 0);
    EXPECT_EQ(MaskAt(84, 60), 255);
    history.Undo();
    EXPECT_EQ(MaskBytes(), before);
}

TEST_F(ChokeTest, DialogClampsWithABeepAndKeepsWhatWasTyped) {
    int32_t value = 50;
    CChokeDialog dialog(value);
    platform::HeadlessDialogControls controls;
    dialog.OnOpen(controls);
    EXPECT_EQ(controls.GetSliderPos(CChokeDialog::kTrackbar), 5);
    controls.Type(dialog, CChokeDialog::kEdit, u"900");
    EXPECT_EQ(system.Beeps(), 1);
    EXPECT_EQ(value, 500);
    EXPECT_EQ(controls.GetText(CChokeDialog::kEdit), u"500");
    EXPECT_EQ(controls.GetSliderPos(CChokeDialog::kTrackbar), 50);
    controls.Type(dialog, CChokeDialog::kEdit, u"-");
    EXPECT_EQ(value, 0);
    controls.Type(dialog, CChokeDialog::kEdit, u"-37");
    EXPECT_EQ(value, -37);
    EXPECT_EQ(controls.GetSliderPos(CChokeDialog::kTrackbar), -3);
    controls.Type(dialog, CChokeDialog::kEdit, u"4x");
    EXPECT_EQ(system.Beeps(), 2);
    EXPECT_EQ(value, -37);
    controls.Slide(dialog, CChokeDialog::kTrackbar, -50);
    EXPECT_EQ(value, -500);

    // The command: Cancel keeps the value typed and changes nothing.
    Mask().Fill([](int32_t, int32_t h) { return uint8_t(h < 100 ? 0 : 255); });
    ChokePrefs().SetValue(50);
    system.QueueDialog([](platform::HeadlessDialogControls& c, platform::IDialogModel& m) {
        c.Type(m, CChokeDialog::kEdit, u"100");
        return 2;
    });
    RunChokeCommand();
    EXPECT_EQ(ChokePrefs().Value(), 100);
    EXPECT_EQ(history.HistorySize(), 0u);
    system.QueueDialog(
        [](platform::HeadlessDialogControls&, platform::IDialogModel&) { return 1; });
    RunChokeCommand();
    EXPECT_EQ(history.HistorySize(), 1u);
    EXPECT_EQ(MaskAt(10, 100), 0);
    ChokePrefs().SetValue(TChokePrefs::kDefault);
}

} // namespace
