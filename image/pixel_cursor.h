#pragma once
// TPixelCursor and TPixelRow: walking interleaved 8-bit pixels.
//
// A cursor is a pointer to one pixel plus the pixel step (bytes per pixel, which is also the
// number of channels) and the row step in bytes; TConstPixelCursor is the same for reading
// only (what read locks give), and every TPixelCursor converts to one. It moves like a pen over the
// pixels and does the rectangle work the images need: copy, fill, uniformity test. A row step of 0
// makes every row read the same memory (how read locks present a uniform tile).
//
// TPixelRow is one row of a locked piece for inner loops: `width` pixels from `data`, the first
// at document `position`; TConstPixelRow reads only.
//
// Neither owns anything; both are valid while the lock or buffer they came from is. Host
// thread only, like the images.

#include "base/vrect.h"
#include "image/pixel_value.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

// A cursor that only reads: what read locks hand out.
struct TConstPixelCursor {
    const uint8_t* pixel = nullptr;
    int32_t bytesPerPixel = 0;
    int32_t rowBytes = 0;

    const uint8_t* Channel(int32_t c) const { return pixel + c; }
    const uint8_t& operator[](int32_t c) const { return pixel[c]; }

    void Right() { pixel += bytesPerPixel; }
    void Left() { pixel -= bytesPerPixel; }
    void Move(int32_t v, int32_t h) {
        pixel += ptrdiff_t(v) * rowBytes + ptrdiff_t(h) * bytesPerPixel;
    }
    void Back(int32_t v, int32_t h) { Move(-v, -h); }
    TConstPixelCursor At(int32_t v, int32_t h) const {
        TConstPixelCursor moved = *this;
        moved.Move(v, h);
        return moved;
    }

    // True when every pixel of `size` has the bytes of the first; they are stored in `value`.
    bool IsUniform(VPoint size, TPixelValue& value) const;
};

struct TPixelCursor {
    uint8_t* pixel = nullptr;
    int32_t bytesPerPixel = 0;
    int32_t rowBytes = 0;

    uint8_t* Channel(int32_t c) const { return pixel + c; }
    uint8_t& operator[](int32_t c) const { return pixel[c]; }

    void Right() { pixel += bytesPerPixel; }
    void Left() { pixel -= bytesPerPixel; }
    // Moves by v rows and h pixels; Back undoes it.
    void Move(int32_t v, int32_t h) {
        pixel += ptrdiff_t(v) * rowBytes + ptrdiff_t(h) * bytesPerPixel;
    }
    void Back(int32_t v, int32_t h) { Move(-v, -h); }
    // A copy moved by (v, h).
    TPixelCursor At(int32_t v, int32_t h) const {
        TPixelCursor moved = *this;
        moved.Move(v, h);
        return moved;
    }

    // The same pixel, read only.
    operator TConstPixelCursor() const { return {pixel, bytesPerPixel, rowBytes}; }

    // Copies `size` (v rows, h pixels) from `source`, which has the same bytes per pixel
    // (std::invalid_argument otherwise). Overlapping memory is allowed.
    void CopyFrom(const TConstPixelCursor& source, VPoint size) const;
    // Sets every pixel of `size` to `value` (one byte per channel; bytesPerPixel of them).
    void Fill(VPoint size, const TPixelValue& value) const;
    void Fill(VPoint size, uint8_t byte) const;
    // True when every pixel of `size` has the bytes of the first; they are stored in `value`.
    bool IsUniform(VPoint size, TPixelValue& value) const {
        return TConstPixelCursor(*this).IsUniform(size, value);
    }
};

template <class Byte> struct TPixelRowT {
    Byte* data = nullptr;
    int32_t width = 0;
    int32_t bytesPerPixel = 0;
    VPoint position; // document position of pixel 0

    // Pixel x (0 .. width − 1) of the row; its channels follow.
    Byte* Pixel(int32_t x) const { return data + ptrdiff_t(x) * bytesPerPixel; }
    std::span<Byte> Bytes() const { return {data, size_t(width) * size_t(bytesPerPixel)}; }
};

using TPixelRow = TPixelRowT<uint8_t>;
using TConstPixelRow = TPixelRowT<const uint8_t>;
