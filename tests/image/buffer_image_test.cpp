// TBufferImage over our host's handles: tile constants, single-tile and spanning locks,
// Compact, SetTileConstant, memory, allocation failures, and the padded Read and Write.

#include "base/memory_releaser.h"
#include "host/testing/test_host.h"
#include "image/buffer_image.h"
#include "image/image_errors.h"
#include "image/tile_walk.h"
#include "image_printers.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

// Exercises TBufferImage, a tiled image whose tiles are either unallocated, reading as a per-tile
// constant, or allocated through the test host's handles. A lock that crosses tiles allocates
// every tile it covers, copies them into a spanning buffer, copies back on unlock, and refuses
// every other lock while it is held. The tests follow memory accounting, constant reads, Compact
// and SetTileConstant freeing tiles, allocation failures that leave the image as it was, and the
// padding rules of Read and Write. kTile is the 128 x 128 tile size most tests use.
constexpr VPoint kTile{128, 128};
const IImageMode kGray(mode::Grayscale);
const IImageMode kRGB(mode::RGB);

class BufferImageTest : public ::testing::Test {
protected:
    hostapp::Document document = hostapp::MakeDocument(host::modeRGBColor, 16, 16);
    hostapp::Host host;
    // It is built from document and host, so it is declared after both: members are built in
    // declaration order.
    hostapp::ScopedHostServices services{document, host};
};

// Locking an unallocated tile without create throws XUnmapped carrying the tile's constant, and
// that value is returned. If the lock succeeds, the tile has pixels and the test fails.
TPixelValue CaughtUnmapped(IOfflineImage& image, const VRect& rect) {
    try {
        image.Lock(rect, false);
    } catch (const XUnmapped& unmapped) {
        return unmapped.Value();
    }
    ADD_FAILURE() << "the tile has pixels";
    return {};
}

// The pixel at `p` through a single-pixel read lock.
std::vector<uint8_t> PixelAt(IOfflineImage& image, VPoint p) {
    // The read lock ends when it goes out of scope, so the pixel's BytesPerPixel bytes are copied
    // out before returning.
    const TImageReadLock lock(image, XRect::FromSize(p, {1, 1}));
    const uint8_t* pixel = lock.Row(0).Pixel(0);
    return {pixel, pixel + image.BytesPerPixel()};
}

TEST_F(BufferImageTest, MemoryUsedCountsTablesTilesAndTheSpanningBuffer) {
    // 300 x 300 in 128 x 128 tiles makes 3 x 3 tiles. With none allocated, only what the image
    // holds without tiles is counted.
    TBufferImage image(kGray, VRect{0, 0, 300, 300}, kTile);
    EXPECT_EQ(image.MemoryUsed(), 113u);
    { TImageWriteLock(image, VRect{299, 299, 300, 300}); } // the 44 x 44 corner tile
    // Edge tiles are clipped to the image: 300 − 256 leaves the corner tile 44 x 44, at one byte
    // per pixel.
    EXPECT_EQ(image.MemoryUsed(), 113u + 44u * 44u);

    TBufferImage rgb(kRGB, VRect{0, 0, 300, 300}, kTile);
    EXPECT_EQ(rgb.MemoryUsed(), 68u + 7u * 9u);
    TImageWriteLock spanning(rgb, VRect{100, 100, 150, 150}); // 4 tiles
    // The spanning lock allocates all four tiles at 128 × 128 × 3 bytes each (written as 3 × 128 ×
    // 128 × 4) and adds a 50 × 50 × 3 buffer for the locked area.
    EXPECT_EQ(rgb.MemoryUsed(), 68u + 7u * 9u + 3u * 128u * 128u * 4u + 3u * 50u * 50u);
}

