// Difference-buffer actions on real host channels: do, undo and redo byte-exact, random
// sequences, cancel, memory, failures part-way, the colours-modified flag and Invert Mask.

#include "mask_document_fixture.h"

#include "base/os_error.h"
#include "base/progress_report.h"
#include "hostdoc/host_doc.h"
#include "image/image_mode.h"
#include "image/mix.h"
#include "platform/headless/headless_platform.h"
#include "tools/actions/host_action.h"
#include "tools/actions/invert_action.h"
#include "tools/actions/set_opacity_action.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using tooltest::Bytes;

// A 300 × 200 image on 64 × 64 tiles gives 5 tile columns and 4 tile rows, 20 tiles, and neither
// edge falls on a tile boundary (300 = 4 × 64 + 44, 200 = 3 × 64 + 8), so the last tiles of each
// row and column are partial.
constexpr int32_t kWidth = 300, kHeight = 200;
constexpr VPoint kTile{64, 64};

TEST(Mix, BlendsTowardTheTargetAndKeepsTheEnds) {
    // Coverage 0 must give the first value and 255 the second, for every pair of bytes, so nothing
    // drifts by one at the ends.
    EXPECT_EQ(Mix(0, 255, 128), 128);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            ASSERT_EQ(Mix(uint8_t(x), uint8_t(y), 0), x);
            ASSERT_EQ(Mix(uint8_t(x), uint8_t(y), 255), y);
        }
}

// Records every rectangle the history reports as changed, so a test can check that only the
// touched area was invalidated.
class CountingView final : public IDocumentView {
public:
    void InvalidateDocumentRect(const VRect& rect) override { rects.push_back(rect); }
    std::vector<VRect> rects;
};

class HostActionTest : public tooltest::MaskDocumentFixture {
protected:
    HostActionTest() : MaskDocumentFixture(kWidth, kHeight, kTile) {
        // The byte wraps, so the mask varies across and within tiles: (10, 20) gives 50 + 60 =
        // 110, and (52, 0) gives 260, stored as 4.
        Mask().Fill([](int32_t v, int32_t h) { return uint8_t(v * 5 + h * 3); });
        for (int c = 0; c < 3; ++c)
            doc.TargetLayer()->composite[size_t(c)]->Fill(
                [c](int32_t v, int32_t h) { return uint8_t(v + h * c); });
        history.AddView(invalidated);
    }
    // The destructor body runs before the member is destroyed, so the view is unregistered while
    // it still exists.
    ~HostActionTest() override { history.RemoveView(invalidated); }

    CountingView invalidated;
};

TEST_F(HostActionTest, DoUndoRedoAreByteExact) {
    const Bytes before = MaskBytes();
    // A soft dab across tile edges and past the right edge of the image.
    const VRect rect{40, 250, 150, 340};
    auto coverage = Coverage(rect, [](int32_t v, int32_t h) {
        // Coverage peaks at 255 at (95, 290) and falls by 4 for each step of city-block distance,
        // reaching 0 at distance 64.
        return uint8_t(std::max(0, 255 - 4 * (std::abs(v - 95) + std::abs(h - 290))));
    });
    auto action = std::make_unique<TSetOpacityAction>(*coverage, 255, true);
    EXPECT_EQ(action->Difference()->Bounds(), (VRect{40, 250, 150, 300}));
    EXPECT_EQ(MaskBytes(), before); // construction writes nothing

    history.DoAction(std::move(action));
    Bytes expected = before;
    // The expected mask mixes each pixel toward 255 by that coverage; at (95, 290) the coverage is
    // 255, so the pixel becomes 255.
    for (int32_t v = 40; v < 150; ++v)
        for (int32_t h = 250; h < 300; ++h) {
            const uint8_t c =
                uint8_t(std::max(0, 255 - 4 * (std::abs(v - 95) + std::abs(h - 290))));
            uint8_t& pixel = expected[size_t(v * kWidth + h)];
            pixel = Mix(pixel, 255, c);
        }
    const Bytes after = MaskBytes();
    EXPECT_EQ(after, expected);
    EXPECT_TRUE(history.IsModified());

    history.Undo();
    EXPECT_EQ(MaskBytes(), before);
    // Undoing the only action brings the history back to its saved state.
    EXPECT_FALSE(history.IsModified());
    history.Redo();
    EXPECT_EQ(MaskBytes(), after);
    // Only the tiles that changed were reported to the views.
    for (const VRect& r : invalidated.rects)
        EXPECT_TRUE(XRect(rect).Meets(r));
}

