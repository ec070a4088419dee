// Difference-buffer actions on a 6000 x 4000 document through our host:
//  - constructing and toggling a whole-document TSetOpacityAction, over a mask with detail
//    (every tile of the difference holds pixels) and over a uniform mask (tile constants only);
//  - the memory of the difference buffer of one 200-pixel brush dab, next to a copy of the
//    whole mask (counters diff_bytes, mask_copy_bytes, ratio).
//
// Run: build/release/bench/action_bench --benchmark_repetitions=5
// --benchmark_report_aggregates_only

#include "../tests/plugin/call_scope.h"

#include "hostdoc/host_doc.h"
#include "image/image_mode.h"
#include "tools/actions/set_opacity_action.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr VPoint kTile{128, 128};
constexpr int64_t kPixels = int64_t(kWidth) * kHeight;

struct Environment {
    Environment() { THostDoc::Instance().ForgetDocument(); }
    ~Environment() { THostDoc::Instance().ForgetDocument(); }

    void Detailed() {
        Mask().Fill([](int32_t v, int32_t h) { return uint8_t(v * 3 + h * 5); });
    }
    void Uniform() { Mask().SetUniform(255); }
    hostapp::Channel& Mask() { return *document.TargetLayer()->mask; }

    hostapp::Host host;
    hostapp::Document document =
        hostapp::MakeDocument(host::modeGrayScale, kWidth, kHeight, kTile, {.mask = true});
    TCallScope call{document, host};
};

Environment& Env() {
    static Environment environment;
    return environment;
}

void Construct(benchmark::State& state, bool detailed) {
    Environment& env = Env();
    detailed ? env.Detailed() : env.Uniform();
    size_t memory = 0;
    for (auto _ : state) {
        TSetOpacityAction action(0);
        memory = action.GetMemorySize();
        benchmark::DoNotOptimize(memory);
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
    state.counters["diff_bytes"] = double(memory);
}

void Toggle(benchmark::State& state, bool detailed) {
    Environment& env = Env();
    detailed ? env.Detailed() : env.Uniform();
    TSetOpacityAction action(0);
    for (auto _ : state)
        action.Toggle(THostDoc::Instance()); // applies, then takes back, and so on
    state.SetItemsProcessed(state.iterations() * kPixels);
}

void BM_ConstructWholeDocument_DetailedMask(benchmark::State& s) {
    Construct(s, true);
}
void BM_ConstructWholeDocument_UniformMask(benchmark::State& s) {
    Construct(s, false);
}
void BM_ToggleWholeDocument_DetailedMask(benchmark::State& s) {
    Toggle(s, true);
}
void BM_ToggleWholeDocument_UniformMask(benchmark::State& s) {
    Toggle(s, false);
}
BENCHMARK(BM_ConstructWholeDocument_DetailedMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstructWholeDocument_UniformMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleWholeDocument_DetailedMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToggleWholeDocument_UniformMask)->Unit(benchmark::kMillisecond);

// One soft dab of 200 pixels across (hard core of radius 80, edge to 100), restoring toward
// 255, centred at `centre` (off the tile grid, as a dab usually is).
void Dab(benchmark::State& state, bool detailed) {
    Environment& env = Env();
    detailed ? env.Detailed() : env.Uniform();
    if (!detailed)
        env.Mask().SetUniform(0); // restoring changes every covered pixel
    const VPoint centre{1500, 2300};
    const VRect rect{centre.v - 100, centre.h - 100, centre.v + 100, centre.h + 100};
    TBufferImage coverage(IImageMode(mode::Grayscale), rect, kTile);
    std::vector<uint8_t> bytes(200 * 200);
    for (int32_t v = 0; v < 200; ++v)
        for (int32_t h = 0; h < 200; ++h) {
            const double d = std::hypot(v - 99.5, h - 99.5);
            bytes[size_t(v * 200 + h)] = uint8_t(d <= 80    ? 255
                                                 : d >= 100 ? 0
                                                            : std::lround(255 * (100 - d) / 20));
        }
    coverage.Write(rect, TPixelCursor{bytes.data(), 1, 200}, pad::Strict);
    size_t memory = 0;
    for (auto _ : state) {
        TSetOpacityAction action(coverage, 255, true);
        memory = action.GetMemorySize();
        benchmark::DoNotOptimize(memory);
    }
    state.counters["diff_bytes"] = double(memory);
    state.counters["mask_copy_bytes"] = double(kPixels);
    state.counters["ratio"] = double(memory) / double(kPixels);
}

void BM_DabDifferenceMemory_DetailedMask(benchmark::State& s) {
    Dab(s, true);
}
void BM_DabDifferenceMemory_UniformMask(benchmark::State& s) {
    Dab(s, false);
}
BENCHMARK(BM_DabDifferenceMemory_DetailedMask)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DabDifferenceMemory_UniformMask)->Unit(benchmark::kMicrosecond);

} // namespace
