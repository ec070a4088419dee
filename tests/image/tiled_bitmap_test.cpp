// One-bit tiled bitmaps: the tile grid, locks, unmapped tiles, freeing uniform tiles, memory.

#include "image/bitmap_lock.h"
#include "image/image_errors.h"
#include "image/tile_walk.h"
#include "image/tiled_bitmap.h"
#include "image_printers.h"

#include <gtest/gtest.h>

namespace {

constexpr VPoint kTile{128, 128};

uint32_t FillWordOf(ITiledBitmap& bitmap, const VRect& rect) {
    try {
        bitmap.Lock(rect, false);
    } catch (const XUnmapped& unmapped) {
        return unmapped.FillWord();
    }
    ADD_FAILURE() << "the tile is mapped";
    return 0xDEAD;
}

TEST(TBitCursor, BitOrderIsMostSignificantFirstWithinEachByte) {
    const uint32_t expected[] = {0x80, 0x40, 0x01, 0x8000, 0x100, 0x800000, 0x80000000, 0x1000000};
    const int32_t bitsTested[] = {0, 1, 7, 8, 15, 16, 24, 31};
    for (size_t i = 0; i < std::size(bitsTested); ++i)
        EXPECT_EQ(TBitCursor::Mask(bitsTested[i]), expected[i]) << bitsTested[i];

    // Pixels 0, 9 and 33 of a two-word row, as a packed one-bit image in memory.
    uint32_t row[2] = {0, 0};
    TBitCursor cursor{row, 0, 2};
    cursor.Set();
    cursor.Move(0, 9);
    cursor.Set();
    cursor.Move(0, 24);
    EXPECT_EQ(cursor.word, row + 1);
    EXPECT_EQ(cursor.bit, 1);
    cursor.Set();
    const auto* bytes = reinterpret_cast<const uint8_t*>(row);
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(bytes[1], 0x40);
    EXPECT_EQ(bytes[4], 0x40);
    cursor.Move(0, -33);
    EXPECT_EQ(cursor.word, row);
    EXPECT_EQ(cursor.bit, 0);
    EXPECT_TRUE(cursor.Get());
}

TEST(ITiledBitmap, MemoryUsedCountsTablesAndAllocatedTiles) {
    ITiledBitmap one(VRect{0, 0, 1, 1}, kTile, false);
    EXPECT_EQ(one.MemoryUsed(), 61u);

    // 300 x 300 in 128-pixel tiles: 9 tiles; the corner tile is 44 x 44 after clipping.
    ITiledBitmap bitmap(VRect{0, 0, 300, 300}, kTile, false);
    EXPECT_EQ(bitmap.MemoryUsed(), 56u + 45u);
    {
        TBitmapWriteLock a(bitmap, VRect{0, 0, 1, 1});
        a.Cursor().Set();
        TBitmapWriteLock b(bitmap, VRect{299, 299, 300, 300});
        b.Cursor().Set();
    }
    EXPECT_EQ(bitmap.MemoryUsed(), 56u + 45u + (128 * 128 / 8 + 24) + (44 * 44 / 8 + 24));
}

TEST(ITiledBitmap, LocksRefuseEmptyAndSpanningRectangles) {
    ITiledBitmap bitmap(VRect{10, 10, 300, 300}, kTile, false);
    EXPECT_THROW(bitmap.Lock(VRect{20, 20, 20, 30}, true), XLock);   // no height
    EXPECT_THROW(bitmap.Lock(VRect{20, 20, 30, 20}, true), XLock);   // right equal to left
    EXPECT_THROW(bitmap.Lock(VRect{0, 0, 5, 5}, true), XLock);       // empty after clipping
    EXPECT_THROW(bitmap.Lock(VRect{20, 120, 30, 130}, true), XLock); // across a tile edge
    // ... also when both tiles have pixels.
    { TBitmapWriteLock(bitmap, VRect{20, 120, 21, 121}).Cursor().Set(); }
    { TBitmapWriteLock(bitmap, VRect{20, 128, 21, 129}).Cursor().Set(); }
    EXPECT_THROW(bitmap.Lock(VRect{20, 120, 30, 130}, false), XLock);
    EXPECT_EQ(bitmap.AllocatedTileCount(), 2u);
    // A rectangle that sticks out of the bounds is clipped to them.
    const TBitmapWriteLock clipped(bitmap, VRect{0, 0, 40, 40});
    EXPECT_EQ(clipped.Rect(), (VRect{10, 10, 40, 40}));
    EXPECT_THROW(bitmap.Unlock(VPoint{0, 0}), XLock);
}

TEST(ITiledBitmap, UnmappedTilesCarryTheirFillWord) {
    ITiledBitmap set(VRect{0, 0, 200, 200}, kTile, true);
    EXPECT_EQ(FillWordOf(set, VRect{0, 0, 10, 10}), 0xFFFFFFFFu);
    ITiledBitmap clear(VRect{0, 0, 200, 200}, kTile, false);
    EXPECT_EQ(FillWordOf(clear, VRect{150, 150, 160, 160}), 0u);

    // Creating a tile fills it with its fill bit.
    TBitmapWriteLock lock(set, VRect{130, 0, 140, 10});
    EXPECT_TRUE(lock.Cursor().Get());
    EXPECT_TRUE(lock.Row(9).Get(9));
}

TEST(ITiledBitmap, UnlockFreesTilesThatBecameUniform) {
    ITiledBitmap bitmap(VRect{0, 0, 200, 200}, kTile, false);
    const VRect tile{0, 128, 128, 200}; // a 72-wide clipped tile
    ForEachTileWrite(bitmap, tile, [](TBitmapWriteLock& lock) {
        for (TBitRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                row.Set(x);
    });
    EXPECT_FALSE(bitmap.IsAllocated({0, 128}));
    EXPECT_TRUE(bitmap.FillBit({0, 128}));
    EXPECT_EQ(FillWordOf(bitmap, tile), 0xFFFFFFFFu);

    // One pixel different keeps the tile.
    { TBitmapWriteLock(bitmap, VRect{5, 130, 6, 131}).Cursor().Clear(); }
    EXPECT_TRUE(bitmap.IsAllocated({0, 128}));
    { TBitmapWriteLock(bitmap, VRect{5, 130, 6, 131}).Cursor().Set(); }
    EXPECT_FALSE(bitmap.IsAllocated({0, 128}));
}

TEST(ITiledBitmap, PaddingBitsDoNotMakeATileMixed) {
    // A 33-pixel-wide tile: each row has two words, 31 bits of the second are padding.
    ITiledBitmap bitmap(VRect{0, 0, 4, 33}, VPoint{4, 64}, false);
    {
        TBitmapWriteLock lock(bitmap, VRect{0, 0, 4, 33});
        for (TBitRow row : lock.Rows()) {
            row.words[0] = 0xFFFFFFFF;
            row.words[1] = 0x00A5005A | TBitCursor::Mask(0); // garbage beyond pixel 32
        }
        bitmap.Lock(VRect{0, 0, 1, 1}, false); // a second lock keeps the tile...
        lock.Unlock();
        EXPECT_TRUE(bitmap.IsAllocated({0, 0})) << "...until the last lock ends";
        bitmap.Unlock({0, 0});
    }
    EXPECT_FALSE(bitmap.IsAllocated({0, 0}));
    EXPECT_TRUE(bitmap.FillBit({0, 0}));

    // Pixel 32 itself is not padding.
    { TBitmapWriteLock(bitmap, VRect{2, 32, 3, 33}).Cursor().Clear(); }
    EXPECT_TRUE(bitmap.IsAllocated({0, 0}));
}

TEST(ITiledBitmap, PartialFirstTileIsIndexedOnTheDocumentGrid) {
    // Bounds from (100, 300): the first tile is rows 100..127, columns 300..383.
    ITiledBitmap bitmap(VRect{100, 300, 400, 600}, kTile, false);
    EXPECT_EQ(bitmap.Grid().FirstTileIndex(), 0 * 3 + 2);
    { TBitmapWriteLock(bitmap, VRect{127, 383, 128, 384}).Cursor().Set(); }
    { TBitmapWriteLock(bitmap, VRect{128, 384, 129, 385}).Cursor().Set(); }
    EXPECT_EQ(bitmap.Grid().TileRectAt({127, 383}), (VRect{100, 300, 128, 384}));
    EXPECT_TRUE(bitmap.IsAllocated({100, 300}));
    EXPECT_TRUE(bitmap.IsAllocated({200, 500}));
    EXPECT_FALSE(bitmap.IsAllocated({100, 500}));
    EXPECT_EQ(bitmap.AllocatedTileCount(), 2u);

    // A cursor into the partial tile starts at the right word and bit: pixel 383 is column 83
    // of the tile (word 2, bit 19).
    const TBitmapReadLock lock(bitmap, VRect{127, 383, 128, 384});
    EXPECT_EQ(lock.Cursor().bit, 19);
    EXPECT_TRUE(lock.Cursor().Get());
}

TEST(TBitmapReadLock, UniformPiecesReadAsTheirValue) {
    ITiledBitmap bitmap(VRect{0, 0, 64, 64}, VPoint{64, 64}, true);
    const TBitmapReadLock lock(bitmap, VRect{3, 3, 20, 50});
    EXPECT_TRUE(lock.IsUniform());
    EXPECT_TRUE(lock.UniformValue());
    for (TConstBitRow row : lock.Rows())
        for (int32_t x = 0; x < row.width; ++x)
            ASSERT_TRUE(row.Get(x));
    EXPECT_EQ(bitmap.AllocatedTileCount(), 0u) << "reading allocates nothing";
}

} // namespace

namespace {

TEST(ForEachTile, RegionWalksVisitTheRegionInsideTheBounds) {
    ITiledBitmap bitmap(VRect{0, 0, 100, 100}, VPoint{32, 32}, false);
    VRegion region(VRect{10, 10, 20, 40}); // across two tiles
    region.Union(VRect{90, 90, 130, 130}); // partly outside the bounds
    ForEachTileWrite(bitmap, region, [&](TBitmapWriteLock& lock) {
        for (TBitRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                if (region.Contains({row.position.v, row.position.h + x}))
                    row.Set(x);
    });
    int64_t set = 0;
    int pieces = 0;
    ForEachTileRead(bitmap, VRect{0, 0, 100, 100}, [&](const TBitmapReadLock& lock) {
        ++pieces;
        for (TConstBitRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                set += row.Get(x);
    });
    EXPECT_EQ(pieces, 16);
    EXPECT_EQ(set, 10 * 30 + 10 * 10);
    // Six tiles were written; the 4 x 4 corner tile came out all set and was freed.
    EXPECT_EQ(bitmap.AllocatedTileCount(), 5u);
    EXPECT_TRUE(bitmap.FillBit({99, 99}));
}

} // namespace
