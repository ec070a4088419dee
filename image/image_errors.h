#pragma once
// The exceptions of the image storage layer.
//
// XLock ("Lock exception"): a lock that cannot be granted: an empty rectangle, a bitmap lock
//   spanning tiles, any lock of a buffer image while its spanning lock is active, a second lock
//   of a channel image, an unlock of something not locked.
// XUnmapped (an XLock): a read-only lock of a tile that holds no pixels because all of them
//   are equal. It carries that value: for a one-bit bitmap the fill word (0xFFFFFFFF when the
//   tile is set, 0 when clear), for a buffer image the tile's constant, one byte per channel.
//   Readers catch it and use the value for the whole tile.
// XPadding ("Padding exception"): a strict padded transfer of a rectangle that leaves the
//   image.

#include "image/pixel_value.h"

#include <cstdint>
#include <span>
#include <stdexcept>

class XLock : public std::runtime_error {
public:
    XLock() : std::runtime_error("Lock exception") {}
};

class XUnmapped : public XLock {
public:
    // A bitmap tile: the fill word (0xFFFFFFFF or 0).
    explicit XUnmapped(uint32_t fillWord)
        : value_(TPixelValue::Repeat(uint8_t(fillWord), 4)), fillWord_(fillWord) {}
    // A buffer image tile: its constant bytes, one per channel.
    explicit XUnmapped(const TPixelValue& value) : value_(value) {
        for (int32_t i = 3; i >= 0; --i)
            fillWord_ = (fillWord_ << 8) | (i < value.count ? value.bytes[size_t(i)] : 0u);
    }

    // The fill word of a bitmap tile. For a buffer image: its first four constant bytes, the
    // first channel in the lowest byte.
    uint32_t FillWord() const noexcept { return fillWord_; }
    // The value of every pixel of the tile, one byte per channel (for a bitmap, four copies of
    // the fill word's byte).
    const TPixelValue& Value() const noexcept { return value_; }

private:
    TPixelValue value_;
    uint32_t fillWord_ = 0;
};

class XPadding : public std::runtime_error {
public:
    XPadding() : std::runtime_error("Padding exception") {}
};
