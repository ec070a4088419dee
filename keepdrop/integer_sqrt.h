#pragma once
// The integer square root: the largest r with r² ≤ x, by shift and subtract (one result bit
// per step, no floating point).
//
// Any thread.

#include <cstdint>

constexpr uint32_t IntegerSqrt(uint32_t x) {
    uint32_t root = 0;
    uint32_t bit = uint32_t(1) << 30; // the highest power of four in 32 bits
    while (bit > x)
        bit >>= 2;
    while (bit != 0) {
        if (x >= root + bit) {
            x -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

static_assert(IntegerSqrt(0) == 0 && IntegerSqrt(1) == 1 && IntegerSqrt(3) == 1 &&
              IntegerSqrt(4) == 2 && IntegerSqrt(4294967295u) == 65535);
