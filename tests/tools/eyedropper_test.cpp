// The eyedroppers: disc sampling, the new-colour rule, sets, the Ctrl swap, dragging, cursors.

#include "tool_fixture.h"

#include "framework/cursor.h"
#include "hostdoc/host_image.h"
#include "keepdrop/parameter.h"
#include "tools/disc_sample.h"
#include "tools/eyedropper_tool.h"

namespace {

using tooltest::ToolFixture;

// Fixture whose tests each start with the keep dropper selected over a half-red, half-blue picture
// and with the new-colour parameter at its reset value. The destructor resets that parameter
// again, so a value set inside one test does not reach the next.
class EyedropperTest : public ToolFixture {
protected:
    EyedropperTest() {
        // Left half red, right half blue; a green pixel at (20, 20).
        FillColours([](int32_t v, int32_t h) -> std::array<uint8_t, 3> {
            if (v == 20 && h == 20)
                return {0, 255, 0};
            return h < kWidth / 2 ? std::array<uint8_t, 3>{200, 10, 10}
                                  : std::array<uint8_t, 3>{10, 10, 200};
        });
        AutoNewColourParameter().Reset();
        SelectTool(keep);
    }
    ~EyedropperTest() override { AutoNewColourParameter().Reset(); }

    // One click: selects the tool only when it is not already current, then presses and releases
    // at the same point with the same modifiers, so no drag event comes in between.
    void Click(TEyedropperTool& tool, VPoint p, FModifiers modifiers = 0) {
        if (CurrentTool() != &tool)
            SelectTool(tool);
        ToolMouseDown(&view, p, modifiers);
        ToolMouseUp(&view, p, modifiers);
    }
    static size_t Colours(const TKeepDropList& list) { return list.ColourCount(); }