TEST_F(BufferImageTest, UnallocatedTilesReadAsTheirConstants) {
    const std::array<uint8_t, 3> initial{7, 8, 9};
    // Every tile starts unallocated, with constant {7, 8, 9}, one byte per channel.
    TBufferImage image(kRGB, VRect{0, 0, 200, 200}, kTile, initial);
    EXPECT_EQ(CaughtUnmapped(image, VRect{5, 5, 6, 6}), TPixelValue(initial));
    EXPECT_EQ(image.AllocatedTileCount(), 0u);
    // A create lock on an empty rectangle (top 5, bottom 5) is refused.
    EXPECT_THROW(image.Lock(VRect{5, 5, 5, 6}, true), XLock);

    // create allocates the tile, filled with its constants.
    {
        // Rows 130 to 199 and columns 0 to 127 lie in the second tile row, which is clipped to 72
        // rows. Row(69) is row 199, and its third byte still holds the constant 9.
        TImageWriteLock lock(image, VRect{130, 0, 200, 128});
        EXPECT_EQ(lock.Rect(), (VRect{130, 0, 200, 128}));
        EXPECT_EQ(lock.Row(69).Pixel(127)[2], 9);
        lock.Row(0).Pixel(0)[0] = 1;
    }
    EXPECT_TRUE(image.IsAllocated({130, 0}));
    // Only the written first byte changed; the rest of the newly allocated tile keeps the
    // constants.
    EXPECT_EQ(PixelAt(image, {130, 0}), (std::vector<uint8_t>{1, 8, 9}));
    EXPECT_EQ(PixelAt(image, {199, 127}), (std::vector<uint8_t>{7, 8, 9}));
    // Two constant bytes for a three-channel image are refused.
    EXPECT_THROW(TBufferImage(kRGB, VRect{0, 0, 8, 8}, kTile, std::array<uint8_t, 2>{1, 2}),
                 std::invalid_argument);
}

