// Fills: the tiled scanline flood over a 20-megapixel connected region (ns per filled pixel),
// and the run-based speck search over a noisy 24-megapixel mask (components labelled and the
// specks of at most 64 × 64 written into a one-bit bitmap), both on plain memory so that the
// figures measure the algorithms and not the host's ports.

#include "tools/actions/flood_fill.h"
#include "tools/actions/speck_search.h"

#include <benchmark/benchmark.h>

#if SELVAGE_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <random>
#include <vector>

namespace {

struct TMemoryTest {
    const uint8_t* mask;
    int32_t width;
    void BeginTile(const XRect&) {}
    bool Passes(int32_t v, int32_t h) const {
        return mask[size_t(v) * size_t(width) + size_t(h)] != 0;
    }
    void EndTile() {}
};

// 5000 × 4000, opaque except a sparse grid of single transparent pixels (one region).
constexpr int32_t kFloodWidth = 5000, kFloodHeight = 4000;
std::vector<uint8_t> FloodMask() {
    constexpr int32_t w = kFloodWidth, h = kFloodHeight;
    std::vector<uint8_t> mask(size_t(w) * h, 255);
    for (int32_t v = 1; v < h; v += 7)
        for (int32_t x = 3; x < w; x += 11)
            mask[size_t(v) * w + size_t(x)] = 0;
    return mask;
}

// 6000 × 4000, each pixel opaque with probability 1/2: millions of small components.
constexpr int32_t kSpeckWidth = 6000, kSpeckHeight = 4000;
std::vector<uint8_t> SpeckMask() {
    std::vector<uint8_t> mask(size_t(kSpeckWidth) * kSpeckHeight);
    std::mt19937 random(1);
    for (auto& m : mask)
        m = (random() & 1) ? 255 : 0;
    return mask;
}

void BM_Flood20MP(benchmark::State& state) {
    constexpr int32_t w = kFloodWidth, h = kFloodHeight;
    const std::vector<uint8_t> mask = FloodMask();
    int64_t filled = 0;
    for (auto _ : state) {
        TMemoryTest test{mask.data(), w};
        const TFloodResult r = FloodFill(XRect(0, 0, h, w), VPoint{128, 128}, VPoint{0, 0}, test);
        filled = r.count;
        benchmark::DoNotOptimize(r.filled.get());
    }
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(filled) * double(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Flood20MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SpeckSearch24MP(benchmark::State& state) {
    constexpr int32_t w = kSpeckWidth, h = kSpeckHeight;
    const std::vector<uint8_t> mask = SpeckMask();
    const XRect area(0, 0, h, w);
    size_t components = 0;
    for (auto _ : state) {
        TSpeckLabeller labeller(area);
        for (int32_t v = 0; v < h; ++v)
            labeller.AddByteRow(mask.data() + size_t(v) * w, 1, TOpacityFloodTest::kNotErased);
        ITiledBitmap specks(area, VPoint{128, 128}, false);
        benchmark::DoNotOptimize(labeller.WriteSpecks(
            [](const TSpeckLabeller::TBox& b) {
                return b.right - b.left <= 64 && b.bottom - b.top <= 64;
            },
            specks));
        components = labeller.RunCount();
    }
    state.counters["runs"] = double(components);
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(w) * h * double(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpeckSearch24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

#if SELVAGE_BENCH_OPENCV

// The same flood in place: the region's 255 becomes 128 and back on alternate iterations, so
// every iteration fills the same region and no copy is needed.
void BM_OpenCVFlood20MP(benchmark::State& state) {
    cv::setNumThreads(1);
    std::vector<uint8_t> mask = FloodMask();
    cv::Mat image(kFloodHeight, kFloodWidth, CV_8UC1, mask.data());
    int64_t filled = 0;
    uint8_t value = 128;
    for (auto _ : state) {
        filled = cv::floodFill(image, cv::Point(0, 0), cv::Scalar(value), nullptr, cv::Scalar(0),
                               cv::Scalar(0), 4);
        value = value == 128 ? 255 : 128;
        benchmark::DoNotOptimize(image.data);
    }
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(filled) * double(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenCVFlood20MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCVConnectedComponents24MP(benchmark::State& state) {
    cv::setNumThreads(1);
    std::vector<uint8_t> mask = SpeckMask();
    const cv::Mat image(kSpeckHeight, kSpeckWidth, CV_8UC1, mask.data());
    cv::Mat labels, stats, centroids;
    int components = 0;
    for (auto _ : state) {
        components = cv::connectedComponentsWithStats(image, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(stats.data);
    }
    state.counters["components"] = components;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(double(kSpeckWidth) * kSpeckHeight * double(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenCVConnectedComponents24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

} // namespace
