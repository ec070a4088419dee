// The selector protocol our host runs, seen from small plug-ins written for the test: which
// selectors come in which order, what is kept and what is thrown away.

#include "host/testing/test_host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// What the test plug-ins do, set by each test.
struct Script {
    // Every selector the plug-ins were called with, in call order, for comparison with the
    // expected sequence.
    std::vector<int16_t> selectors;
    int16_t startResult = 0;
    uint8_t ink = 77;
    int classicRounds = 0; // rounds of the classic rectangle protocol asked for at start
    int roundsServed = 0;
};
// The plug-in entry points have a fixed signature with no room for test state, so they read this
// global. The fixture resets it before each test.
Script script;

// Every acquire here is paired with Release, and the first test checks that the host ends with no
// uses of the suite outstanding.
const PSChannelPortsSuite3* Ports(SPBasicSuite* basic) {
    const void* suite = nullptr;
    basic->AcquireSuite(host::kChannelPortsSuiteName, 3, &suite);
    return static_cast<const PSChannelPortsSuite3*>(suite);
}

void Release(SPBasicSuite* basic) {
    basic->ReleaseSuite(host::kChannelPortsSuiteName, 3);
}

// Paints the whole output channel (the target transparency) with the script's ink at start;
// optionally asks for the first rows of the image through the classic protocol and inverts them.
void TestFilter(int16_t selector, void* block, intptr_t* data, int16_t* result) {
    script.selectors.push_back(selector);
    // Selector 0 is the about call; the block is not a FilterRecord then, so nothing in it is
    // touched.
    if (selector == 0)
        return;
    auto* record = static_cast<FilterRecord*>(block);
    ++*data;
    int16_t code = 0;
    // Asks for one row, spanning from 0 to the filter rectangle's right edge, on plane 0 only, for
    // both input and output.
    auto askRow = [&](int row) {
        record->inRect = record->outRect =
            Rect16{int16_t(row), 0, int16_t(row + 1), record->filterRect.right};
        record->inLoPlane = record->outLoPlane = 0;
        record->inHiPlane = record->outHiPlane = 0;
    };
    if (selector == host::filterSelectorStart) {
        const ReadChannelDesc* out = record->documentInfo->targetTransparency;
        const PSChannelPortsSuite3* ports = Ports(record->sSPBasic);
        const int32_t w = out->bounds.right, h = out->bounds.bottom;
        // Tightly packed 8-bit samples: the row step is w*8 bits, the column step 8 bits and the
        // offset 0. For the 6 x 4 document that is 24 bytes of ink.
        std::vector<uint8_t> ink(size_t(w * h), script.ink);
        VRect rect = out->bounds;
        PixelMemoryDesc memory{ink.data(), w * 8, 8, 0, 8};
        ports->WritePixelsToBaseLevel(out->writePort, &rect, &memory);
        Release(record->sSPBasic);
        code = script.startResult;
        if (script.classicRounds > 0)
            askRow(0);
    } else if (selector == host::filterSelectorContinue) {
        // The plug-in inverts the row it was handed. It then either asks for the next row or
        // empties both rectangles by setting right to left, which ends the classic rounds.
        const int width = record->outRect.right - record->outRect.left;
        auto* in = static_cast<uint8_t*>(record->inData);
        auto* out = static_cast<uint8_t*>(record->outData);
        for (int i = 0; i < width; ++i)
            out[i] = uint8_t(255 - in[i]);
        if (++script.roundsServed < script.classicRounds)
            askRow(record->outRect.top + 1);
        else
            record->inRect.right = record->inRect.left,
            record->outRect.right = record->outRect.left;
    }
    *result = code;
}

// A 6 x 4 gray document with 4 x 4 tiles and editable transparency. Each composite sample is 10*v
// + h, so row 2, column 3 holds 23.
class Protocol : public ::testing::Test {
protected:
    Protocol()
        : doc(hostapp::MakeDocument(host::modeGrayScale, 6, 4, {4, 4}, {.transparency = true})) {
        script = Script{};
        doc.TargetLayer()->composite[0]->Fill(
            [](int32_t v, int32_t h) { return uint8_t(10 * v + h); });
    }
    hostapp::Document doc;
    hostapp::Host host;
};

TEST_F(Protocol, FilterRunsEverySelectorInOrderAndKeepsWhatWasWrittenOnSuccess) {
    const hostapp::RunResult run = hostapp::RunFilter(TestFilter, doc, host);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.committed);
    // Selector 4 never comes because the plug-in requested no rectangle at start.
    EXPECT_EQ(script.selectors, (std::vector<int16_t>{1, 2, 3, 5}));
    // The 24 bytes are the 6 x 4 transparency, all painted with the default ink of 77.
    EXPECT_EQ(doc.TargetLayer()->transparency->Bytes(hostapp::ChannelView::Original),
              std::vector<uint8_t>(24, 77));
    EXPECT_EQ(run.leakedHandles + run.leakedBuffers + run.leakedScratchPorts, 0);
    EXPECT_EQ(host.SuiteUses(host::kChannelPortsSuiteName, 3), 0);
}

TEST_F(Protocol, ANonZeroResultStopsTheRunAndDiscardsEveryWrite) {
    script.startResult = 1110;
    const hostapp::RunResult run = hostapp::RunFilter(TestFilter, doc, host);
    EXPECT_EQ(run.result, 1110);
    EXPECT_FALSE(run.committed);
    EXPECT_EQ(script.selectors, (std::vector<int16_t>{1, 2, 3})); // no finish after a failure
    // The transparency still reads its starting 255 everywhere, so the write made at start was
    // thrown away.
    EXPECT_EQ(doc.TargetLayer()->transparency->Bytes(), std::vector<uint8_t>(24, 255));
}

TEST_F(Protocol, ClassicRectanglesAreServedUntilTheyAreEmpty) {
    script.classicRounds = 3;
    const hostapp::RunResult run = hostapp::RunFilter(TestFilter, doc, host);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.continueCalls, 3);
    // Three continue calls served rows 0 to 2, which come out inverted (for example, 255 - 23 =
    // 232 at row 2, column 3), while row 3 keeps its original values.
    EXPECT_EQ(script.selectors, (std::vector<int16_t>{1, 2, 3, 4, 4, 4, 5}));
    const std::vector<uint8_t> gray = doc.TargetLayer()->composite[0]->Bytes();
    for (int32_t v = 0; v < 4; ++v)
        for (int32_t h = 0; h < 6; ++h)
            EXPECT_EQ(gray[size_t(v * 6 + h)], v < 3 ? 255 - (10 * v + h) : 10 * v + h);
}

void TestAbout(int16_t selector, void* block, intptr_t*, int16_t*) {
    script.selectors.push_back(selector);
    auto* about = static_cast<AboutRecord*>(block);
    // ink is reused here as a flag recording whether the about record carried a basic suite
    // pointer.
    script.ink = about->sSPBasic ? 1 : 0;
}

TEST_F(Protocol, AboutPassesTheAboutRecordAndLeavesTheResultAlone) {
    EXPECT_EQ(hostapp::RunAbout(TestAbout, host), 0);
    EXPECT_EQ(script.selectors, (std::vector<int16_t>{0}));
    EXPECT_EQ(script.ink, 1);
}

} // namespace