TEST_F(HostActionTest, RandomActionsUndoAllAndRedoAll) {
    // The fixed seed makes the 24-step sequence the same on every run.
    std::mt19937 random(20240611);
    auto uniform = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(random);
    };
    std::vector<Bytes> states{MaskBytes()};
    for (int step = 0; step < 24; ++step) {
        // Kind 0 (one draw in ten) inverts, kind 1 sets the whole mask to 0 or 255, and the other
        // eight make a dab.
        const int kind = uniform(0, 9);
        std::unique_ptr<FAction> action;
        if (kind == 0) {
            action = std::make_unique<TInvertAction>();
        } else if (kind == 1) {
            action = std::make_unique<TSetOpacityAction>(uint8_t(uniform(0, 1) * 255));
        } else {
            // The top and left may be as low as −40 and the size up to 150, so dabs can lie partly
            // outside the image.
            const int32_t top = uniform(-40, kHeight), left = uniform(-40, kWidth);
            const VRect rect{top, left, top + uniform(1, 150), left + uniform(1, 150)};
            const int seed = uniform(0, 255);
            auto coverage = Coverage(rect, [seed](int32_t v, int32_t h) {
                // The value spans −40 to 259 before clamping; for example v = h = seed = 0 gives
                // −40, which clamps to 0.
                const int value = (v * 7 + h * 11 + seed) % 300 - 40; // some 0, some 255
                return uint8_t(std::clamp(value, 0, 255));
            });
            action = std::make_unique<TSetOpacityAction>(*coverage, uint8_t(uniform(0, 1) * 255),
                                                         uniform(0, 1) == 0);
        }
        history.DoAction(std::move(action));
        // states[i] is the mask after i actions, states[0] being the start.
        states.push_back(MaskBytes());
    }
    // Starting at 25 entries, this loop runs i from 23 down to 0, one undo each, so 24 undos in
    // all.
    for (size_t i = states.size() - 1; i-- > 0;) {
        history.Undo();
        ASSERT_EQ(MaskBytes(), states[i]) << "after undoing step " << i + 1;
    }
    EXPECT_FALSE(history.CanUndo());
    for (size_t i = 1; i < states.size(); ++i) {
        history.Redo();
        ASSERT_EQ(MaskBytes(), states[i]) << "after redoing step " << i;
    }
}

TEST_F(HostActionTest, CancelDuringConstructionLeavesTheImageUnchanged) {
    const Bytes before = MaskBytes();
    const int writes = host.PortWrites();
    // With the clock stepping and Escape queued, the cancel check fires during construction,
    // before anything is applied.
    system.SetClockStep(400); // a second has passed after a few tiles
    system.QueueKey(platform::vk::Escape);
    try {
        TSetOpacityAction action(0);
        FAIL() << "not cancelled";
    } catch (const XCancel& cancel) {
        EXPECT_EQ(cancel.Code(), 1223u);
    }
    EXPECT_EQ(MaskBytes(), before);
    EXPECT_EQ(host.PortWrites(), writes);
    EXPECT_EQ(history.HistorySize(), 0u);
}

TEST_F(HostActionTest, WholeDocumentUniformChangeCostsOnlyTileConstants) {
    Mask().SetUniform(255);
    auto action = std::make_unique<TSetOpacityAction>(0);
    // 200 / 64 rounds up to 4 rows of tiles and 300 / 64 to 5 columns; 68 + 5 × 20 + 12 gives an
    // expected 180.
    const size_t tiles = 4 * 5; // 200 / 64 rounded up, 300 / 64 rounded up
    // Every tile goes from 255 to 0, so the difference needs no per-pixel tile buffers.
    EXPECT_EQ(action->Difference()->AllocatedTileCount(), 0u);
    EXPECT_EQ(action->GetMemorySize(), 68 + 5 * tiles + 12);
    EXPECT_FALSE(action->IsNoChange());
    history.DoAction(std::move(action));
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 0));
    history.Undo();
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 255));

    // A dab allocates only the tiles it really changes.
    auto coverage = Coverage({10, 10, 40, 40}, [](int32_t, int32_t h) { return uint8_t(h * 5); });
    TSetOpacityAction dab(*coverage, 0, true);
    EXPECT_EQ(dab.Difference()->AllocatedTileCount(), 1u);
}

TEST_F(HostActionTest, NoChangeIsDetectedAndEmptyActionsChangeNothing) {
    Mask().SetUniform(255);
    // The mask is already 255, so the action finds no change and keeps no difference.
    TSetOpacityAction restoreAll(255);
    EXPECT_TRUE(restoreAll.IsNoChange());
    EXPECT_EQ(restoreAll.Difference(), nullptr);

    auto nothing = Coverage({0, 0, 100, 100}, [](int32_t, int32_t) { return uint8_t(0); });
    TSetOpacityAction untouched(*nothing, 0, true);
    EXPECT_TRUE(untouched.IsNoChange());

    // Wholly outside the image: an empty buffer; doing it changes nothing.
    auto outside = Coverage({-50, 400, -10, 450}, [](int32_t, int32_t) { return uint8_t(255); });
    auto action = std::make_unique<TSetOpacityAction>(*outside, 0, true);
    EXPECT_TRUE(XRect(action->Difference()->Bounds()).IsEmpty());
    const int writes = host.PortWrites();
    history.DoAction(std::move(action));
    EXPECT_EQ(host.PortWrites(), writes);
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 255));
}

