// Throughput of the work-path trace at the dialog's defaults (choke 50, tolerance 30 %):
//  - from memory, on 4000 x 4000 binary masks of the test shapes (bench/workpath_shapes.h),
//    on a soft-edged disc (every crossing interpolated) and on binary noise, the worst case
//    (a contour around almost every pixel);
//  - through our host: the selection of a 4000 x 4000 document read strip by strip through
//    the channel ports, as the plug-in does it, with the progress report running.
// Items are pixels, so items per second read as pixels per second; "points" is the size of
// the path.
//
// Run: build/release/bench/workpath_trace_bench --benchmark_repetitions=5
//          --benchmark_report_aggregates_only

#include "host/testing/test_host.h"
#include "image/channel_image.h"
#include "paths/work_path_trace.h"
#include "platform/headless/headless_platform.h"
#include "plugin/make_work_path_selection.h"
#include "workpath_shapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <random>

namespace {

constexpr int32_t kSize = 4000;
const TTraceSettings kDefaults{TraceThreshold(50), TraceSquaredTolerance(30)};

const std::vector<uint8_t>& Mask(const std::string& name) {
    static std::map<std::string, std::vector<uint8_t>> masks;
    auto it = masks.find(name);
    if (it != masks.end())
        return it->second;
    std::vector<uint8_t> mask;
    if (name == "soft disc") {
        mask.resize(size_t(kSize) * kSize);
        for (int32_t r = 0; r < kSize; ++r)
            for (int32_t c = 0; c < kSize; ++c) {
                const double d = std::hypot(r + 0.5 - kSize / 2.0, c + 0.5 - kSize / 2.0);
                mask[size_t(r) * kSize + size_t(c)] =
                    uint8_t(std::clamp(127.5 + (kSize * 0.45 - d) * 32, 0.0, 255.0));
            }
    } else if (name == "noise") {
        mask.resize(size_t(kSize) * kSize);
        std::mt19937 random(3);
        for (uint8_t& value : mask)
            value = (random() & 1) ? 255 : 0;
    } else {
        mask = workpath_bench::Rasterize(workpath_bench::MakeShape(name, kSize));
    }
    return masks.emplace(name, std::move(mask)).first->second;
}

void BM_TraceFromMemory(benchmark::State& state, const std::string& name) {
    const std::vector<uint8_t>& mask = Mask(name);
    size_t points = 0;
    for (auto _ : state) {
        const TTraceResult result = TraceMask(mask.data(), kSize, {0, 0, kSize, kSize}, kDefaults);
        points = result.points.size();
        benchmark::DoNotOptimize(result.points.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    state.counters["points"] = double(points);
}

void BM_TraceThroughHost(benchmark::State& state) {
    platform::HeadlessPlatform system;
    platform::ScopedPlatform scoped(system);
    hostapp::Document document = hostapp::MakeDocument(host::modeGrayScale, kSize, kSize);
    document.AddSelection().SetBytes(Mask("glyphs"));
    hostapp::ScopedHostServices services(document, hostapp::RecordKind::Selection);
    const ChannelPort ports[] = {services.ReadPort(*document.Selection())};
    size_t points = 0;
    for (auto _ : state) {
        TReadChannelImage image(IImageMode(mode::Grayscale), ports, {0, 0, kSize, kSize});
        const TTraceResult result = TraceMaskImage(image, kDefaults);
        points = result.points.size();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    state.counters["points"] = double(points);
}

} // namespace

BENCHMARK_CAPTURE(BM_TraceFromMemory, disc, std::string("disc"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceFromMemory, star, std::string("star"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceFromMemory, glyphs, std::string("glyphs"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceFromMemory, blob, std::string("blob"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceFromMemory, soft_disc, std::string("soft disc"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceFromMemory, noise, std::string("noise"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceThroughHost)->Unit(benchmark::kMillisecond);
