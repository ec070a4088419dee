/*
 * Implements the moves declared in the header. CheckLayout validates a description once into a
 * MemoryLayout, and PutRow and GetRow then walk one run of columns from the bit address BitAt
 * gives. At depth 8 a run uses memcpy when columns are adjacent bytes, the strided Scatter and
 * Gather otherwise, and a per-byte depth conversion for bit samples. At depth 1 each sample is
 * read or written through a single-bit mask, so the other bits of a shared byte keep their values.
 */
#include "host/pixel_memory.h"

#include <cstring>

namespace hostapp {

namespace {

// A set bit (1) maps to 0 and a clear bit to 255, the inverse of ToBit below: ToByte(ToBit(100))
// is ToByte(1), which is 0.
inline uint8_t ToByte(uint8_t bit) {
    return bit ? 0 : 255;
}
inline uint8_t ToBit(uint8_t value) {
    return value < 128 ? 1 : 0;
}

// Strided byte copies with the common steps known at compile time, so the loops unroll.
template <int64_t Step> void Scatter(uint8_t* out, const uint8_t* in, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        out[i * Step] = in[i];
}

template <int64_t Step> void Gather(uint8_t* out, const uint8_t* in, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = in[i * Step];
}

// Steps 2 to 4 take the unrolled templates. Any other step, such as 5 or a negative step for
// columns running right to left, moves the pointer by step per sample.
void Scatter(uint8_t* out, int64_t step, const uint8_t* in, int32_t count) {
    switch (step) {
    case 2:
        Scatter<2>(out, in, count);
        return;
    case 3:
        Scatter<3>(out, in, count);
        return;
    case 4:
        Scatter<4>(out, in, count);
        return;
    default:
        for (int32_t i = 0; i < count; ++i, out += step)
            *out = in[i];
    }
}

void Gather(uint8_t* out, const uint8_t* in, int64_t step, int32_t count) {
    switch (step) {
    case 2:
        Gather<2>(out, in, count);
        return;
    case 3:
        Gather<3>(out, in, count);
        return;
    case 4:
        Gather<4>(out, in, count);
        return;
    default:
        for (int32_t i = 0; i < count; ++i, in += step)
            out[i] = *in;
    }
}

inline int64_t BitAt(const MemoryLayout& layout, int64_t row, int64_t column) {
    return layout.bitOffset + row * layout.rowBits + column * layout.colBits;
}

// Arithmetic shift keeps negative bit positions (bottom-up blocks) on the right byte.
inline uint8_t* ByteAt(const MemoryLayout& layout, int64_t bit) {
    return layout.base + (bit >> 3);
}

} // namespace

int32_t CheckLayout(const PixelMemoryDesc& desc, MemoryLayout& layout) {
    if (desc.depth != 1 && desc.depth != 8)
        return host::errUnsupportedDepth;
    if (desc.depth == 8) {
        if (desc.rowBits % 8 != 0)
            return host::errUnsupportedRowBits;
        if (desc.colBits % 8 != 0)
            return host::errUnsupportedColBits;
        if (desc.bitOffset % 8 != 0)
            return host::errUnsupportedBitOffset;
    }
    if (desc.colBits == 0)
        return host::errUnsupportedColBits;
    if (!desc.data)
        return host::paramErr;
    layout.base = static_cast<uint8_t*>(desc.data);
    layout.rowBits = desc.rowBits;
    layout.colBits = desc.colBits;
    layout.bitOffset = desc.bitOffset;
    layout.depth = desc.depth;
    return 0;
}

void PutRow(const MemoryLayout& layout, int64_t row, int64_t column, const uint8_t* samples,
            int32_t count, bool bitSamples) {
    int64_t bit = BitAt(layout, row, column);
    if (layout.depth == 8) {
        uint8_t* out = ByteAt(layout, bit);
        // Depth 8 makes colBits a multiple of 8, so this is exact: colBits 24 gives a step of 3
        // bytes.
        const int64_t step = layout.colBits >> 3;
        // Only adjacent 8-bit samples can be copied as one block.
        if (!bitSamples && step == 1) {
            std::memcpy(out, samples, size_t(count));
        } else if (!bitSamples) {
            Scatter(out, step, samples, count);
        } else {
            for (int32_t i = 0; i < count; ++i, out += step)
                *out = ToByte(samples[i]);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i, bit += layout.colBits) {
        const uint8_t set = bitSamples ? samples[i] : ToBit(samples[i]);
        uint8_t* byte = ByteAt(layout, bit);
        // Bit 0 of a byte is its top bit, so bit position 11 is byte 1 with mask 0x80 >> 3 = 0x10.
        const uint8_t mask = uint8_t(0x80u >> (bit & 7));
        *byte = set ? uint8_t(*byte | mask) : uint8_t(*byte & ~mask);
    }
}

void GetRow(const MemoryLayout& layout, int64_t row, int64_t column, uint8_t* samples,
            int32_t count, bool bitSamples) {
    int64_t bit = BitAt(layout, row, column);
    if (layout.depth == 8) {
        const uint8_t* in = ByteAt(layout, bit);
        const int64_t step = layout.colBits >> 3;
        if (!bitSamples && step == 1) {
            std::memcpy(samples, in, size_t(count));
        } else if (!bitSamples) {
            Gather(samples, in, step, count);
        } else {
            for (int32_t i = 0; i < count; ++i, in += step)
                samples[i] = ToBit(*in);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i, bit += layout.colBits) {
        // Shifts the addressed bit down to the lowest place: position 11 shifts byte 1 right by 7
        // - 3 = 4.
        const uint8_t set = (*ByteAt(layout, bit) >> (7 - (bit & 7))) & 1;
        samples[i] = bitSamples ? set : ToByte(set);
    }
}

} // namespace hostapp
