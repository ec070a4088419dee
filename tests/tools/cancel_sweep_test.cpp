// Escape at every step of the long whole-document operations: each is cancelled in turn at its
// first, second, ... look for the key until it finishes. A cancelled operation leaves the
// mask, the colours and the history exactly as before it. Undo and redo of a recorded
// difference apply it without a way out; an inversion's can be cancelled like its doing.

#include "mask_document_fixture.h"

#include "base/os_error.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "tools/actions/invert_action.h"
#include "tools/blur_tool.h"
#include "tools/choke_tool.h"
#include "tools/magic_brush_tool.h"

#include <functional>
#include <string>

namespace {

using namespace tooltest;

class CancelSweep : public MaskDocumentTest {
protected:
    CancelSweep() : MaskDocumentTest(96, 72, {16, 16}) {
        FillColours([](int32_t v, int32_t h) {
            return std::array<uint8_t, 3>{uint8_t(h * 2), uint8_t(v * 3), uint8_t((v * h) % 251)};
        });
        Mask().Fill([](int32_t v, int32_t h) { return uint8_t((v * 5 + h * 3) % 256); });
    }
    ~CancelSweep() override {
        system.EscapeAtLook(0);
        system.SetClockStep(0);
        DecontaminateParameter().Reset();
    }

    struct State {
        Bytes mask, colours;
        size_t history = 0;
        bool operator==(const State&) const = default;
    };
    State Now() { return {MaskBytes(), Colours(), history.HistorySize()}; }

    // Runs `operation` cancelled at each look in turn; returns how many looks it made in all.
    int Sweep(const std::string& name, const std::function<void()>& operation) {
        const State before = Now();
        system.SetClockStep(60); // every look for Escape is due
        for (int look = 1;; ++look) {
            system.EscapeAtLook(look);
            try {
                operation();
            } catch (const XCancel&) {
                EXPECT_EQ(Now(), before) << name << " cancelled at look " << look;
                if (Now() != before)
                    return look;
                continue;
            }
            system.EscapeAtLook(0);
            EXPECT_GT(look, 1) << name << " never looked for Escape";
            return look;
        }
    }
};

TEST_F(CancelSweep, WholeDocumentOperationsAreAllOrNothingAtEveryStep) {
    const uint8_t keep[TKeepDropColour::kChannels] = {20, 30, 40};
    const uint8_t drop[TKeepDropColour::kChannels] = {180, 150, 90};
    KeepList().AddSample(keep);
    DropList().AddSample(drop);
    DecontaminateParameter().SetValue(1);

    TMagicBrushTool magic;
    TBlurTool blur;
    TChokeTool choke;
    struct Case {
        const char* name;
        TBrushTool* tool;
    } cases[] = {{"magic brush Apply to All, decontaminating", &magic},
                 {"whole-document blur", &blur},
                 {"choke", &choke}};
    for (const Case& c : cases) {
        SelectTool(*c.tool);
        const State before = Now();
        Sweep(c.name, [&] { c.tool->Reselected(true); });
        ASSERT_EQ(history.HistorySize(), before.history + 1) << c.name;
        // Applying a recorded difference cannot be cancelled: undo and redo give back exactly
        // the states before and after.
        const State after = Now();
        history.Undo();
        EXPECT_EQ(MaskBytes(), before.mask) << c.name;
        EXPECT_EQ(Colours(), before.colours) << c.name;
        history.Redo();
        EXPECT_EQ(Now(), after) << c.name;
    }

    // Inverting is recomputed each time, and so can be cancelled when done, undone and redone.
    const State before = Now();
    Sweep("invert", [&] { history.DoAction(std::make_unique<TInvertAction>()); });
    const State inverted = Now();
    ASSERT_NE(inverted.mask, before.mask);
    Sweep("invert, undo", [&] { history.Undo(); });
    EXPECT_EQ(MaskBytes(), before.mask);
    Sweep("invert, redo", [&] { history.Redo(); });
    EXPECT_EQ(Now(), inverted);
    PopToolsTo(nullptr);
}

} // namespace
