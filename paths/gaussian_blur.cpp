#include "paths/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kWeightSum = 1u << 24;

int32_t KernelHalfWidth(double sigma) {
    if (sigma <= 0)
        return 0;
    const double ratio = sigma * std::sqrt(2 * std::numbers::pi) / 510;
    const double square = -2 * sigma * sigma * std::log(ratio);
    return square > 0 ? int32_t(std::floor(std::sqrt(square))) : 0;
}

} // namespace

double PathEdgeSigma(int p) {
    return ((p + 10.0) * (p + 10.0) - 100.0) * 64.0 / (265.0 * 265.0 - 100.0);
}

int32_t PathEdgeMargin(double sigma) {
    const double a = (sigma + 0.4) * 2.5;
    const double spread = (sigma + 0.4) * 1.3;
    const double k = -0.5 / (spread * spread);
    const double b = std::sqrt(std::log(1.0 / 2550.0) / k);
    return -int32_t(std::trunc(a - b));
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
    if (n == 0)
        return;
    const int32_t width = area.Width();
    const int32_t paddedWidth = width + 2 * n;
    const int32_t taps = 2 * n + 1;

    // Source rows are read in chunks; every output row is written only after the last source
    // row that reads it, and no source row is read after an output row above it was written.
    constexpr int32_t kChunk = 64;
    std::vector<uint8_t> source(std::size_t(kChunk) * std::size_t(paddedWidth));
    std::vector<uint8_t> ring(std::size_t(taps) * std::size_t(width));
    std::vector<uint8_t> output(std::size_t(kChunk + taps) * std::size_t(width));
    std::vector<uint32_t> accumulator(static_cast<std::size_t>(width), 0u);
    int32_t outputTop = area.top, outputRows = 0;

    const auto flush = [&] {
        if (outputRows == 0)
            return;
        const XRect rows(outputTop, area.left, outputTop + outputRows, area.right);
        buffer.Write(rows, TPixelCursor{output.data(), 1, width}, pad::Strict);
        outputTop += outputRows;
        outputRows = 0;
    };

    const int32_t firstSource = area.top - n, endSource = area.bottom + n;
    for (int32_t chunkTop = firstSource; chunkTop < endSource; chunkTop += kChunk) {
        const int32_t rows = std::min(kChunk, endSource - chunkTop);
        buffer.Read(XRect(chunkTop, area.left - n, chunkTop + rows, area.right + n),
                    TPixelCursor{source.data(), 1, paddedWidth}, pad::Replicate);
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t s = chunkTop + r;
            const uint8_t* in = source.data() + std::size_t(r) * std::size_t(paddedWidth);
            uint8_t* slot =
                ring.data() + std::size_t((s - firstSource) % taps) * std::size_t(width);
            for (int32_t x = 0; x < width; ++x) {
                uint32_t sum = 0;
                for (int32_t k = 0; k < taps; ++k)
                    sum += uint32_t(in[x + k]) * weights[std::size_t(k)];
                slot[x] = uint8_t(sum >> 24);
            }
            const int32_t y = s - n; // the output row whose window is now complete
            if (y < area.top)
                continue;
            std::fill(accumulator.begin(), accumulator.end(), 0u);
            for (int32_t j = 0; j < taps; ++j) {
                const uint8_t* ringRow =
                    ring.data() +
                    std::size_t((y - n + j - firstSource) % taps) * std::size_t(width);
                const uint32_t w = weights[std::size_t(j)];
                for (int32_t x = 0; x < width; ++x)
                    accumulator[std::size_t(x)] += uint32_t(ringRow[x]) * w;
            }
            uint8_t* out = output.data() + std::size_t(outputRows) * std::size_t(width);
            for (int32_t x = 0; x < width; ++x)
                out[x] = uint8_t(accumulator[std::size_t(x)] >> 24);
            ++outputRows;
        }
        flush();
    }
}
