/*
 * Builds a pixel buffer for one rectangle: an empty rectangle is collapsed to zero size, row and
 * total sizes are computed in 64 bits and checked, and the memory comes through the memory
 * releaser.
 */
#include "image/pixel_buffer.h"

#include "base/memory_releaser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

TPixelBuffer::TPixelBuffer(const VRect& rect, int32_t bytesPerPixel) : rect_(rect) {
    // An empty rectangle becomes a zero-size one at its top-left, so the width and height below
    // are 0 and never negative.
    if (rect_.IsEmpty())
        rect_ = XRect(rect.top, rect.left, rect.top, rect.left);
    const uint64_t rowBytes = uint64_t(std::max(0, rect_.Width())) * uint64_t(bytesPerPixel);
    const uint64_t bytes = rowBytes * uint64_t(std::max(0, rect_.Height()));
    // Row bytes must fit int32 because the cursor stores its row step as int32_t.
    if (rowBytes > uint64_t(std::numeric_limits<int32_t>::max()) ||
        bytes > uint64_t(std::numeric_limits<ptrdiff_t>::max()))
        throw std::bad_alloc();
    bytes_ = size_t(bytes);
    // The lambda reads bytes_, so bytes_ must be set before this call.
    data_ = AllocateWithRelease(
        bytes_, [this] { return std::make_unique_for_overwrite<uint8_t[]>(bytes_ ? bytes_ : 1); });
    cursor_ = TPixelCursor{data_.get(), bytesPerPixel, int32_t(rowBytes)};
}