    // Built with true, the dropper adds to the keep list and with false to the drop list, unless
    // Ctrl swaps them as the Ctrl test shows.
    TEyedropperTool keep{true};
    TEyedropperTool drop{false};
};

TEST_F(EyedropperTest, DiscHoldsTheRightPixelsAtEachZoomAndClipsToTheImage) {
    const TInColourHostImage colours;
    struct Case {
        VPoint centre;
        double scale;
        uint64_t count;
    };
    // Counts of sampled pixels. At scale 1 the disc holds 21 pixels. Centred on the corner (0, 0)
    // it holds only its quarter inside the image, 8 of them. A centre off the image samples none.
    for (const Case c : {Case{{50, 50}, 1.0, 21}, Case{{50, 50}, 2.0, 5}, Case{{0, 0}, 1.0, 8},
                         Case{{-3, -3}, 1.0, 0}, Case{{-30, 500}, 0.5, 0}}) {
        TKeepDropColour sample;
        SampleDisc(colours, c.centre, MagicSampleRadius(c.scale), sample);
        EXPECT_EQ(sample.Count(), c.count) << c.centre.v << "," << c.centre.h << " @" << c.scale;
    }
    // The green pixel is one of the 21 around (21, 21) (dx² + dy² = 2 < 7) and widens green.
    TKeepDropColour sample;
    SampleDisc(colours, {21, 21}, 2.5, sample);
    // Ranges are half-open, so the green 255 pushes the end to 256. The other 20 pixels lie in the
    // red half with green 10 each, giving 20 × 10 + 255.
    EXPECT_EQ(sample.ChannelRange(1).end, 256);
    EXPECT_EQ(sample.Sum(1), 20u * 10u + 255u);
}

TEST_F(EyedropperTest, ClickOutsideAddsNothing) {
    Click(keep, {-40, -40});
    EXPECT_FALSE(KeepList().HasColours());
}

TEST_F(EyedropperTest, NewColourRule) {
    // "EyAA" 1: every plain click adds; Alt replaces.
    Click(keep, {50, 30});
    Click(keep, {50, 200});
    EXPECT_EQ(Colours(KeepList()), 2u);
    // Alt replaces the current colour, which was blue after the second click, with red: the count
    // stays 2 and the red channel becomes 200.
    Click(keep, {60, 30}, kAlt);
    EXPECT_EQ(Colours(KeepList()), 2u);
    EXPECT_EQ(KeepList().CurrentColour()->Channel(0), 200);

    // "EyAA" 0: plain clicks keep replacing one colour; Shift adds.
    KeepList().Clear();
    AutoNewColourParameter().SetValue(0);
    Click(keep, {50, 30});
    Click(keep, {50, 200});
    EXPECT_EQ(Colours(KeepList()), 1u);
    EXPECT_EQ(KeepList().CurrentColour()->Channel(2), 200);
    Click(keep, {50, 30}, kShift);
    EXPECT_EQ(Colours(KeepList()), 2u);
    EXPECT_EQ(KeepList().CurrentColour()->Channel(0), 200);
}

TEST_F(EyedropperTest, CtrlSwapsTheListAndRightButtonMakesASet) {
    // Ctrl sends the keep dropper's sample to the drop list, and the drop dropper's to the keep
    // list.
    Click(keep, {50, 30}, kControl);
    EXPECT_FALSE(KeepList().HasColours());
    EXPECT_EQ(Colours(DropList()), 1u);
    Click(drop, {50, 200}, kControl);
    EXPECT_EQ(Colours(KeepList()), 1u);

    // A right-click makes a set even when the last set's colour is empty.
    DropList().StartNewColour();
    const size_t sets = DropList().SetCount();
    Click(drop, {50, 30}, kRightButton);
    EXPECT_EQ(DropList().SetCount(), sets + 1);
    EXPECT_EQ(DropList().Sets().back().colours.size(), 1u);
    EXPECT_EQ(DropList().CurrentColour()->Count(), 21u);
}

TEST_F(EyedropperTest, DragMergesIntoTheCurrentColour) {
    SelectTool(keep);
    // One press and one drag sample two 21-pixel discs, one red and one blue, into the same
    // colour. That gives 42 pixels with a red channel from 10 to 200, so the half-open end is 201.
    ToolMouseDown(&view, {50, 30}, 0);
    ToolMouseDrag(&view, {50, 200}, 0);
    ToolMouseUp(&view, {50, 200}, 0);
    ASSERT_EQ(Colours(KeepList()), 1u);
    const TKeepDropColour& colour = *KeepList().CurrentColour();
    EXPECT_EQ(colour.Count(), 42u);
    EXPECT_EQ(colour.ChannelRange(0), (TKeepDropColour::Range{10, 201}));
}

// A full list takes nothing more, and says so once a drag, not at every move.
TEST_F(EyedropperTest, AFullListSaysSoOnceADrag) {
    const uint8_t pixel[TKeepDropColour::kChannels] = {1, 2, 3};
    // Fills the list with one-pixel colours, each added to a fresh colour, until it reports full.
    while (!KeepList().IsFull()) {
        KeepList().StartNewColour();
        ASSERT_EQ(KeepList().AddSample(pixel), TColourAdd::Done);
    }
    for (int drag = 1; drag <= 2; ++drag) {
        // Each Shift drag tries to add at the press and at nine moves, yet only one more message
        // per drag is expected.
        ToolMouseDown(&view, {50, 30}, kShift);
        for (int16_t h = 31; h < 40; ++h)
            ToolMouseDrag(&view, {50, h}, kShift);
        ToolMouseUp(&view, {50, 40}, kShift);
        EXPECT_EQ(system.Messages().size(), size_t(drag));
    }
    EXPECT_EQ(Colours(KeepList()), TKeepDropList::kMaxColours);
}

TEST_F(EyedropperTest, Cursors) {
    struct Case {
        TEyedropperTool* tool;
        FModifiers modifiers;
        int cursor;
    };
    // Equal numbers mean the same cursor. Ctrl on the keep dropper shows the plain drop cursor.
    // Ctrl with Shift on the drop dropper shows the keep dropper's Shift cursor. A right button on
    // the keep dropper matches its Shift.
    for (const Case c :
         {Case{&keep, 0, 3230}, Case{&keep, kShift, 3231}, Case{&keep, kRightButton, 3231},
          Case{&keep, kControl, 3250}, Case{&drop, 0, 3250}, Case{&drop, kShift, 3251},
          Case{&drop, kControl | kShift, 3231}, Case{&drop, kCapsLock, 3201}}) {
        SelectTool(*c.tool);
        ToolAdjustCursor(&view, {5, 5}, c.modifiers);
        EXPECT_EQ(ToolCursor(), c.cursor) << c.tool->GetID() << " " << c.modifiers;
    }
}

} // namespace
