// Throughput of the keep/drop operators on an RGB 6000 x 4000 document: every operator over the
// whole document, tile by tile as the magic tools walk it (BeginArea, rows, EndArea), with
// 1, 4 and 16 colours on each side, without and with keep and drop areas (the areas' bits and
// local colours are read per tile inside the timing, as a stroke reads them), on 1 and 2
// threads (wall-clock times, with the process's CPU time beside them). Also the time
// of the local colours of one 128 x 128 tile, near the areas' edges and far from them.
//
// Run: build/release/bench/keepdrop_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only   (one command line)

#include "base/piece_pass.h"
#include "host/testing/test_host.h"
#include "hostapi/document_geometry.h"
#include "hostdoc/host_doc.h"
#include "image/buffer_image.h"
#include "image/tile_walk.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/local_colours.h"
#include "keepdrop/operator_pass.h"
#include "keepdrop/parameters.h"
#include "keepdrop/reset_keep_drop_area_action.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr VPoint kTile{128, 128};
constexpr VRect kBounds{0, 0, kHeight, kWidth};
constexpr double kMegapixels = double(kWidth) * kHeight / 1e6;

// A smooth picture with some grain: warm in the middle, cool outside.
std::array<uint8_t, 3> Picture(int32_t v, int32_t h) {
    const double dv = (v - kHeight / 2) / 1500.0, dh = (h - kWidth / 2) / 1500.0;
    const double inside = std::exp(-(dv * dv + dh * dh));
    const int grain = int((uint32_t(v) * 2654435761u ^ uint32_t(h) * 40503u) >> 28) - 8;
    auto clamp = [](double x) { return uint8_t(std::clamp(x, 0.0, 255.0)); };
    return {clamp(220 * inside + 30 + grain), clamp(140 * inside + 60 + grain),
            clamp(200 * (1 - inside) + 20 + grain)};
}

void Paint(TKeepDropArea& area, IOfflineImage& colour, const VRect& rect,
           const std::function<bool(int32_t, int32_t)>& inside) {
    ITileRectIterator pieces(rect, area.TileSize());
    while (pieces.Next()) {
        const XRect piece = pieces.Current();
        TBitTile bits = area.ReadTile(piece);
        for (int32_t v = piece.top; v < piece.bottom; ++v)
            for (int32_t h = piece.left; h < piece.right; ++h)
                if (inside(v, h)) {
                    const int32_t x = h - piece.left;
                    bits.words[size_t(v - piece.top) * size_t(bits.rowWords) + size_t(x >> 5)] |=
                        bits::kMasks[size_t(x & 31)];
                }
        area.WriteTile(bits, colour);
    }
}

struct Environment {
    Environment() {
        DocumentGeometry().documentRect = kBounds;
        ResetKeepDropAreas();
        SetKeepDropDocument(kBounds);
        colour = std::make_unique<TBufferImage>(IImageMode(mode::RGB), kBounds, kTile);
        ForEachTileWrite(*colour, kBounds, [](TImageWriteLock& lock) {
            for (TPixelRow row : lock.Rows())
                for (int32_t x = 0; x < row.width; ++x) {
                    const auto p = Picture(row.position.v, row.position.h + x);
                    std::copy(p.begin(), p.end(), row.Pixel(x));
                }
        });
        opacity = std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), kBounds, kTile);
        colourAndOpacity =
            std::make_unique<TBufferImage>(IImageMode(mode::RGB).WithExtraPlane(), kBounds, kTile);
    }
    ~Environment() {
        keepReset.reset();
        dropReset.reset();
        ResetKeepDropAreas();
    }

    // Keep: a ring stroke around the warm middle; drop: a band on the cool left. Painted once;
    // afterwards a reset action per area swaps the marks out and in again.
    void SetAreas(bool keep, bool drop) {
        if (!keepReset) {
            const int32_t cv = kHeight / 2, ch = kWidth / 2;
            Paint(KeepArea(), *colour, {cv - 1040, ch - 1040, cv + 1040, ch + 1040},
                  [&](int32_t v, int32_t h) {
                      const int64_t r2 = int64_t(v - cv) * (v - cv) + int64_t(h - ch) * (h - ch);
                      return r2 >= 1000 * 1000 && r2 <= 1040 * 1040;
                  });
            Paint(DropArea(), *colour, {0, 300, kHeight, 340},
                  [](int32_t, int32_t) { return true; });
            keepReset = std::make_unique<TResetKeepDropAreaAction>(KeepArea());
            dropReset = std::make_unique<TResetKeepDropAreaAction>(DropArea());
            keepOn = dropOn = true;
        }
        if (keep != keepOn)
            keepReset->Toggle(THostDoc::Instance());
        if (drop != dropOn)
            dropReset->Toggle(THostDoc::Instance());
        keepOn = keep;
        dropOn = drop;
    }

    // n colours on each side: keep colours from the warm middle, drop colours from the cool
    // outside, spread over the image.
    void SetColours(bool keep, bool drop, int n) {
        KeepList().Clear();
        DropList().Clear();
        for (int i = 0; i < n; ++i) {
            const int32_t v = kHeight / 2 - 300 + 600 * i / std::max(n, 1);
            const int32_t h = kWidth / 2 + 400 - 800 * i / std::max(n, 1);
            const auto k = Picture(v, h);
            const auto d = Picture(150 + 3700 * i / std::max(n, 1), 100 + 5 * i);
            if (keep)
                KeepList().AddColour(
                    TKeepDropColour::FromPixel(std::array<uint8_t, 4>{k[0], k[1], k[2], 0}.data()));
            if (drop)
                DropList().AddColour(
                    TKeepDropColour::FromPixel(std::array<uint8_t, 4>{d[0], d[1], d[2], 0}.data()));
        }
    }

    hostapp::Document document = hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, kTile);
    hostapp::ScopedHostServices services{document};
    std::unique_ptr<TBufferImage> colour;
    std::unique_ptr<TBufferImage> opacity;
    std::unique_ptr<TBufferImage> colourAndOpacity;
    std::unique_ptr<TResetKeepDropAreaAction> keepReset, dropReset;
    bool keepOn = false, dropOn = false;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

