// The magic fill and the wand on a real host document: specks inside the square go, blobs
// reaching past it stay, dual mode fills holes and removes blobs as two actions, the
// whole-document search by size; the run labeller against a flood; the wand stops at what the
// engine keeps and widens its range while dragging.

#include "mask_document_fixture.h"

#include "base/os_error.h"
#include "tools/actions/flood_fill.h"
#include "tools/actions/speck_search.h"
#include "tools/actions/wand_action.h"
#include "tools/magic_fill_tool.h"
#include "tools/wand_tool.h"

#include <random>

namespace {

using namespace tooltest;

class MagicFillTest : public MaskDocumentTest {
protected:
    MagicFillTest() : MaskDocumentTest(100, 70, {16, 16}) { PushTool(tool); }

    void Rect(const VRect& r, uint8_t value) {
        const Bytes before = Mask().Bytes();
        Mask().Fill([&](int32_t v, int32_t h) {
            return XRect(r).Contains(VPoint{v, h}) ? value : before[size_t(v * width_ + h)];
        });
    }
    int64_t CountIn(const VRect& r, uint8_t value) {
        int64_t n = 0;
        for (int32_t v = r.top; v < r.bottom; ++v)
            for (int32_t h = r.left; h < r.right; ++h)
                n += MaskAt(v, h) == value ? 1 : 0;
        return n;
    }

    TMagicFillTool tool;
};

TEST_F(MagicFillTest, ErasesABlobInsideTheSquareButNotOneReachingPastIt) {
    Mask().SetUniform(0);
    Rect({10, 10, 20, 20}, 255); // 10 × 10, under the square
    Rect({40, 5, 50, 95}, 255);  // a bar far wider than the square
    SetMode(0);
    ASSERT_EQ(MagicFillParameter().Value(), 64);
    Click({15, 15});
    EXPECT_EQ(CountIn({10, 10, 20, 20}, 0), 100);
    EXPECT_EQ(history.HistorySize(), 1u);
    Click({45, 50});
    EXPECT_EQ(CountIn({40, 5, 50, 95}, 255), 900) << "the bar reaches past the square";
    EXPECT_EQ(history.HistorySize(), 1u) << "nothing changed, nothing recorded";

    // A blob touching the square's one-pixel ring extends beyond it: untouched.
    MagicFillParameter().SetValue(10);
    Rect({10, 10, 20, 20}, 255);
    Click({15, 16}); // square rows 10..19, columns 11..20: the blob's column 10 lies outside
    EXPECT_EQ(CountIn({10, 10, 20, 20}, 255), 100);
}

TEST_F(MagicFillTest, DualModeFillsHolesAndRemovesBlobsAsTwoActionsOfOneStroke) {
    Mask().Fill([](int32_t, int32_t h) -> uint8_t { return h < 35 ? 0 : 255; });
    Rect({30, 10, 36, 16}, 255); // a blob in the transparent half
    Rect({30, 50, 36, 56}, 0);   // a hole in the opaque half
    SetMode(2);
    Down({30, 35});
    EXPECT_EQ(CountIn({30, 10, 36, 16}, 0), 36);
    EXPECT_EQ(CountIn({30, 50, 36, 56}, 255), 36);
    ASSERT_EQ(history.HistorySize(), 2u);
    EXPECT_TRUE(history.Entry(0).StartsStroke());
    EXPECT_FALSE(history.Entry(1).StartsStroke());
    Drag({31, 35}); // nothing left to remove
    Up({31, 35});
    EXPECT_EQ(history.HistorySize(), 2u);
    history.UndoStroke();
    EXPECT_EQ(CountIn({30, 10, 36, 16}, 255), 36);
    EXPECT_EQ(CountIn({30, 50, 36, 56}, 0), 36);
}

TEST_F(MagicFillTest, ApplyToAllRemovesEverySpeckUpToTheSize) {
    Mask().SetUniform(0);
    Rect({2, 2, 7, 7}, 255);     // 5 × 5
    Rect({20, 20, 28, 29}, 255); // 8 × 9
    Rect({40, 40, 41, 60}, 255); // 1 × 20: too wide for s = 8
    MagicFillParameter().SetValue(8);
    SetMode(0);
    tool.Reselected(true);
    EXPECT_EQ(CountIn({2, 2, 7, 7}, 0), 25);
    EXPECT_EQ(CountIn({20, 20, 28, 29}, 255), 72) << "9 wide is more than 8";
    EXPECT_EQ(CountIn({40, 40, 41, 60}, 255), 20);
}

TEST(SpeckLabeller, CountsTheSameComponentsAsAFlood) {
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        const int32_t w = 3 + int32_t(random() % 50), h = 3 + int32_t(random() % 30);
        std::vector<uint8_t> mask(size_t(w * h));
        for (auto& m : mask)
            m = random() % 100 < 45 ? 255 : 0;
        TSpeckLabeller labeller(XRect(0, 0, h, w));
        for (int32_t v = 0; v < h; ++v)
            labeller.AddByteRow(mask.data() + size_t(v * w), 1, TOpacityFloodTest::kNotErased);
        // Components by repeated floods.
        struct Test {
            std::vector<uint8_t>& m;
            int32_t w;
            void BeginTile(const XRect&) {}
            bool Passes(int32_t v, int32_t x) { return m[size_t(v * w + x)] != 0; }
            void EndTile() {}
        };
        std::vector<uint8_t> left = mask;
        size_t floods = 0;
        for (int32_t i = 0; i < w * h; ++i) {
            if (!left[size_t(i)])
                continue;
            Test test{left, w};
            const TFloodResult r =
                FloodFill(XRect(0, 0, h, w), VPoint{8, 8}, VPoint{i / w, i % w}, test);
            ++floods;
            for (int32_t v = r.box.top; v < r.box.bottom; ++v)
                for (int32_t x = r.box.left; x < r.box.right; ++x) {
                    const TBitmapReadLock lock(*r.filled, XRect(v, x, v + 1, x + 1));
                    if (lock.Row(0).Get(0))
                        left[size_t(v * w + x)] = 0;
                }
        }
        ASSERT_EQ(labeller.ComponentCount(), floods) << "round " << round;
    }
}