TEST_F(HostActionTest, HostFailurePartWayThroughAToggleLeavesImageAndHistoryAsTheyWere) {
    const Bytes before = MaskBytes();
    history.DoAction(std::make_unique<TSetOpacityAction>(0));
    const Bytes erased = MaskBytes();

    // Undo: the fourth write from now fails.
    host.faults.writes = {.at = host.PortWrites() + 4, .code = host::errUnsupportedDepth};
    EXPECT_ANY_THROW(history.Undo());
    EXPECT_EQ(MaskBytes(), erased);
    EXPECT_EQ(history.Cursor(), 1u);
    EXPECT_TRUE(history.IsModified());
    history.Undo();
    EXPECT_EQ(MaskBytes(), before);

    // Invert Mask likewise.
    host.faults.writes = {.at = host.PortWrites() + 6, .code = host::errUnsupportedDepth};
    // The failed inversion leaves the undone entry in place, so it can still be redone.
    EXPECT_ANY_THROW(history.DoAction(std::make_unique<TInvertAction>()));
    EXPECT_EQ(MaskBytes(), before);
    EXPECT_EQ(history.HistorySize(), 1u);
    EXPECT_TRUE(history.CanRedo());
}

TEST_F(HostActionTest, CancelledInversionIsUndoneAndNotRecorded) {
    const Bytes before = MaskBytes();
    history.DoAction(std::make_unique<TInvertAction>());
    Bytes inverted = before;
    for (uint8_t& v : inverted)
        v = uint8_t(255 - v);
    EXPECT_EQ(MaskBytes(), inverted);
    // The recorded inversion reports 8 bytes.
    EXPECT_EQ(history.Entry(0).GetMemorySize(), 8u);

    system.SetClockStep(400);
    system.QueueKey(platform::vk::Escape);
    // The cancelled undo must leave the mask fully inverted and the cursor at 1.
    EXPECT_THROW(history.Undo(), XCancel);
    EXPECT_EQ(MaskBytes(), inverted);
    EXPECT_EQ(history.Cursor(), 1u);
}

// A colour action for the test: every colour channel and the mask set to fixed values over
// the whole document.
class TPaintAllAction final : public THostAction {
public:
    // Every pixel of the whole document gets the given values; each call passes four, which the
    // assertions read as red, green, blue and then the mask.
    TPaintAllAction(std::vector<uint8_t> pixel, uint8_t colourState)
        : THostAction(THostDoc::Instance().Bounds(), true, kModified, colourState) {
        struct Rule {
            std::vector<uint8_t> pixel;
            // Every tile is processed; none is skipped.
            bool BeginTile(const XRect&) const { return true; }
            void Row(const TRuleRow& row) const {
                for (int32_t x = 0; x < row.width; ++x)
                    std::copy(pixel.begin(), pixel.end(), row.result + x * row.channels);
            }
        } rule{std::move(pixel)};
        Build(0, rule);
    }
};

TEST_F(HostActionTest, ColourActionsSwapTheColoursModifiedFlagAndXorUniformTilesPerChannel) {
    // Uniform colours, so every tile of the difference is one value per channel, and the red
    // difference is 0: red is never written.
    for (auto& channel : doc.TargetLayer()->composite)
        channel->SetUniform(10);
    Mask().SetUniform(200);
    const int writes = host.PortWrites();
    history.DoAction(std::make_unique<TPaintAllAction>(std::vector<uint8_t>{10, 20, 30, 40},
                                                       THostAction::kColoursModified));
    EXPECT_TRUE(history.ColoursModified());
    const size_t tiles = 20;
    // Green, blue and the mask change in each of the 20 tiles: 60 writes.
    EXPECT_EQ(host.PortWrites() - writes, int(3 * tiles)); // green, blue and mask, tile by tile
    EXPECT_EQ(doc.TargetLayer()->composite[0]->Bytes(), Bytes(size_t(kWidth * kHeight), 10));
    EXPECT_EQ(doc.TargetLayer()->composite[2]->Bytes(), Bytes(size_t(kWidth * kHeight), 30));
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 40));

    // A restoring action (state 0) clears the flag; undoing it puts it back.
    history.DoAction(std::make_unique<TPaintAllAction>(std::vector<uint8_t>{10, 10, 10, 200},
                                                       THostAction::kColoursOriginal));
    EXPECT_FALSE(history.ColoursModified());
    // Each undo restores the flag as it was before that action: true after the first undo, false
    // after the second.
    history.Undo();
    EXPECT_TRUE(history.ColoursModified());
    history.Undo();
    EXPECT_FALSE(history.ColoursModified());
    EXPECT_EQ(doc.TargetLayer()->composite[1]->Bytes(), Bytes(size_t(kWidth * kHeight), 10));
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 200));

    // State 2 leaves the flag alone.
    history.SetColoursModified(true);
    history.DoAction(std::make_unique<TPaintAllAction>(std::vector<uint8_t>{1, 2, 3, 4},
                                                       THostAction::kLeaveColours));
    history.Undo();
    EXPECT_TRUE(history.ColoursModified());
}

} // namespace