enum Kind { kNone, kKeep, kDrop, kKeepAndDrop, kDecontaminate, kRestoreColour };

// range(0): the operator, range(1): colours per side, range(2): areas, range(3): threads.
void BM_Operator(benchmark::State& state) {
    const TScopedPieceThreads threads(int32_t(state.range(3)));
    Environment& env = Env();
    const Kind kind = Kind(state.range(0));
    const int n = int(state.range(1));
    const bool areas = state.range(2) != 0;
    const bool keep = kind != kNone && kind != kDrop;
    const bool drop = kind != kNone && kind != kKeep;
    env.SetAreas(areas && keep, areas && drop);
    env.SetColours(keep, drop, n);
    DecontaminateParameter().SetValue(kind == kDecontaminate);
    const bool colourOutput = kind == kDecontaminate || kind == kRestoreColour;
    IOfflineImage& output = colourOutput ? *env.colourAndOpacity : *env.opacity;
    for (auto _ : state) {
        TKeepDropScope scope(output, *env.colour, EditMode::Dual, true);
        RunOperatorPass(scope.Op(), output, *env.colour, kBounds);
        benchmark::ClobberMemory();
    }
    state.counters["MP/s"] =
        benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void Operators(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 2}) {
        b->Args({kNone, 0, 0, threads});
        for (int areas : {0, 1})
            for (Kind kind : {kKeep, kDrop, kKeepAndDrop, kDecontaminate})
                for (int n : {1, 4, 16})
                    b->Args({kind, n, areas, threads});
        b->Args({kRestoreColour, 4, 0, threads});
    }
    b->ArgNames({"op", "colours", "areas", "threads"});
    b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(BM_Operator)->Apply(Operators);

// The two-sided operator on a picture where hardly a colour repeats (the smooth picture with a
// grain of 128 levels per channel, independent per channel), so that the operator's colour
// cache misses almost always: what the pairing itself costs. range(0): colours per side.
void BM_KeepAndDropNoisy(benchmark::State& state) {
    Environment& env = Env();
    static const std::unique_ptr<TBufferImage> noisy = [] {
        auto image = std::make_unique<TBufferImage>(IImageMode(mode::RGB), kBounds, kTile);
        ForEachTileWrite(*image, kBounds, [](TImageWriteLock& lock) {
            for (TPixelRow row : lock.Rows())
                for (int32_t x = 0; x < row.width; ++x) {
                    const int32_t v = row.position.v, h = row.position.h + x;
                    const auto p = Picture(v, h);
                    uint32_t seed = uint32_t(v) * 2654435761u ^ uint32_t(h) * 2246822519u;
                    for (size_t c = 0; c < 3; ++c) {
                        seed = seed * 1664525u + 1013904223u;
                        const int grain = int(seed >> 25) - 64;
                        row.Pixel(x)[c] = uint8_t(std::clamp(p[c] + grain, 0, 255));
                    }
                }
        });
        return image;
    }();
    env.SetAreas(false, false);
    env.SetColours(true, true, int(state.range(0)));
    DecontaminateParameter().SetValue(false);
    for (auto _ : state) {
        TKeepDropScope scope(*env.opacity, *noisy, EditMode::Dual, true);
        RunOperatorPass(scope.Op(), *env.opacity, *noisy, kBounds);
    }
    state.counters["MP/s"] =
        benchmark::Counter(kMegapixels * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KeepAndDropNoisy)
    ->ArgsProduct({{1, 4, 16}, {1, 2}})
    ->ArgNames({"colours", "threads"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// The local colours of one 128 x 128 tile, with the samples also given as a flat list as the
// area gives them. range(0): 0 = a tile the keep ring crosses (propagation and smoothing);
// 1 = a tile far from the ring, whose margin holds no sample; 2 = a tile far to the right of
// the drop band, whose nearest samples lie one per row along the band's edge.
void BM_LocalColoursTile(benchmark::State& state) {
    Environment& env = Env();
    env.SetAreas(true, true);
    const int which = int(state.range(0));
    const TEdgeSamples& samples = which == 2 ? DropArea().Samples() : KeepArea().Samples();
    std::vector<TSamplePoint> flat;
    for (const auto& [at, colour] : samples)
        flat.push_back({at, colour});
    // The ring's top passes through row 1000 of the middle column.
    const XRect tile = which == 0   ? XRect(896, 2944, 1024, 3072)
                       : which == 1 ? XRect(3840, 5760, 3968, 5888)
                                    : XRect(1920, 1920, 2048, 2048);
    for (auto _ : state) {
        TPixelBuffer colours = ComputeLocalColours(samples, tile, 3, flat);
        benchmark::DoNotOptimize(colours.Data());
    }
    state.counters["samples"] = double(samples.size());
}
BENCHMARK(BM_LocalColoursTile)->DenseRange(0, 2)->ArgName("tile")->Unit(benchmark::kMicrosecond);

} // namespace
