/*
 * Implements the rectangle work of the pixel cursors (copy, fill and uniformity test). Each one
 * walks down by the cursor's row step and handles a row as one run of width × bytes-per-pixel
 * bytes, so any gap between rows is left untouched. Apart from the uniformity test's first-pixel
 * read, a size with no rows or no columns does nothing.
 */
#include "image/pixel_cursor.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

void TPixelCursor::CopyFrom(const TConstPixelCursor& source, VPoint size) const {
    if (source.bytesPerPixel != bytesPerPixel)
        throw std::invalid_argument("pixel copy between different pixel sizes");
    if (size.v <= 0 || size.h <= 0)
        return;
    const size_t rowLength = size_t(size.h) * size_t(bytesPerPixel);
    const uint8_t* from = source.pixel;
    uint8_t* to = pixel;
    // memmove keeps each row's copy correct when source and destination memory overlap.
    for (int32_t row = 0; row < size.v; ++row, from += source.rowBytes, to += rowBytes)
        std::memmove(to, from, rowLength);
}

void TPixelCursor::Fill(VPoint size, uint8_t byte) const {
    if (size.v <= 0 || size.h <= 0)
        return;
    const size_t rowLength = size_t(size.h) * size_t(bytesPerPixel);
    uint8_t* to = pixel;
    for (int32_t row = 0; row < size.v; ++row, to += rowBytes)
        std::memset(to, byte, rowLength);
}

void TPixelCursor::Fill(VPoint size, const TPixelValue& value) const {
    if (size.v <= 0 || size.h <= 0)
        return;
    const auto channels = size_t(bytesPerPixel);
    // When all channels of the value are equal, for example 7, 7, 7 for three channels, the byte
    // fill does the same work with one memset per row.
    if (std::equal(value.bytes.begin() + 1, value.bytes.begin() + ptrdiff_t(channels),
                   value.bytes.begin())) {
        Fill(size, value.bytes[0]);
        return;
    }
    // The first row pixel by pixel, every other row copied from it.
    uint8_t* first = pixel;
    for (int32_t x = 0; x < size.h; ++x)
        std::memcpy(first + size_t(x) * channels, value.bytes.data(), channels);
    const size_t rowLength = size_t(size.h) * channels;
    // Rows after the first are copied from it with memmove, which also holds when rowBytes is 0
    // and every row is the same memory.
    uint8_t* to = pixel + rowBytes;
    for (int32_t row = 1; row < size.v; ++row, to += rowBytes)
        std::memmove(to, first, rowLength);
}

bool TConstPixelCursor::IsUniform(VPoint size, TPixelValue& value) const {
    const auto channels = size_t(bytesPerPixel);
    // The value is taken from the first pixel before the size check, so an empty size still counts
    // as uniform and reports those bytes.
    value = TPixelValue(std::span<const uint8_t>(pixel, channels));
    if (size.v <= 0 || size.h <= 0)
        return true;
    // Every row is compared with a row of the first pixel repeated.
    const size_t rowLength = size_t(size.h) * channels;
    std::vector<uint8_t> pattern(rowLength);
    for (size_t x = 0; x < rowLength; x += channels)
        std::memcpy(pattern.data() + x, value.bytes.data(), channels);
    const uint8_t* row = pixel;
    for (int32_t y = 0; y < size.v; ++y, row += rowBytes)
        if (std::memcmp(row, pattern.data(), rowLength) != 0)
            return false;
    return true;
}
