/*
 * Builds fixed-point Gaussian kernels and blurs a rectangle of a buffer with them: one pass along
 * rows into a greyscale scratch buffer, then one along columns back into the buffer.
 * GaussianKernel sizes the kernel from sigma and rounds its weights so they sum to exactly 2^24,
 * and GaussianBlur feeds that kernel to HorizontalPass and VerticalPass. PathEdgeSigma and
 * PathEdgeMargin map a parameter p to a sigma and a margin through the brush geometry.
 */
#include "paths/gaussian_blur.h"

#include "image/brush_geometry.h"
#include "image/image_mode.h"
#include "tools/actions/separable_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kWeightSum = 1u << 24;

int32_t KernelHalfWidth(double sigma) {
    if (sigma <= 0)
        return 0;
    // n is where the Gaussian density 1/(σ√(2π))·exp(−x²/2σ²) falls to 1/510. For example, σ = 1
    // gives a ratio of 0.0049, a square of 10.63 and n = 3 (seven taps); from about σ = 203.5 on,
    // the ratio reaches 1 and n is 0.
    const double ratio = sigma * std::sqrt(2 * std::numbers::pi) / 510;
    const double square = -2 * sigma * sigma * std::log(ratio);
    return square > 0 ? int32_t(std::floor(std::sqrt(square))) : 0;
}

} // namespace

double PathEdgeSigma(int p) {
    return brush::EdgeWidth(p);
}

int32_t PathEdgeMargin(int p) {
    // The negated truncation of the spacing reach minus the falloff reach.
    return -int32_t(std::trunc(brush::SpacingReach(p) - brush::FalloffReach(p)));
}

std::vector<uint32_t> GaussianKernel(double sigma) {
    const int32_t n = KernelHalfWidth(sigma);
    if (n == 0)
        return {kWeightSum};
    std::vector<double> f(std::size_t(2 * n + 1));
    double total = 0;
    for (int32_t x = -n; x <= n; ++x) {
        f[std::size_t(x + n)] = std::exp(-0.5 * (x / sigma) * (x / sigma));
        total += f[std::size_t(x + n)];
    }
    // Weights are rounded, then the largest or smallest remainders move by one until the sum is
    // exactly 2^24. A flat area then comes out unchanged, since (v · 2^24) >> 24 = v, and the
    // worst case of 255 · 2^24 still fits in 32 bits.
    const double scale = kWeightSum / total;
    std::vector<uint32_t> weights(f.size());
    std::vector<double> remainder(f.size());
    int64_t sum = 0;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const double scaled = f[i] * scale;
        weights[i] = uint32_t(std::floor(scaled + 0.5));
        remainder[i] = scaled - weights[i];
        sum += weights[i];
    }
    while (sum < kWeightSum) {
        const auto i =
            std::size_t(std::max_element(remainder.begin(), remainder.end()) - remainder.begin());
        ++weights[i];
        remainder[i] -= 1;
        ++sum;
    }
    while (sum > kWeightSum) {
        const auto i =
            std::size_t(std::min_element(remainder.begin(), remainder.end()) - remainder.begin());
        --weights[i];
        remainder[i] += 1;
        --sum;
    }
    return weights;
}

void GaussianBlur(TBufferImage& buffer, const VRect& rect, double sigma) {
    const XRect area = XRect::Intersection(rect, buffer.Bounds());
    if (area.IsEmpty())
        return;
    const std::vector<uint32_t> weights = GaussianKernel(sigma);
    const int32_t n = int32_t(weights.size() / 2);
    // A single-tap kernel is the identity, so there is nothing to do.
    if (n == 0)
        return;
    // One kernel along the rows, then along the columns: (Σ value × weight) >> 24 each way.
    const TLineFilter filter = [&weights](const uint8_t* in, uint8_t* out, int32_t length, VPoint) {
        for (int32_t x = 0; x < length; ++x) {
            uint32_t sum = 0;
            for (std::size_t k = 0; k < weights.size(); ++k)
                sum += uint32_t(in[std::size_t(x) + k]) * weights[k];
            out[x] = uint8_t(sum >> 24);
        }
    };
    // The columns read n rows beyond the area on either side: those rows are filtered too (rows
    // beyond the buffer's bounds repeat its edge), and the buffer is written only once every
    // row it gives has been read.
    const XRect rows(area.top - n, area.left, area.bottom + n, area.right);
    const VPoint tile = buffer.TileSize();
    TBufferImage across(IImageMode(mode::Grayscale), rows, tile);
    TPassProgress quiet;
    HorizontalPass(buffer, rows, n, std::max(1, tile.v / 2), across, filter, quiet);
    VerticalPass(across, area, n, std::max(1, tile.h / 2), buffer, filter, quiet);
}
