// The blur: the kernel table, the coverage-to-kernel mapping, and the action on a real mask.

#include "tool_fixture.h"

#include "base/os_error.h"
#include "base/piece_pass.h"
#include "hostdoc/host_image.h"
#include "image/image_mode.h"
#include "keepdrop/area_paint.h"
#include "tools/actions/blur_action.h"
#include "tools/actions/blur_kernels.h"
#include "tools/actions/choke_action.h"

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

using tooltest::Bytes;
using tooltest::ToolFixture;

double Spread(const TBlurKernel& k) {
    double moment = 0;
    for (int i = 0; i < k.width; ++i)
        moment += 2.0 * k.sides[size_t(i)] * (i + 1) * (i + 1);
    return std::sqrt(moment / 256);
}

TEST(BlurKernels, TableIsPinnedAndEveryRowIsANormalisedBellWhoseSpreadGrowsLinearly) {
    // Rows 0 to 10 and 40 exactly.
    const std::vector<std::vector<uint16_t>> anchors{
        {256},        {256},        {252, 2},     {232, 12},        {202, 27},      {174, 41},
        {152, 50, 2}, {134, 57, 4}, {120, 60, 8}, {108, 62, 11, 1}, {98, 62, 15, 2}};
    for (size_t k = 0; k < anchors.size(); ++k) {
        std::vector<uint16_t> row{BlurKernel(int(k)).centre};
        for (int i = 0; i < BlurKernel(int(k)).width; ++i)
            row.push_back(BlurKernel(int(k)).sides[size_t(i)]);
        EXPECT_EQ(row, anchors[k]) << k;
    }
    const TBlurKernel& last = BlurKernel(40);
    EXPECT_EQ(last.centre, 26);
    EXPECT_EQ(last.sides, (std::array<uint16_t, 12>{25, 23, 19, 15, 12, 8, 6, 3, 2, 1, 1, 0}));

    // Every row: normalised, a bell sampled at its own spread, wider as the number grows.
    double previous = 0;
    for (int k = 0; k < kBlurKernels; ++k) {
        const TBlurKernel& kernel = BlurKernel(k);
        int sum = kernel.centre;
        uint16_t before = kernel.centre;
        for (int i = 0; i < 12; ++i) {
            const uint16_t w = kernel.sides[size_t(i)];
            sum += 2 * w;
            EXPECT_EQ(w != 0, i < kernel.width) << k;
            EXPECT_LE(w, before) << k; // a bell: never rising away from the centre
            before = w;
        }
        EXPECT_EQ(sum, 256) << k;
        const double spread = Spread(kernel);
        // Each weight is the normal density of that spread at its distance, in 256ths, up to
        // the rounding that makes the row sum to 256 (below a spread of one pixel sampling a
        // density says little: those rows are pinned above).
        if (spread >= 1.0)
            for (int i = 0; i <= kernel.width; ++i) {
                const double density = 256 * std::exp(-i * i / (2 * spread * spread)) /
                                       (spread * std::sqrt(2 * std::numbers::pi));
                const uint16_t w = i == 0 ? kernel.centre : kernel.sides[size_t(i - 1)];
                EXPECT_NEAR(w, density, 3.0) << "kernel " << k << ", weight " << i;
            }
        if (k >= 10) {
            EXPECT_NEAR(spread, 1.046 + (k - 10) * (3.938 - 1.046) / 30, 0.06) << k;
            EXPECT_GT(spread, previous) << k;
        }
        previous = spread;
    }
}

TEST(BlurKernels, CoverageMapsToKernelsUpToHalfTheAmount) {
    const std::array<uint8_t, 256> small = CoverageKernels(4);
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[255], 2);
    const std::array<uint8_t, 256> large = CoverageKernels(40);
    EXPECT_EQ(large[255], 20);
    EXPECT_TRUE(std::is_sorted(large.begin(), large.end()));
}

class BlurTest : public ToolFixture {};

