#pragma once
// TPixelBuffer: a block of interleaved pixels covering one rectangle.
//
// Width × height × bytes-per-pixel bytes, rows without gaps (row bytes = width × bytes per
// pixel), owned by the buffer. The pixels start uninitialised. A failed allocation asks the
// memory releasers first, then throws std::bad_alloc; so does a rectangle whose row or whole
// size does not fit the address space.
//
// Movable, not copyable. Host thread only.

#include "image/pixel_cursor.h"
#include "image/xrect.h"

#include <cstddef>
#include <memory>

class TPixelBuffer {
public:
    TPixelBuffer(const VRect& rect, int32_t bytesPerPixel);
    TPixelBuffer(TPixelBuffer&&) noexcept = default;
    TPixelBuffer& operator=(TPixelBuffer&&) noexcept = default;

    const XRect& Rect() const { return rect_; }
    // A cursor at the first pixel (the rectangle's top-left).
    const TPixelCursor& Cursor() const { return cursor_; }
    // A cursor at document point `p`, which should lie inside Rect().
    TPixelCursor CursorAt(VPoint p) const { return cursor_.At(p.v - rect_.top, p.h - rect_.left); }
    int32_t BytesPerPixel() const { return cursor_.bytesPerPixel; }
    int32_t RowBytes() const { return cursor_.rowBytes; }
    uint8_t* Data() const { return data_.get(); }
    size_t ByteCount() const { return bytes_; }

private:
    XRect rect_;
    size_t bytes_ = 0;
    std::unique_ptr<uint8_t[]> data_;
    TPixelCursor cursor_;
};