TEST_F(BufferImageTest, SpanningLockCopiesInAndBackAndExcludesOtherLocks) {
    TBufferImage image(kGray, VRect{0, 0, 300, 300}, kTile);
    {
        // Rows and columns 120 to 139 cross 128 in both directions, so four tiles are allocated
        // behind the spanning buffer.
        TImageWriteLock spanning(image, VRect{120, 120, 140, 140});
        // While the spanning lock is held, every other lock is refused, even one far from it.
        EXPECT_THROW(image.Lock(VRect{0, 0, 1, 1}, true), XLock);
        EXPECT_THROW(TImageWriteLock(image, VRect{200, 200, 210, 210}), XLock);
        EXPECT_EQ(image.AllocatedTileCount(), 4u);
        // Pixels are numbered 1 to 400 in row order through the spanning buffer.
        uint8_t value = 0;
        for (TPixelRow row : spanning.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                row.Pixel(x)[0] = ++value;
    }
    // Unlocked: every tile holds its part of what was written.
    const auto written = [](int32_t v, int32_t h) { return uint8_t((v - 120) * 20 + h - 120 + 1); };
    for (const VPoint p : {VPoint{120, 120}, VPoint{127, 128}, VPoint{128, 127}, VPoint{139, 139}})
        EXPECT_EQ(PixelAt(image, p)[0], written(p.v, p.h)) << ::testing::PrintToString(p);
    EXPECT_NO_THROW(TImageWriteLock(image, VRect{0, 0, 10, 10}));
}

TEST_F(BufferImageTest, SpanningReadOfMixedTilesUsesEachTilesConstant) {
    TBufferImage image(kGray, VRect{0, 0, 256, 256}, kTile);
    // The tile at row 0, column 128 gets the constant 50 without being allocated.
    image.SetTileConstant({0, 128}, std::array<uint8_t, 1>{50});
    {
        // Writing pixel (128, 0) allocates the tile below the first one, filled with its constant
        // 0 except for that byte.
        TImageWriteLock lock(image, VRect{128, 0, 129, 1});
        lock.Cursor()[0] = 99;
    }
    // The 2 x 2 read at (127, 127) touches four tiles of three kinds: unallocated with 0,
    // unallocated with 50, and allocated.
    const TImageReadLock lock(image, VRect{127, 127, 129, 129});
    EXPECT_FALSE(lock.IsUniform());
    EXPECT_EQ(lock.Row(0).Pixel(0)[0], 0);  // tile 0: constant 0
    EXPECT_EQ(lock.Row(0).Pixel(1)[0], 50); // tile 1: constant 50
    EXPECT_EQ(lock.Row(1).Pixel(0)[0], 0);  // tile 2: allocated
    EXPECT_EQ(image.AllocatedTileCount(), 1u) << "reading allocates nothing";

    // Tiles that are all unallocated with one constant make a uniform piece.
    TBufferImage plain(kGray, VRect{0, 0, 256, 256}, kTile, std::array<uint8_t, 1>{5});
    const TImageReadLock uniform(plain, VRect{100, 100, 200, 200});
    EXPECT_TRUE(uniform.IsUniform());
    EXPECT_EQ(uniform.Row(99).Pixel(99)[0], 5);
}

TEST_F(BufferImageTest, CompactFreesUniformTilesAndKeepsTheirValue) {
    TBufferImage image(kRGB, VRect{0, 0, 300, 300}, kTile);
    const TPixelValue colour(std::array<uint8_t, 3>{10, 20, 30});
    // Rows 0 to 127 across all 300 columns fill the three top tiles with one colour.
    ForEachTileWrite(image, VRect{0, 0, 128, 300}, [&](TImageWriteLock& lock) {
        lock.Cursor().Fill(lock.Rect().Size(), colour);
    });
    { TImageWriteLock(image, VRect{5, 140, 6, 141}).Cursor()[1] = 21; } // one odd pixel
    EXPECT_EQ(image.AllocatedTileCount(), 3u);
    {
        // The read lock on the top-right tile is held across Compact, so that tile stays
        // allocated.
        const TImageReadLock held(image, VRect{0, 256, 1, 257});
        image.Compact(VRect{0, 0, 300, 300});
    }
    // The first tile is freed, and its colour becomes its constant, as CaughtUnmapped then shows.
    EXPECT_FALSE(image.IsAllocated({0, 0}));
    EXPECT_TRUE(image.IsAllocated({0, 128})) << "not uniform";
    EXPECT_TRUE(image.IsAllocated({0, 256})) << "locked while compacting";
    EXPECT_EQ(CaughtUnmapped(image, VRect{0, 0, 10, 10}), colour);
    EXPECT_FALSE(image.IsUniform(VRect{0, 0, 300, 300}));
    // With the read lock gone, a second Compact frees that tile too.
    image.Compact(VRect{0, 256, 1, 257});
    // IsUniform goes by tile state: the middle tile is still allocated, so this range is not
    // uniform even though its columns 200–255 and the compacted tile all hold the same colour.
    EXPECT_FALSE(image.IsUniform(VRect{0, 200, 10, 300})) << "the middle tile has pixels";
    EXPECT_TRUE(image.IsUniform(VRect{0, 256, 128, 300}));
    EXPECT_FALSE(image.IsUniform(VRect{100, 0, 200, 100})) << "(10, 20, 30) above, 0 below";
    // Rows 128 to 299 are all unallocated tiles with constant 0.
    EXPECT_TRUE(image.IsUniform(VRect{128, 0, 300, 300}));
}

TEST_F(BufferImageTest, SetTileConstantFreesTheTile) {
    TBufferImage image(kGray, VRect{0, 0, 200, 200}, kTile);
    { TImageWriteLock(image, VRect{0, 0, 1, 1}).Cursor()[0] = 4; }
    // The tile at (0, 0) now owns one host handle.
    const int handles = host.LiveHandles();
    // Any point inside a tile names that tile. Setting its constant frees the tile and its handle.
    image.SetTileConstant({10, 10}, std::array<uint8_t, 1>{77});
    EXPECT_EQ(host.LiveHandles(), handles - 1);
    EXPECT_EQ(CaughtUnmapped(image, VRect{0, 0, 10, 10})[0], 77);
    image.SetTileConstant({10, 10}); // without bytes the constant stays
    EXPECT_EQ(image.TileConstant({10, 10})[0], 77);

    const TImageWriteLock lock(image, VRect{0, 0, 1, 1});
    // A write-locked tile's constant cannot change. A point outside the image and an unlock of a
    // rectangle never locked are also refused with XLock.
    EXPECT_THROW(image.SetTileConstant({5, 5}, std::array<uint8_t, 1>{1}), XLock);
    EXPECT_THROW(image.SetTileConstant({500, 5}), XLock);
    EXPECT_THROW(image.Unlock(VRect{150, 150, 151, 151}), XLock); // never locked
}

// A releaser standing in for the undo history: gives back what it is asked for once.
class TOneShotReleaser : public TMemoryReleaser {
public:
    // Returns 0 until the first forced call, reports freed memory on that call, and returns 0
    // again afterwards. The test relies on construction alone making it reachable by the image's
    // allocation, as releaser.used shows.
    uint32_t Release(bool force) override {
        if (!force || used)
            return 0;
        used = true;
        return 0x10000000;
    }
    bool used = false;
};

TEST_F(BufferImageTest, FailedAllocationLeavesTheImageUnchanged) {
    TBufferImage image(kGray, VRect{0, 0, 300, 300}, kTile);
    { TImageWriteLock(image, VRect{0, 0, 1, 1}).Cursor()[0] = 3; }
    const size_t memory = image.MemoryUsed();
    // Memory and live handles are recorded before the failure, to show that the failed lock gives
    // back what it allocated.
    const int handles = host.LiveHandles();

    // A spanning lock over four tiles needs three new ones; the second of them fails.
    host.faults.handles = {.at = host.HandleAllocations() + 2, .count = -1};
    EXPECT_THROW(TImageWriteLock(image, VRect{100, 100, 150, 150}), std::bad_alloc);
    // The first new tile, allocated before the failure, is freed again, so memory, tile count and
    // handles all match what was recorded.
    EXPECT_EQ(image.MemoryUsed(), memory);
    EXPECT_EQ(image.AllocatedTileCount(), 1u);
    EXPECT_EQ(host.LiveHandles(), handles);
    // With the fault still set, a create lock on an unallocated tile fails to allocate as well.
    EXPECT_THROW(image.Lock(VRect{200, 200, 201, 201}, true), std::bad_alloc);
    EXPECT_EQ(image.AllocatedTileCount(), 1u);
    EXPECT_NO_THROW(TImageReadLock(image, VRect{100, 100, 150, 150})) << "not left locked";

    // When the releasers free enough the allocation is retried and succeeds.
    host.faults.handles = {.at = host.HandleAllocations() + 1, .count = 1};
    TOneShotReleaser releaser;
    EXPECT_NO_THROW(TImageWriteLock(image, VRect{200, 200, 201, 201}));
    EXPECT_TRUE(releaser.used);
    EXPECT_EQ(image.AllocatedTileCount(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Padded Read and Write, on a 1-byte 4 x 4 image in 2 x 2 tiles holding 10 × row + column.

class PaddedTransferTest : public BufferImageTest {
protected:
    // Pixel (r, c) holds 10r + c, so index i is row i / 4 and column i % 4: (2, 3) holds 23. With
    // 2 x 2 tiles, most reads cross tiles.
    PaddedTransferTest() {
        std::vector<uint8_t> pixels(16);
        for (int32_t i = 0; i < 16; ++i)
            pixels[size_t(i)] = uint8_t(10 * (i / 4) + i % 4);
        image.Write(VRect{0, 0, 4, 4}, TPixelCursor{pixels.data(), 1, 4}, pad::Strict);
    }
    // Reads `rect` into a buffer first filled with 0xEE.
    std::vector<uint8_t> Read(const XRect& rect, int16_t padding) {
        // 0xEE marks bytes the read left untouched, which pad::Skip makes visible.
        std::vector<uint8_t> out(size_t(rect.PixelCount()), 0xEE);
        image.Read(rect, TPixelCursor{out.data(), 1, rect.Width()}, padding);
        return out;
    }
    TBufferImage image{kGray, VRect{0, 0, 4, 4}, VPoint{2, 2}};
};

TEST_F(PaddedTransferTest, ReadInsideIsExactForEveryRule) {
    // An integer padding such as 0 is a fill value; inside the image it, like every other rule,
    // plays no part.
    for (const int16_t padding : {pad::Strict, pad::Skip, pad::Replicate, int16_t(0)})
        EXPECT_EQ(Read(XRect(1, 1, 3, 4), padding), (std::vector<uint8_t>{11, 12, 13, 21, 22, 23}));
}

TEST_F(PaddedTransferTest, ReadPartlyOutside) {
    // XRect takes top, left, bottom, right: rows −1 to 1 and columns 2 to 5.
    const XRect rect(-1, 2, 2, 6); // one row above, two columns right
    EXPECT_THROW(Read(rect, pad::Strict), XPadding);
    EXPECT_EQ(Read(rect, pad::Skip), (std::vector<uint8_t>{0xEE, 0xEE, 0xEE, 0xEE, //
                                                           2, 3, 0xEE, 0xEE,       //
                                                           12, 13, 0xEE, 0xEE}));
    // A number given as the padding fills every outside byte with that number.
    EXPECT_EQ(Read(rect, 128), (std::vector<uint8_t>{128, 128, 128, 128, //
                                                     2, 3, 128, 128,     //
                                                     12, 13, 128, 128}));
    // Edges extend outward; the corner takes the corner pixel.
    EXPECT_EQ(Read(rect, pad::Replicate), (std::vector<uint8_t>{2, 3, 3, 3, //
                                                                2, 3, 3, 3, //
                                                                12, 13, 13, 13}));
}

TEST_F(PaddedTransferTest, ReadWhollyOutside) {
    // Rows 6 and 7, columns 1 and 2: entirely below the four-row image.
    const XRect below(6, 1, 8, 3);
    EXPECT_THROW(Read(below, pad::Strict), XPadding);
    EXPECT_EQ(Read(below, pad::Skip), std::vector<uint8_t>(4, 0xEE));
    EXPECT_EQ(Read(below, 128), std::vector<uint8_t>(4, 128));
    // The nearest row is the last one.
    EXPECT_EQ(Read(below, pad::Replicate), (std::vector<uint8_t>{31, 32, 31, 32}));
    // Beyond a corner: the corner pixel everywhere.
    EXPECT_EQ(Read(XRect(-5, 7, -3, 9), pad::Replicate), std::vector<uint8_t>(4, 3));
    // Columns −9 and −8 clamp to column 0 while rows 1 and 2 stay, giving 10, 10, 20, 20.
    EXPECT_EQ(Read(XRect(1, -9, 3, -7), pad::Replicate), (std::vector<uint8_t>{10, 10, 20, 20}));
}

TEST_F(PaddedTransferTest, WriteClipsOrRefuses) {
    const std::vector<uint8_t> source(9, 200);
    // A 3 x 3 source, all 200, with a stride of 3.
    const TPixelCursor from{const_cast<uint8_t*>(source.data()), 1, 3};
    // Strict and sticking out by one pixel: nothing is written.
    EXPECT_THROW(image.Write(VRect{2, 2, 5, 5}, from, pad::Strict), XPadding);
    // Index 15 is pixel (3, 3), which still holds 33.
    EXPECT_EQ(Read(XRect(0, 0, 4, 4), pad::Strict)[15], 33);
    // Otherwise the part inside is written and the rest dropped.
    image.Write(VRect{2, 2, 5, 5}, from, pad::Skip);
    EXPECT_EQ(Read(XRect(1, 1, 4, 4), pad::Strict),
              (std::vector<uint8_t>{11, 12, 13, 21, 200, 200, 31, 200, 200}));
    // 256 is beyond the byte range of a fill value and is refused.
    EXPECT_THROW(image.Write(VRect{0, 0, 1, 1}, from, int16_t(256)), std::invalid_argument);
}

} // namespace
