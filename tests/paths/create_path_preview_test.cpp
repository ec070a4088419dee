/*
 * Builds the preview bitmap for each of five choke stops and nine tolerance stops. Checks that
 * each is a well-formed one-byte-per-pixel BMP whose header agrees with its size, and that all 45
 * differ. Also checks that the last tolerance stop cuts the knot pixels to under half those at the
 * first, and that a choke stop out of range throws.
 */
#include "paths/create_path_preview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Reads a little-endian 32-bit field, the byte order of BMP headers.
uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// Pixels of the knot colour (the last palette entry).
size_t KnotPixels(const std::vector<uint8_t>& bitmap) {
    const uint32_t offset = Read32(bitmap, 10);
    // Offset 46 holds the number of palette colours, so that number minus one is the index of the
    // last entry.
    const uint8_t knot = uint8_t(Read32(bitmap, 46) - 1);
    size_t count = 0;
    for (size_t i = offset; i < bitmap.size(); ++i)
        count += bitmap[i] == knot;
    return count;
}

} // namespace

TEST(CreatePathPreview, FortyFiveDistinctBitmapsWhereToleranceThinsTheKnots) {
    std::set<std::vector<uint8_t>> seen;
    for (int choke = 0; choke < 5; ++choke) {
        size_t firstKnots = 0, lastKnots = 0;
        for (int tolerance = 0; tolerance < 9; ++tolerance) {
            const std::vector<uint8_t> bitmap = CreatePathPreviewBitmap(choke, tolerance);
            ASSERT_GE(bitmap.size(), 54u);
            EXPECT_EQ(std::memcmp(bitmap.data(), "BM", 2), 0);
            EXPECT_EQ(Read32(bitmap, 2), bitmap.size());
            EXPECT_EQ(Read32(bitmap, 18), uint32_t(kPreviewWidth));
            EXPECT_EQ(Read32(bitmap, 22), uint32_t(kPreviewHeight));
            EXPECT_EQ(Read32(bitmap, 10) + uint32_t(kPreviewWidth * kPreviewHeight), bitmap.size());
            (tolerance == 0 ? firstKnots : lastKnots) = KnotPixels(bitmap);
            seen.insert(bitmap);
        }
        EXPECT_GT(firstKnots, 2 * lastKnots) << choke;
    }
    EXPECT_EQ(seen.size(), 45u);
    EXPECT_THROW(CreatePathPreviewBitmap(5, 0), std::out_of_range);
}