TEST_F(BlurTest, StrokeBlursUnderItsCoverageAndSparesTheKeepArea) {
    // A vertical hard edge at column 100.
    Mask().Fill([](int32_t, int32_t h) { return uint8_t(h < 100 ? 0 : 255); });
    TInColourHostImage colours;
    Paint(KeepArea(), colours, {0, 0, kHeight, kWidth}, [](int32_t v, int32_t) { return v < 10; });
    const Bytes before = MaskBytes();
    TBufferImage coverage(IImageMode(mode::Grayscale), VRect{0, 80, 60, 120}, {64, 64});
    coverage.Write(VRect{0, 80, 60, 120}, TPixelCursor{Bytes(60 * 40, 255).data(), 1, 40},
                   pad::Strict);
    auto action = std::make_unique<TBlurAction>(coverage, 4, true);
    EXPECT_EQ(action->LargestKernel(), 2);
    history.DoAction(std::move(action));
    // Kernel 2 is (252, 2): the two pixels at the edge move by 2/256 of the step.
    EXPECT_EQ(MaskAt(30, 99), 2);
    EXPECT_EQ(MaskAt(30, 100), 253);
    EXPECT_EQ(MaskAt(30, 98), 0);
    EXPECT_EQ(MaskAt(5, 99), 0);  // kept
    EXPECT_EQ(MaskAt(80, 99), 0); // not covered
    history.Undo();
    EXPECT_EQ(MaskBytes(), before);
}

TEST_F(BlurTest, WholeDocumentUsesOneKernelAndReplicatesAtTheEdges) {
    Mask().Fill([](int32_t v, int32_t h) { return uint8_t((v / 8 + h / 8) % 2 ? 255 : 0); });
    history.DoAction(std::make_unique<TBlurAction>(40));
    // Far from every edge a checkerboard of 8-pixel squares comes out symmetric.
    EXPECT_EQ(int(MaskAt(60, 60)) + int(MaskAt(60, 67)), 255);
    // A uniform image stays uniform, edges included.
    Mask().SetUniform(77);
    history.DoAction(std::make_unique<TBlurAction>(40));
    EXPECT_EQ(MaskBytes(), Bytes(size_t(kWidth * kHeight), 77));
}

// The separable passes run on every processor: blurs and chokes of a busy mask, whole and
// under a stroke, give the same mask on 1, 2, 3 and 8 threads; a cancel on 8 threads leaves it
// as it was.
struct TSeparableCase {
    const char* name;
    std::function<std::unique_ptr<FAction>(TBufferImage& coverage)> make;
};

class SeparableThreads : public ToolFixture, public ::testing::WithParamInterface<TSeparableCase> {
protected:
    SeparableThreads() {
        Mask().Fill([](int32_t v, int32_t h) {
            return uint8_t(((v / 7) * (h / 5)) % 3 == 0 ? 255 : (v * 13 + h * 7) & 255);
        });
        coverage = Coverage({20, 30, 150, 220},
                            [](int32_t v, int32_t h) { return uint8_t((v * 3 + h * 5) | 1); });
    }
    std::unique_ptr<TBufferImage> coverage;
};

TEST_P(SeparableThreads, SameMaskForAnyNumberOfThreads) {
    const Bytes before = MaskBytes();
    Bytes first;
    for (int32_t threads : {1, 2, 3, 8}) {
        const TScopedPieceThreads scoped(threads);
        history.DoAction(GetParam().make(*coverage));
        const Bytes after = MaskBytes();
        if (first.empty()) {
            first = after;
            EXPECT_NE(after, before) << "nothing changed";
        } else {
            EXPECT_TRUE(after == first) << GetParam().name << ": " << threads << " threads differ";
        }
        history.Undo();
        ASSERT_EQ(MaskBytes(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, SeparableThreads,
    ::testing::Values(
        TSeparableCase{"WholeBlur",
                       [](TBufferImage&) { return std::make_unique<TBlurAction>(33); }},
        TSeparableCase{"StrokeBlur",
                       [](TBufferImage& c) { return std::make_unique<TBlurAction>(c, 40, true); }},
        TSeparableCase{"Choke", [](TBufferImage&) { return std::make_unique<TChokeAction>(3.4); }},
        TSeparableCase{"Spread",
                       [](TBufferImage&) { return std::make_unique<TChokeAction>(-6.7); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SeparableThreads, CancelOnManyThreadsLeavesTheMaskAsItWas) {
    const Bytes before = MaskBytes();
    const TScopedPieceThreads scoped(8);
    system.SetClockStep(400); // a second has passed after a few strips
    system.QueueKey(platform::vk::Escape);
    EXPECT_THROW(TBlurAction(40), XCancel);
    EXPECT_EQ(MaskBytes(), before);
    EXPECT_FALSE(history.CanUndo());
}

} // namespace