// ---- The wand

class WandTest : public MaskDocumentTest {
protected:
    WandTest() {
        // Grey columns: 6 × column.
        FillColours([](int32_t, int32_t h) {
            const uint8_t g = uint8_t(6 * h);
            return std::array<uint8_t, 3>{g, g, g};
        });
        PushTool(tool);
        SetMode(0);
    }
    int64_t Zeros() {
        int64_t n = 0;
        for (const uint8_t b : Mask().Bytes())
            n += b == 0 ? 1 : 0;
        return n;
    }
    TWandTool tool;
};

TEST_F(WandTest, ClickingAFullyKeptPixelInEraseModeChangesNothing) {
    const uint8_t grey[4] = {60, 60, 60, 0};
    KeepList().AddColour(TKeepDropColour::FromPixel(grey));
    Click({5, 10}); // grey 60: the keep colour itself
    EXPECT_EQ(history.HistorySize(), 0u);
    EXPECT_EQ(Mask().Bytes(), Bytes(size_t(width_ * height_), 255));
    Click({5, 39}); // far from it: erased
    EXPECT_EQ(history.HistorySize(), 1u);
    EXPECT_LT(MaskAt(5, 39), 255);
    EXPECT_EQ(MaskAt(5, 10), 255);
}

TEST_F(WandTest, DraggingOverSeveralShadesWidensTheRange) {
    Click({5, 20});
    const int64_t click = Zeros();
    EXPECT_GT(click, 0);
    EXPECT_EQ(ClickedColourSample().Count(), 21u) << "the disc at 100 % holds 21 pixels";
    history.Undo();
    Down({5, 12});
    Drag({5, 16});
    Drag({5, 20});
    Drag({5, 24});
    Up({5, 20});
    EXPECT_GT(Zeros(), click);
    EXPECT_EQ(ClickedColourSample().ChannelRange(0).minimum, 6 * 10);
    EXPECT_EQ(ClickedColourSample().ChannelRange(0).end, 6 * 26 + 1);
}

// Restoring floods through what the engine would not drop: from the keep colour outward until
// the result is fully transparent, leaving the far columns erased.
TEST_F(WandTest, RestoringFloodsThroughWhatTheEngineWouldNotDrop) {
    const uint8_t grey[4] = {60, 60, 60, 0};
    KeepList().AddColour(TKeepDropColour::FromPixel(grey));
    Mask().SetUniform(0);
    SetMode(1);
    Click({5, 10});
    ASSERT_EQ(history.HistorySize(), 1u);
    EXPECT_EQ(MaskAt(5, 10), 255);
    EXPECT_EQ(MaskAt(25, 10), 255) << "the whole column";
    EXPECT_EQ(MaskAt(5, 39), 0);
    EXPECT_EQ(dynamic_cast<const TColourWandAction*>(&history.Entry(0)), nullptr);
    history.Undo();
    EXPECT_EQ(Mask().Bytes(), Bytes(size_t(width_ * height_), 0));
}

// Restoring after the colours were modified is the colour wand: the restored pixels get their
// colours back too.
TEST_F(WandTest, RestoringAfterModifiedColoursIsTheColourWand) {
    const uint8_t grey[4] = {60, 60, 60, 0};
    KeepList().AddColour(TKeepDropColour::FromPixel(grey));
    Mask().SetUniform(0);
    history.SetColoursModified(true);
    SetMode(1);
    Click({5, 10});
    ASSERT_EQ(history.HistorySize(), 1u);
    EXPECT_NE(dynamic_cast<const TColourWandAction*>(&history.Entry(0)), nullptr);
    EXPECT_EQ(MaskAt(5, 10), 255);
}

// Escape during the flood cancels it: no action, the mask as it was.
TEST_F(WandTest, ACancelledFloodLeavesTheMaskAsItWas) {
    const Bytes before = Mask().Bytes();
    system.SetClockStep(400); // a second passes after a few tiles
    system.QueueKey(platform::vk::Escape);
    EXPECT_THROW(Click({5, 39}), XCancel);
    system.SetClockStep(0);
    EXPECT_EQ(history.HistorySize(), 0u);
    EXPECT_EQ(Mask().Bytes(), before);
}

TEST(WandDisc, SamplesNothingOutsideTheDocument) {
    // Needs no host: the square is clipped away before anything is read.
    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    hostapp::Host host;
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 10, 10, {8, 8});
    TCallScope call{doc, host};
    EXPECT_TRUE(SampleWandDisc({-20, -20}, 2.5).IsEmpty());
    EXPECT_EQ(SampleWandDisc({0, 0}, 2.5).Count(), 8u) << "the quarter of the disc inside";
}

} // namespace
