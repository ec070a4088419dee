#pragma once
// The blend every mask tool and the composite view use: a moved toward b by t/255, rounded.
//
//   mix(a, b, t) = ((b * t + a * (255 - t) + 127) * 65793) >> 24
//
// 65793 / 2^24 is 1/255 to within 2^-24 over the whole range (b*t + a*(255-t) + 127 is at most
// 65152), so the multiply and shift divide by 255 with rounding in unsigned 32-bit arithmetic.
// mix(x, y, 0) is x, mix(x, y, 255) is y.

#include <cstdint>

constexpr uint8_t Mix(uint8_t a, uint8_t b, uint8_t t) {
    return uint8_t(((uint32_t(b) * t + uint32_t(a) * (255u - t) + 127u) * 65793u) >> 24);
}

static_assert(Mix(0, 255, 128) == 128);
