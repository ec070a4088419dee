#include "host/model/pixel_memory.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace hostapp {

namespace {

inline uint8_t ToByte(uint8_t bit) {
    return bit ? 0 : 255;
}
inline uint8_t ToBit(uint8_t value) {
    return value < 128 ? 1 : 0;
}

// Strided byte copies with the common steps known at compile time, so the loops unroll.
template <int64_t Step> void ScatterScalar(uint8_t* out, const uint8_t* in, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        out[i * Step] = in[i];
}

template <int64_t Step> void GatherScalar(uint8_t* out, const uint8_t* in, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = in[i * Step];
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SELVAGE_SHUFFLED_COPIES 1

// Sixteen samples at a time with byte shuffles: vector k of a block covers the bytes
// 16k .. 16k+15 of the Step x 16 bytes that sixteen pixels take. Scattering reads each such
// vector of the caller's pixels, puts the samples into their bytes and writes it back, so the
// bytes between samples (the other planes) are written back as they were. No block reaches the
// row's last sample, so no byte past it is touched: the blocks run from the first sample, the
// last one starts 17 samples before the end (overlapping the one before it, which only copies
// the same samples again), and the final sample is copied by itself.
template <int Step> struct ShuffleMasks {
    // toPixels[k]: for each byte of vector k, the sample that lands there (or none, 0x80);
    // toSamples[k]: for each sample, its byte in vector k (or none).
    alignas(16) uint8_t toPixels[Step][16];
    alignas(16) uint8_t toSamples[Step][16];
    alignas(16) uint8_t ours[Step][16]; // 0xFF where a sample lands
    constexpr ShuffleMasks() : toPixels{}, toSamples{}, ours{} {
        for (int k = 0; k < Step; ++k)
            for (int j = 0; j < 16; ++j) {
                const int byte = 16 * k + j;
                const bool sample = byte % Step == 0;
                toPixels[k][j] = sample ? uint8_t(byte / Step) : 0x80;
                ours[k][j] = sample ? 0xFF : 0;
                const int at = j * Step - 16 * k;
                toSamples[k][j] = at >= 0 && at < 16 ? uint8_t(at) : 0x80;
            }
    }
};

template <int Step> constexpr ShuffleMasks<Step> kShuffleMasks{};

// The fewest samples the shuffled copies take.
constexpr int32_t kShuffledMinimum = 17;

template <int Step> struct Shuffles {
    __attribute__((target("ssse3"))) static void ScatterBlock(uint8_t* pixels, const uint8_t* in) {
        const ShuffleMasks<Step>& m = kShuffleMasks<Step>;
        const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
#pragma GCC unroll 4
        for (int k = 0; k < Step; ++k) {
            auto* at = reinterpret_cast<__m128i*>(pixels + 16 * k);
            const __m128i ours = _mm_load_si128(reinterpret_cast<const __m128i*>(m.ours[k]));
            const __m128i to = _mm_load_si128(reinterpret_cast<const __m128i*>(m.toPixels[k]));
            _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(ours, _mm_loadu_si128(at)),
                                              _mm_shuffle_epi8(samples, to)));
        }
    }

    __attribute__((target("ssse3"))) static void GatherBlock(uint8_t* out, const uint8_t* pixels) {
        const ShuffleMasks<Step>& m = kShuffleMasks<Step>;
        __m128i samples = _mm_setzero_si128();
#pragma GCC unroll 4
        for (int k = 0; k < Step; ++k) {
            const __m128i from = _mm_load_si128(reinterpret_cast<const __m128i*>(m.toSamples[k]));
            samples = _mm_or_si128(
                samples,
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 16 * k)),
                                 from));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), samples);
    }

    __attribute__((target("ssse3"))) static void Scatter(uint8_t* out, const uint8_t* in,
                                                         int32_t count) {
        const int32_t last = count - kShuffledMinimum;
        for (int32_t first = 0; first < last; first += 16)
            ScatterBlock(out + int64_t(first) * Step, in + first);
        ScatterBlock(out + int64_t(last) * Step, in + last);
        out[int64_t(count - 1) * Step] = in[count - 1];
    }

    __attribute__((target("ssse3"))) static void Gather(uint8_t* out, const uint8_t* in,
                                                        int32_t count) {
        const int32_t last = count - kShuffledMinimum;
        for (int32_t first = 0; first < last; first += 16)
            GatherBlock(out + first, in + int64_t(first) * Step);
        GatherBlock(out + last, in + int64_t(last) * Step);
        out[count - 1] = in[int64_t(count - 1) * Step];
    }
};

bool HasShuffles() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

template <int64_t Step> void Scatter(uint8_t* out, const uint8_t* in, int32_t count) {
#ifdef SELVAGE_SHUFFLED_COPIES
    if (count >= kShuffledMinimum && HasShuffles())
        return Shuffles<int(Step)>::Scatter(out, in, count);
#endif
    ScatterScalar<Step>(out, in, count);
}

template <int64_t Step> void Gather(uint8_t* out, const uint8_t* in, int32_t count) {
#ifdef SELVAGE_SHUFFLED_COPIES
    if (count >= kShuffledMinimum && HasShuffles())
        return Shuffles<int(Step)>::Gather(out, in, count);
#endif
    GatherScalar<Step>(out, in, count);
}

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
        const int64_t step = layout.colBits >> 3;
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
        const uint8_t set = (*ByteAt(layout, bit) >> (7 - (bit & 7))) & 1;
        samples[i] = bitSamples ? set : ToByte(set);
    }
}

} // namespace hostapp
