#pragma once
// The blur's 41 kernels: symmetric, a centre weight and up to 12 side weights, summing to 256
// with each side weight counted twice. Kernel 0 is the identity; each is a sampled bell curve
// whose spread grows about linearly with its number, from a standard deviation of about 1.05
// pixels at kernel 10 to about 3.94 at kernel 40.
//
// Filtering a pixel with kernel k: s = centre × w0 + Σ (left_i + right_i) × w_i, result
// (s + 127) >> 8.

#include <array>
#include <cstdint>

struct TBlurKernel {
    uint16_t centre;
    std::array<uint16_t, 12> sides; // zeros after the last side weight
    int width;                      // the number of side weights
};

constexpr int kBlurKernels = 41;

const TBlurKernel& BlurKernel(int k);

// The kernel for each coverage byte of a stroke blurred with the amount setting BlAm (the
// stroke's amount is a = BlAm / 20): entries start at kernel 0 and the kernel number grows by
// one each time an accumulator, growing by a × 10 / 255 = BlAm / 510 per entry, passes a whole
// number. Kept in 510ths, so full coverage gets exactly kernel trunc(BlAm / 2). Never above 40.
std::array<uint8_t, 256> CoverageKernels(int amountSetting);
