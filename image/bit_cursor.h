#pragma once
// TBitCursor and TBitRow: walking the pixels of a locked one-bit tile.
//
// A tile row is a run of 32-bit words. Pixel x of a row (counted from the tile's left edge) is
// bit x mod 32 of word x / 32, where bit b is tested with Mask(b): bits 0..7 are 0x80 .. 0x01,
// 8..15 are 0x8000 .. 0x100, 16..23 0x800000 .. 0x10000, 24..31 0x80000000 .. 0x1000000. In
// memory that is a packed one-bit image, most significant bit first within each byte, rows
// padded to four bytes.
//
// TBitCursor is the lock's result: a word, a bit index and the row stride in words; it steps
// like a pixel cursor. TBitRow is one row of a locked piece for inner loops: pixel x of the row
// (0 .. width − 1) with its document position; TConstBitRow reads only.
//
// Neither owns anything: both are valid while the lock that produced them is held. Host thread
// only, like the bitmaps.

#include "base/vrect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace bits {

constexpr uint32_t MaskOf(int32_t bit) {
    return uint32_t(1) << ((bit & ~7) + (7 - (bit & 7)));
}

constexpr std::array<uint32_t, 32> kMasks = [] {
    std::array<uint32_t, 32> masks{};
    for (int32_t b = 0; b < 32; ++b)
        masks[size_t(b)] = MaskOf(b);
    return masks;
}();

// The mask of the first `count` (0..32) pixel bits of a word.
constexpr uint32_t LeadingMask(int32_t count) {
    uint32_t mask = 0;
    for (int32_t b = 0; b < count && b < 32; ++b)
        mask |= kMasks[size_t(b)];
    return mask;
}

// The fill word of a uniform value.
constexpr uint32_t FillWord(bool set) {
    return set ? 0xFFFFFFFFu : 0u;
}

} // namespace bits

struct TBitCursor {
    uint32_t* word = nullptr;
    int32_t bit = 0;    // 0..31
    int32_t stride = 0; // words from one row to the next

    static constexpr uint32_t Mask(int32_t bit) { return bits::kMasks[size_t(bit)]; }

    bool Get() const { return (*word & Mask(bit)) != 0; }
    void Set() const { *word |= Mask(bit); }
    void Clear() const { *word &= ~Mask(bit); }
    void Put(bool value) const { value ? Set() : Clear(); }

    void Right() {
        if (++bit == 32) {
            bit = 0;
            ++word;
        }
    }
    void Left() {
        if (--bit < 0) {
            bit = 31;
            --word;
        }
    }
    void Down() { word += stride; }
    void Up() { word -= stride; }
    // Moves by v rows and h pixels (either may be negative).
    void Move(int32_t v, int32_t h) {
        const int64_t x = int64_t(bit) + h;
        const int64_t wordStep = x >= 0 ? x / 32 : -((-x + 31) / 32);
        word += ptrdiff_t(v) * stride + ptrdiff_t(wordStep);
        bit = int32_t(x - wordStep * 32);
    }
};

template <class Word> struct TBitRowT {
    Word* words = nullptr; // the word holding pixel 0
    int32_t firstBit = 0;  // bit index of pixel 0 in that word
    int32_t width = 0;
    VPoint position; // document position of pixel 0

    bool Get(int32_t x) const {
        const int32_t b = firstBit + x;
        return (words[b >> 5] & bits::kMasks[size_t(b & 31)]) != 0;
    }
    void Set(int32_t x) const requires(!std::is_const_v<Word>) {
        const int32_t b = firstBit + x;
        words[b >> 5] |= bits::kMasks[size_t(b & 31)];
    }
    void Clear(int32_t x) const requires(!std::is_const_v<Word>) {
        const int32_t b = firstBit + x;
        words[b >> 5] &= ~bits::kMasks[size_t(b & 31)];
    }
    void Put(int32_t x, bool value) const requires(!std::is_const_v<Word>) {
        value ? Set(x) : Clear(x);
    }
};

using TBitRow = TBitRowT<uint32_t>;
using TConstBitRow = TBitRowT<const uint32_t>;
