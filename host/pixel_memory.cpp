#include "host/pixel_memory.h"

#include <cstring>

namespace hostapp {

namespace {

inline uint8_t ToByte(uint8_t bit) {
    return bit ? 0 : 255;
}
inline uint8_t ToBit(uint8_t value) {
    return value < 128 ? 1 : 0;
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
        const int64_t step = layout.colBits >> 3;
        if (!bitSamples && step == 1) {
            std::memcpy(out, samples, size_t(count));
        } else if (!bitSamples) {
            for (int32_t i = 0; i < count; ++i, out += step)
                *out = samples[i];
        } else {
            for (int32_t i = 0; i < count; ++i, out += step)
                *out = ToByte(samples[i]);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i, bit += layout.colBits) {
        const uint8_t set = bitSamples ? samples[i] : ToBit(samples[i]);
        uint8_t* byte = ByteAt(layout, bit);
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
            for (int32_t i = 0; i < count; ++i, in += step)
                samples[i] = *in;
        } else {
            for (int32_t i = 0; i < count; ++i, in += step)
                samples[i] = ToBit(*in);
        }
        return;
    }
    for (int32_t i = 0; i < count; ++i, bit += layout.colBits) {
        const uint8_t set = (*ByteAt(layout, bit) >> (7 - (bit & 7))) & 1;
        samples[i] = bitSamples ? set : ToByte(set);
    }
}

} // namespace hostapp
