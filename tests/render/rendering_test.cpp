// Rendering settings and the rendering commands: bounds from the document, cycling, the
// commands' effects, enabling, check marks and texts, and the colour pickers through our host.

#include "render_fixture.h"

#include "base/string_table.h"
#include "render/rendering_commands.h"

namespace {

namespace rc = rendering_command;
using hostapp::RecordKind;

// Each case builds settings from whether composite is possible and the image mode, then checks the
// ranges. Composite raises the view-mode maximum from 4 to 5. The channel mask's maximum is 16 for
// RGB and Lab, 32 for CMYK, and 1 for grayscale and duotone. Every case starts in SingleLayer with
// channels 1 and opacity 128.
TEST(RenderingSettings, BoundsFollowTheDocument) {
    struct Case {
        bool composite;
        int32_t mode;
        int32_t viewModeMax, channelsMax;
    };
    for (const Case& c :
         {Case{true, host::modeRGBColor, 5, 16}, Case{false, host::modeRGBColor, 4, 16},
          Case{false, host::modeLabColor, 4, 16}, Case{true, host::modeCMYKColor, 5, 32},
          Case{false, host::modeGrayScale, 4, 1}, Case{false, host::modeDuotone, 4, 1}}) {
        SCOPED_TRACE(c.mode);
        TRendering r({c.composite, c.mode});
        EXPECT_EQ(r.ViewMode().Maximum(), c.viewModeMax);
        EXPECT_EQ(r.Channels().Maximum(), c.channelsMax);
        EXPECT_EQ(r.ViewMode().Value(), view_mode::SingleLayer);
        EXPECT_EQ(r.Channels().Value(), 1);
        EXPECT_EQ(r.HighlightOpacity().Value(), 128);
        // With composite possible 5 stays 5; without it, 5 is clamped to the maximum of 4.
        r.ViewMode().SetValue(5);
        EXPECT_EQ(r.ViewMode().Value(), c.viewModeMax); // 5 is clamped without a layer below
    }
    // The Navigator role starts in the Original view with highlights hidden (opacity 0), whatever
    // the document allows.
    const TRendering navigator({true, host::modeRGBColor}, TRendering::Role::Navigator);
    EXPECT_EQ(navigator.ViewMode().Value(), view_mode::Original);
    EXPECT_EQ(navigator.HighlightOpacity().Value(), 0);
}

// The composite mode exists only for the filter, and only when its target has a layer below.
class RenderingCallTest : public rendertest::RenderTest {
protected:
    RenderingCallTest() : RenderTest(host::modeRGBColor) {}
};

// The setup is read from the current call, so after the document changes Start must run again to
// build a new call scope. One layer gives no composite. Adding a target with a layer below enables
// it for a filter call but not for a selection call.
TEST_F(RenderingCallTest, CompositeNeedsTheFilterAndALayerBelow) {
    doc.AddLayer("Only", true, false);
    Start(RecordKind::Filter);
    EXPECT_FALSE(TRenderingSetup::ForCurrentCall().compositePossible);
    EXPECT_EQ(TRenderingSetup::ForCurrentCall().imageMode, host::modeRGBColor);

    doc.AddLayer("Top", true, true);
    Start(RecordKind::Filter);
    EXPECT_TRUE(TRenderingSetup::ForCurrentCall().compositePossible);
    Start(RecordKind::Selection);
    EXPECT_FALSE(TRenderingSetup::ForCurrentCall().compositePossible);
}

// Without composite the range is 0..4. From the default 2, forward gives 3, 4, then wraps to 0.
// Backward from 3 gives 2, 1, 0, then wraps to 4.
TEST(RenderingSettings, CyclingWrapsAtBothEnds) {
    TRendering r({false, host::modeRGBColor});
    std::vector<int32_t> forward, backward;
    for (int i = 0; i < 6; ++i) {
        r.CycleViewMode(true);
        forward.push_back(r.ViewMode().Value());
    }
    for (int i = 0; i < 6; ++i) {
        r.CycleViewMode(false);
        backward.push_back(r.ViewMode().Value());
    }
    EXPECT_EQ(forward, (std::vector<int32_t>{3, 4, 0, 1, 2, 3}));
    EXPECT_EQ(backward, (std::vector<int32_t>{2, 1, 0, 4, 3, 2}));
}

// The Original command toggles between 0 and the last other mode. Nothing has been remembered at
// first, so it falls back to 2.
TEST(RenderingCommands, ViewModeCommandsAndTheOriginalToggle) {
    TRendering r({true, host::modeRGBColor});
    // The toggle with nothing remembered goes back to 2.
    r.ViewMode().SetValue(0);
    ASSERT_TRUE(DoRenderingCommand(r, rc::Original));
    EXPECT_EQ(r.ViewMode().Value(), 2);

    struct Step {
        int command;
        int32_t mode;
    };
    // Traced: Clear sets 4; Original goes to 0 and back to 4; Composite sets 5; Original goes to
    // 0; SolidColour sets 1; Original goes to 0 and back to 1; Mask sets 3.
    for (const Step& s : {Step{rc::Clear, 4}, Step{rc::Original, 0}, Step{rc::Original, 4},
                          Step{rc::Composite, 5}, Step{rc::Original, 0}, Step{rc::SolidColour, 1},
                          Step{rc::Original, 0}, Step{rc::Original, 1}, Step{rc::Mask, 3}}) {
        SCOPED_TRACE(s.command);
        ASSERT_TRUE(DoRenderingCommand(r, s.command));
        EXPECT_EQ(r.ViewMode().Value(), s.mode);
        // Commands Original..Composite are numbered in view-mode order. Exactly the one whose
        // offset equals the current mode is checked.
        for (int other = rc::Original; other <= rc::Composite; ++other)
            EXPECT_EQ(RenderingCommandStatus(r, other)->checked, other - rc::Original == s.mode);
    }
}

// Composite is offered only when the settings allow it. The command's return value is ignored
// here; the mode simply stays SingleLayer.
TEST(RenderingCommands, CompositeIsDisabledAndClampedWithoutALayerBelow) {
    TRendering without({false, host::modeRGBColor});
    EXPECT_FALSE(RenderingCommandStatus(without, rc::Composite)->enabled);
    DoRenderingCommand(without, rc::Composite);
    EXPECT_EQ(without.ViewMode().Value(), view_mode::SingleLayer);
    EXPECT_TRUE(
        RenderingCommandStatus(TRendering({true, host::modeRGBColor}), rc::Composite)->enabled);
}

TEST(RenderingCommands, ChannelCommandsAndBlackOnlyInCmyk) {
    TRendering rgb({false, host::modeRGBColor});
    TRendering cmyk({false, host::modeCMYKColor});
    // The channel command at offset k sets the mask to the single bit 1 << k, with AllChannels
    // giving 1. In RGB only that command is checked.
    for (int command = rc::AllChannels; command < rc::BlackChannel; ++command) {
        DoRenderingCommand(rgb, command);
        EXPECT_EQ(rgb.Channels().Value(), 1 << (command - rc::AllChannels));
        for (int other = rc::AllChannels; other <= rc::BlackChannel; ++other)
            EXPECT_EQ(RenderingCommandStatus(rgb, other)->checked, other == command);
    }
    // In RGB, BlackChannel still counts as a rendering command but leaves the mask at 8, the value
    // the loop's last command set. In CMYK it sets 16.
    ASSERT_TRUE(DoRenderingCommand(rgb, rc::BlackChannel));
    EXPECT_EQ(rgb.Channels().Value(), 8); // unchanged
    DoRenderingCommand(cmyk, rc::BlackChannel);
    EXPECT_EQ(cmyk.Channels().Value(), 16);
    EXPECT_TRUE(RenderingCommandStatus(cmyk, rc::BlackChannel)->checked);
    // A subset checks every channel it has.
    cmyk.Channels().SetValue(2 | 16);
    EXPECT_TRUE(RenderingCommandStatus(cmyk, rc::AllChannels + 1)->checked);
    EXPECT_FALSE(RenderingCommandStatus(cmyk, rc::AllChannels + 2)->checked);
    EXPECT_TRUE(RenderingCommandStatus(cmyk, rc::BlackChannel)->checked);
}

TEST(RenderingCommands, OpacityLevelsAndTheirCheckMarks) {
    TRendering r({false, host::modeRGBColor});
    // The levels are 255 × k / 10 rounded half up, e.g. k = 3 gives 76.5 → 77 and k = 5 gives
    // 127.5 → 128.
    const int32_t expected[] = {26, 51, 77, 102, 128, 153, 179, 204, 230, 255};
    for (int k = 1; k <= 10; ++k) {
        const int command = rc::Opacity10 + k - 1;
        DoRenderingCommand(r, command);
        EXPECT_EQ(r.HighlightOpacity().Value(), expected[k - 1]);
        for (int other = rc::Opacity10; other <= rc::Opacity100; ++other)
            EXPECT_EQ(RenderingCommandStatus(r, other)->checked, other == command) << k;
    }
    // 100 matches no level, so the menu shows no check mark at all.
    r.HighlightOpacity().SetValue(100); // between two levels: none checked
    for (int other = rc::Opacity10; other <= rc::Opacity100; ++other)
        EXPECT_FALSE(RenderingCommandStatus(r, other)->checked);
}

TEST(RenderingCommands, HighlightToggleRemembersTheOpacityAndNamesItsAction) {
    TRendering r({false, host::modeRGBColor});
    // Text 1072 (hide) is shown while highlights are visible and 1071 (show) while they are
    // hidden. Hiding keeps the opacity so that showing restores 204.
    EXPECT_EQ(RenderingCommandStatus(r, rc::ToggleHighlights)->textId, 1072); // hide
    r.HighlightOpacity().SetValue(204);
    DoRenderingCommand(r, rc::ToggleHighlights);
    EXPECT_EQ(r.HighlightOpacity().Value(), 0);
    EXPECT_EQ(RenderingCommandStatus(r, rc::ToggleHighlights)->textId, 1071); // show
    DoRenderingCommand(r, rc::ToggleHighlights);
    EXPECT_EQ(r.HighlightOpacity().Value(), 204);
    // A navigator starts hidden with nothing remembered: showing gives 128.
    TRendering navigator({false, host::modeRGBColor}, TRendering::Role::Navigator);
    DoRenderingCommand(navigator, rc::ToggleHighlights);
    EXPECT_EQ(navigator.HighlightOpacity().Value(), 128);
}

TEST(RenderingCommands, OtherNumbersAreNotRenderingCommands) {
    TRendering r({false, host::modeRGBColor});
    // Numbers outside the command set return false from DoRenderingCommand and give no status.
    for (int command : {32900, 32909, 32950, 32956, 33003, 33014, 32768}) {
        EXPECT_FALSE(DoRenderingCommand(r, command)) << command;
        EXPECT_FALSE(RenderingCommandStatus(r, command).has_value()) << command;
    }
}

// The four colour parameters are process-wide; the fixture resets them around the test.
TEST_F(RenderingCallTest, PickersAskTheHostAndACancelKeepsTheColour) {
    doc.AddLayer("Layer");
    Start(RecordKind::Filter);
    TRendering r(TRenderingSetup::ForCurrentCall());
    struct Case {
        int command;
        TColourParameter& colour;
        int prompt;
    };
    for (const Case& c :
         {Case{rc::PickSolidColour, SolidColourParameter(), 1051},
          Case{rc::PickQuickMaskColour, QuickMaskColourParameter(), 1054},
          Case{rc::PickKeepHighlightColour, KeepHighlightColourParameter(), 1052},
          Case{rc::PickDropHighlightColour, DropHighlightColourParameter(), 1053}}) {
        SCOPED_TRACE(c.command);
        const uint32_t before = c.colour.Colour();
        // An empty answer acts as the picker's cancel: the command still counts as handled, but
        // the colour stays as it was.
        host.QueuePickerAnswer(std::nullopt);
        ASSERT_TRUE(DoRenderingCommand(r, c.command));
        EXPECT_EQ(c.colour.Colour(), before);
        host.QueuePickerAnswer(std::array<int16_t, 4>{10, 20, 30, 0});
        DoRenderingCommand(r, c.command);
        // The answer's first three values fill the low bytes, first lowest: 10 → 0x0A, 20 → 0x14,
        // 30 → 0x1E. The old top byte is kept.
        EXPECT_EQ(c.colour.Colour(), 0x1E140Au | (before & 0xFF000000u));
        EXPECT_EQ(host.PickerPrompts().back(), strings::Load(c.prompt));
    }
}

// Observers of a view are told of every change that should redraw it.
TEST(RenderingSettings, ObserversHearTheSettingsAndTheColours) {
    // Counts change notifications. Seven are expected: three settings plus four colours, each
    // colour flipped in its low bit so that it really changes.
    struct Counter : TParameterUI {
        int calls = 0;
        void ParameterChanged(TParameter&) override { ++calls; }
    } counter;
    TRendering r({false, host::modeRGBColor});
    r.Observe(&counter);
    r.ViewMode().SetValue(3);
    r.Channels().SetValue(2);
    r.HighlightOpacity().SetValue(1);
    SolidColourParameter().SetColour(SolidColourParameter().Colour() ^ 1);
    QuickMaskColourParameter().SetColour(QuickMaskColourParameter().Colour() ^ 1);
    KeepHighlightColourParameter().SetColour(KeepHighlightColourParameter().Colour() ^ 1);
    DropHighlightColourParameter().SetColour(DropHighlightColourParameter().Colour() ^ 1);
    EXPECT_EQ(counter.calls, 7);
    r.StopObserving(&counter);
    // These restore the process-wide colours, since this plain test has no fixture to reset them.
    // Neither they nor the mode change may reach the stopped observer.
    SolidColourParameter().Reset();
    QuickMaskColourParameter().Reset();
    KeepHighlightColourParameter().Reset();
    DropHighlightColourParameter().Reset();
    r.ViewMode().SetValue(1);
    EXPECT_EQ(counter.calls, 7);
}

} // namespace
