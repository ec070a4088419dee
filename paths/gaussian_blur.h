#pragma once
// The soft edge of a path fill: the edge width mapping, the margin the blur needs, and the
// integer Gaussian blur of a coverage buffer.
//
// Kernel: half-width n = floor(sqrt(−2σ² ln(σ√(2π) / 510))), where the normal density falls to
// 1/510; weights f(x) = exp(−x² / 2σ²) for x = −n … n scaled to sum to 2²⁴ and rounded half up,
// then fixed up by their remainders: while the sum is short the weight with the largest
// remainder gains 1 (its remainder loses 1), while it is over the one with the smallest
// remainder loses 1. Each pass computes (Σ value × weight) >> 24, so a uniform area keeps its
// value exactly.
//
// Host thread only (the buffer's tiles are host memory).

#include "image/buffer_image.h"

#include <cstdint>
#include <vector>

// The soft edge of a mask edge width p (0..128), measured as the brushes' edge of the same
// value (image/brush_geometry.h): σ = E(p), 0 to 64 pixels, and the margin by which the fill
// reaches beyond its outline, −trunc(a(p) − b(p)) with the spacing and falloff reaches a and b
// (b exceeds a, so it is never negative).
double PathEdgeSigma(int p);
int32_t PathEdgeMargin(int p);

// The 2n + 1 integer weights; one weight of 2²⁴ when n is 0.
std::vector<uint32_t> GaussianKernel(double sigma);

// Blurs the one-channel `buffer` over its bounds ∩ `rect` with standard deviation σ: a
// horizontal pass, then a vertical one (tools/actions/separable_pass.h); the area grown by n is
// read with the nearest edge pixels repeated beyond the buffer's bounds. Nothing happens for an
// empty area or n = 0.
void GaussianBlur(TBufferImage& buffer, const VRect& rect, double sigma);
