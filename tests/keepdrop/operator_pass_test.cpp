// The operator pass: every pixel of an area through the open scope's operator, with the colour
// step of the image (1 and 4 channels), and the operator's area always ended, also when
// Process or a lock throws.

#include "engine_fixture.h"
#include "image/image_errors.h"
#include "image/image_lock.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/operator_pass.h"

#include <stdexcept>

namespace {

using enginetest::AddColour;
using enginetest::EngineTest;
using Colour = std::array<uint8_t, 4>;

Colour Pixel(int32_t v, int32_t h) {
    return {uint8_t(v * 3 + h), uint8_t(h * 5), uint8_t(v ^ h), uint8_t(v + 2 * h)};
}

// Counts its areas and throws from the `throwAt`-th Process call (0: never).
class TCountingOp final : public TKeepDropImp {
public:
    explicit TCountingOp(int32_t channels, int throwAt = 0)
        : TKeepDropImp(TKeepDropSetup{channels}), throwAt_(throwAt) {}
    void BeginArea(const VRect&) override { ++begun; }
    void EndArea() override { ++ended; }
    void Process(const TKeepDropRow& row) override {
        if (++rows == throwAt_)
            throw std::runtime_error("operator failure");
        for (int32_t x = 0; x < row.width; ++x)
            row.out[x * row.outStep] = row.colour[x * row.colourStep];
    }
    int begun = 0, ended = 0, rows = 0;

private:
    int throwAt_;
};

class OperatorPassTest : public EngineTest, public ::testing::WithParamInterface<int32_t> {
protected:
    OperatorPassTest() : EngineTest(GetParam()) {}
    std::unique_ptr<TBufferImage> Opacity() {
        return std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), Bounds(),
                                              VPoint{64, 64});
    }
};

TEST_P(OperatorPassTest, EveryPixelOfTheAreaGetsTheOperatorsOpacity) {
    auto colour = ColourImage(Pixel);
    AddColour(KeepList(), Pixel(70, 90));
    AddColour(DropList(), Pixel(10, 180));
    auto out = Opacity();
    const XRect area(20, 30, 140, 190); // across tiles, partial at every edge
    TKeepDropScope scope(*out, *colour, EditMode::Dual, false);
    RunOperatorPass(scope.Op(), *out, *colour, area);

    TPixelBuffer result(Bounds(), 1);
    out->Read(Bounds(), result.Cursor(), pad::Strict);
    for (int32_t v = 0; v < Bounds().bottom; ++v)
        for (int32_t h = 0; h < Bounds().right; ++h) {
            uint8_t expected = 0; // outside the area the output keeps its zeros
            if (area.Contains(VPoint{v, h})) {
                const Colour p = Pixel(v, h);
                const uint8_t old = 0;
                scope.Op().BeginArea(XRect(v, h, v + 1, h + 1));
                scope.Op().ProcessPixel(&expected, &old, p.data(), {v, h});
                scope.Op().EndArea();
            }
            ASSERT_EQ(result.CursorAt({v, h}).pixel[0], expected) << v << "," << h;
        }
}

TEST_P(OperatorPassTest, AreaEndsWhenProcessThrows) {
    auto colour = ColourImage(Pixel);
    auto out = Opacity();
    TCountingOp op(Channels(), 70); // in the second tile
    EXPECT_THROW(RunOperatorPass(op, *out, *colour, Bounds()), std::runtime_error);
    EXPECT_EQ(op.begun, 2);
    EXPECT_EQ(op.ended, 2);
    // The tile done before the failure is written, and nothing is left locked.
    TPixelBuffer first({5, 7, 6, 8}, 1);
    out->Read({5, 7, 6, 8}, first.Cursor(), pad::Strict);
    EXPECT_EQ(first.Cursor().pixel[0], Pixel(5, 7)[0]);
    EXPECT_NO_THROW(TImageWriteLock(*out, XRect(0, 0, 64, 64)));
}

TEST_P(OperatorPassTest, AreaEndsWhenALockThrows) {
    auto colour = ColourImage(Pixel);
    auto out = Opacity();
    TCountingOp op(Channels());
    const TImageWriteLock spanning(*out, XRect(60, 60, 70, 70)); // no other lock meanwhile
    EXPECT_THROW(RunOperatorPass(op, *out, *colour, Bounds()), XLock);
    EXPECT_EQ(op.begun, 1);
    EXPECT_EQ(op.ended, 1);
}

TEST_P(OperatorPassTest, ImagesOfAnotherLayoutAreRefused) {
    auto colour = ColourImage(Pixel);
    auto out = Opacity();
    TCountingOp other(Channels() == 1 ? 3 : 1);
    EXPECT_THROW(RunOperatorPass(other, *out, *colour, Bounds()), std::invalid_argument);
    TCountingOp op(Channels());
    TBufferImage twoBytes(IImageMode(mode::Grayscale, 2), Bounds(), {64, 64});
    EXPECT_THROW(RunOperatorPass(op, twoBytes, *colour, Bounds()), std::invalid_argument);
    EXPECT_EQ(op.begun, 0);
}

INSTANTIATE_TEST_SUITE_P(GrayAndCMYK, OperatorPassTest,
                         ::testing::Values(host::modeGrayScale, host::modeCMYKColor));

} // namespace
