// Image modes, pixel cursors and pixel buffers.

#include "image/image_mode.h"
#include "image/pixel_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(IImageMode, BytesPerPixelTable) {
    // The table is indexed by the mode number, 0 to 14.
    const int32_t expected[15] = {1, 1, 1, 3, 4, 3, 3, 1, 1, 3, 2, 6, 4, 4, 4};
    for (int32_t m = 0; m < 15; ++m)
        EXPECT_EQ(IImageMode(m).BytesPerPixel(), expected[m]) << m;
    EXPECT_THROW(IImageMode(15), std::invalid_argument);
    EXPECT_THROW(IImageMode(-1), std::invalid_argument);
    // IsKnown answers without throwing where the constructor would throw.
    EXPECT_FALSE(IImageMode::IsKnown(15));

    const IImageMode withMask = IImageMode(mode::CMYK).WithExtraPlane();
    EXPECT_EQ(withMask.Mode(), mode::CMYK);
    // The extra plane adds one byte per pixel while the mode stays CMYK.
    EXPECT_EQ(withMask.BytesPerPixel(), 5);
    EXPECT_TRUE(IImageMode::IsSupported(mode::Duotone));
    EXPECT_FALSE(IImageMode::IsSupported(mode::Indexed));
}

TEST(TPixelCursor, CopyFillAndUniformityOverRectangles) {
    // A 4 x 3 RGB buffer and a 2 x 2 window into it.
    TPixelBuffer buffer(VRect{10, 20, 13, 24}, 3);
    // Rows 10..13 and columns 20..24 give 3 × 4 pixels: 4 × 3 bytes = 12 per row, 12 × 3 rows =
    // 36.
    EXPECT_EQ(buffer.RowBytes(), 12);
    EXPECT_EQ(buffer.ByteCount(), 36u);
    const TPixelValue grey(std::array<uint8_t, 3>{9, 9, 9});
    const TPixelValue red(std::array<uint8_t, 3>{200, 0, 1});
    buffer.Cursor().Fill({3, 4}, grey);
    // CursorAt takes document coordinates, so the red window covers rows 11..12 and columns
    // 21..22.
    buffer.CursorAt({11, 21}).Fill({2, 2}, red);

    TPixelValue value;
    EXPECT_FALSE(buffer.Cursor().IsUniform({3, 4}, value));
    EXPECT_TRUE(buffer.CursorAt({11, 21}).IsUniform({2, 2}, value));
    EXPECT_EQ(value, red);
    // Row 10 lies above the red window, so it is all grey.
    EXPECT_TRUE(buffer.Cursor().IsUniform({1, 4}, value));
    EXPECT_EQ(value, grey);

    // Copy the red window into a tightly packed 2 x 2 block, then check the cursor's steps.
    std::vector<uint8_t> block(12);
    // Starts at block, with 3 bytes per pixel and 6 bytes per row: two pixels per row and nothing
    // between.
    const TPixelCursor to{block.data(), 3, 6};
    to.CopyFrom(buffer.CursorAt({11, 21}), {2, 2});
    EXPECT_EQ(block, (std::vector<uint8_t>{200, 0, 1, 200, 0, 1, 200, 0, 1, 200, 0, 1}));
    TPixelCursor walk = buffer.Cursor();
    walk.Move(1, 1);
    EXPECT_EQ(walk[0], 200);
    walk.Right();
    walk.Right();
    EXPECT_EQ(walk[0], 9);
    // From (11, 21), two steps right reach column 23, and Back(1, 3) returns to (10, 20), the
    // buffer's start.
    walk.Back(1, 3);
    EXPECT_EQ(walk.pixel, buffer.Data());
    // A cursor stepping 1 byte per pixel cannot copy 3-byte pixels, so CopyFrom throws.
    EXPECT_THROW(to.CopyFrom(TPixelCursor{block.data(), 1, 2}, {1, 1}), std::invalid_argument);
}

} // namespace
