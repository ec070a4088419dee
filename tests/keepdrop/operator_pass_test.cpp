// The operator pass: every pixel of an area through the open scope's operator, with the colour
// step of the image (1 and 4 channels); the same bytes for any number of threads; and errors
// of Process or a lock reaching the caller with nothing left locked.

#include "engine_fixture.h"
#include "image/image_errors.h"
#include "image/image_lock.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/operator_pass.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using enginetest::AddColour;
using enginetest::EngineTest;
using Colour = std::array<uint8_t, 4>;

Colour Pixel(int32_t v, int32_t h) {
    return {uint8_t(v * 3 + h), uint8_t(h * 5), uint8_t(v ^ h), uint8_t(v + 2 * h)};
}

// Copies the colour into the opacity and throws from the rows of document row `throwRow` (-1:
// never), on whichever thread computes them.
class TCopyingOp final : public TKeepDropImp {
public:
    explicit TCopyingOp(int32_t channels, int32_t throwRow = -1)
        : TKeepDropImp(TKeepDropSetup{channels}), throwRow_(throwRow) {}
    void Process(const TKeepDropRow& row) override {
        if (row.position.v == throwRow_)
            throw std::runtime_error("operator failure");
        for (int32_t x = 0; x < row.width; ++x)
            row.out[x * row.outStep] = row.colour[x * row.colourStep];
    }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TCopyingOp>(*this);
    }

private:
    int32_t throwRow_;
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

TEST_P(OperatorPassTest, ProcessErrorReachesTheCallerWithEarlierTilesWritten) {
    auto colour = ColourImage(Pixel);
    for (int32_t threads : {1, 2, 8}) {
        auto out = Opacity();
        TCopyingOp op(Channels(), 70); // in the second row of tiles
        EXPECT_THROW(RunOperatorPass(op, *out, *colour, Bounds(), TPiecePass(threads)),
                     std::runtime_error);
        // The tiles before the failure are written, and nothing is left locked.
        TPixelBuffer first({5, 7, 6, 8}, 1);
        out->Read({5, 7, 6, 8}, first.Cursor(), pad::Strict);
        EXPECT_EQ(first.Cursor().pixel[0], Pixel(5, 7)[0]) << threads;
        EXPECT_NO_THROW(TImageWriteLock(*out, XRect(64, 0, 128, 64)));
    }
}

TEST_P(OperatorPassTest, LockErrorReachesTheCaller) {
    auto colour = ColourImage(Pixel);
    auto out = Opacity();
    TCopyingOp op(Channels());
    const TImageWriteLock spanning(*out, XRect(60, 60, 70, 70)); // no other lock meanwhile
    EXPECT_THROW(RunOperatorPass(op, *out, *colour, Bounds(), TPiecePass(2)), XLock);
}

TEST_P(OperatorPassTest, ImagesOfAnotherLayoutAreRefused) {
    auto colour = ColourImage(Pixel);
    auto out = Opacity();
    TCopyingOp other(Channels() == 1 ? 3 : 1);
    EXPECT_THROW(RunOperatorPass(other, *out, *colour, Bounds()), std::invalid_argument);
    TCopyingOp op(Channels());
    TBufferImage twoBytes(IImageMode(mode::Grayscale, 2), Bounds(), {64, 64});
    EXPECT_THROW(RunOperatorPass(op, twoBytes, *colour, Bounds()), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(GrayAndCMYK, OperatorPassTest,
                         ::testing::Values(host::modeGrayScale, host::modeCMYKColor));

} // namespace

namespace {

// Every kind of operator, with areas whose local colours vary over the document, gives the
// same bytes on 1, 2, 3 and 8 threads, into an opacity and a colour-and-opacity output.
struct TOperatorKind {
    const char* name;
    bool keepList, dropList, keepArea, dropArea, decontaminate, colourOutput;
    EditMode mode;
};

class OperatorPassThreads : public EngineTest, public ::testing::WithParamInterface<TOperatorKind> {
protected:
    OperatorPassThreads() : EngineTest(host::modeRGBColor, 300, 230) {}
};

TEST_P(OperatorPassThreads, SameBytesForAnyNumberOfThreads) {
    const TOperatorKind kind = GetParam();
    auto colour = ColourImage([](int32_t v, int32_t h) {
        return Colour{uint8_t(v * 7 + h), uint8_t(h * 3 - v), uint8_t((v * h) >> 4), 0};
    });
    if (kind.keepList)
        AddColour(KeepList(), {200, 40, 90, 0});
    if (kind.dropList) {
        AddColour(DropList(), {10, 180, 30, 0});
        AddColour(DropList(), {90, 90, 250, 0});
    }
    if (kind.keepArea)
        Paint(KeepArea(), *colour, Bounds(), [](int32_t v, int32_t h) {
            return (v - 100) * (v - 100) + (h - 120) * (h - 120) < 900;
        });
    if (kind.dropArea)
        Paint(DropArea(), *colour, Bounds(),
              [](int32_t v, int32_t h) { return v + h < 40 || h > 270; });
    DecontaminateParameter().SetValue(kind.decontaminate ? 1 : 0);
    const IImageMode outMode =
        kind.colourOutput ? IImageMode(mode::RGB).WithExtraPlane() : IImageMode(mode::Grayscale);
    const XRect area(3, 5, 229, 290);

    std::vector<uint8_t> first;
    for (int32_t threads : {1, 2, 3, 8}) {
        // The areas' caches start empty each time, so every tile's local colours are computed
        // by whichever thread gets it.
        KeepArea().Update(Bounds(), *colour);
        DropArea().Update(Bounds(), *colour);
        TBufferImage out(outMode, Bounds(), {64, 64});
        TPixelBuffer start(Bounds(), out.BytesPerPixel());
        for (size_t i = 0; i < start.ByteCount(); ++i)
            start.Data()[i] = uint8_t(i * 31 >> 3);
        out.Write(Bounds(), start.Cursor(), pad::Strict);
        {
            TKeepDropScope scope(out, *colour, kind.mode, kind.colourOutput);
            RunOperatorPass(scope.Op(), out, *colour, area, TPiecePass(threads));
        }
        TPixelBuffer result(Bounds(), out.BytesPerPixel());
        out.Read(Bounds(), result.Cursor(), pad::Strict);
        std::vector<uint8_t> bytes(result.Data(), result.Data() + result.ByteCount());
        if (first.empty())
            first = bytes;
        else
            EXPECT_TRUE(bytes == first) << kind.name << ": " << threads << " threads differ";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OperatorPassThreads,
    ::testing::Values(
        TOperatorKind{"KeepAndDropAreas", true, true, true, true, false, false, EditMode::Dual},
        TOperatorKind{"Decontaminate", true, true, true, true, true, true, EditMode::Erase},
        TOperatorKind{"RestoreColours", true, true, false, true, false, true, EditMode::Restore},
        TOperatorKind{"KeepAreaOnly", false, false, true, false, false, false, EditMode::Dual},
        TOperatorKind{"DropListOnly", false, true, false, false, false, true, EditMode::Erase},
        TOperatorKind{"NonePresent", false, false, false, false, false, false, EditMode::Erase}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
