// The path tools on a 6000 × 4000 RGB document with photo-like colours:
//  - the magic pen's retrace for one mouse move: the last anchor of a traced path dragged along
//    the edge of the picture's subject, at the default search width (MPAr 128, R ≈ 35 pixels)
//    and attraction; range(0) is the pointer's travel per move in pixels. The path starts again
//    every 256 moves (outside the timing), so its trace stays a few hundred vertices long;
//  - the path fill of a closed path of 2000 corner anchors (a wavy ring about 3000 pixels
//    across) with edge width 16, clicked inside (range(0) = 1, coverage over the path's box)
//    or outside (0, coverage over the whole document): FillDocumentPath, the coverage built
//    and the action done, undone outside the timing; and the coverage alone
//    (BuildPathCoverage), to show where the time goes.
//
// Run: build/release/bench/path_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only   (one command line)

#include "bench_document.h"

#include "hostdoc/host_image.h"
#include "keepdrop/parameters.h"
#include "paths/document_path.h"
#include "paths/path_fill.h"
#include "paths/traced_path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using benchdoc::kHeight;
using benchdoc::kWidth;

// A point on the subject's elliptic edge (centre (2000, 3000), semi-axes 1400 × 2000) at arc
// length `s` (approximately), `offset` pixels outside it.
TDPoint OnEdge(double s, double offset) {
    const double a = 2000, b = 1400;
    const double theta = s / (0.5 * (a + b));
    return {3000 + (a + offset) * std::cos(theta), 2000 + (b + offset) * std::sin(theta)};
}

void BM_MagicPenMove(benchmark::State& state) {
    benchdoc::BenchDocument();
    MagicPenWidthParameter().Reset();
    MagicPenAttractionParameter().Reset();
    const double radius = MagicPenRadius(MagicPenWidthParameter().Value());
    const int attraction = MagicPenAttractionParameter().Value();
    const double travel = double(state.range(0));
    TPath path;
    double s = 0;
    int moves = 0;
    size_t vertices = 0;
    for (auto _ : state) {
        if (moves % 256 == 0) {
            state.PauseTiming();
            path.Clear();
            AppendTraced(path, OnEdge(s, 0));
            AppendTraced(path, OnEdge(s + 1, 0));
            state.ResumeTiming();
        }
        ++moves;
        s += travel;
        // The hand wobbles up to 3 pixels off the edge.
        const TDPoint pointer = OnEdge(s, 3 * std::sin(moves * 0.7));
        const TInColourHostImage image;
        MoveTracedAnchor(path, image, path.Count() - 1, pointer, radius, attraction);
        vertices = path.Point(path.Count() - 1).trace->size();
    }
    state.counters["radius"] = radius;
    state.counters["trace_vertices"] = double(vertices);
}
BENCHMARK(BM_MagicPenMove)
    ->Arg(4)
    ->Arg(16)
    ->Arg(40)
    ->ArgName("travel")
    ->Unit(benchmark::kMillisecond);

constexpr int kAnchors = 2000;
constexpr int kEdgeWidth = 16;
constexpr TDPoint kCentre{3000, 2000};

TPath WavyRing() {
    TPath path;
    for (int i = 0; i < kAnchors; ++i) {
        const double theta = 2 * std::numbers::pi * i / kAnchors;
        const double r = 1500 + 200 * std::sin(7 * theta) + 40 * std::sin(53 * theta);
        path.Append({kCentre.x + r * std::cos(theta), kCentre.y + 0.9 * r * std::sin(theta)});
    }
    path.SetClosed(true);
    return path;
}

TDPoint Click(bool inside) {
    return inside ? kCentre : TDPoint{100, 100};
}

void BM_PathFill(benchmark::State& state) {
    benchdoc::Environment& env = benchdoc::BenchDocument();
    env.Mask().SetUniform(255);
    THostDoc& history = THostDoc::Instance();
    history.ForgetDocument();
    const TPath ring = WavyRing();
    const TDPoint click = Click(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        TPath copy = ring;
        DocumentPath().Swap(copy);
        state.ResumeTiming();
        FillDocumentPath(click, kEdgeWidth);
        state.PauseTiming();
        history.Undo();
        DocumentPath().Clear();
        state.ResumeTiming();
    }
    history.ForgetDocument();
    state.counters["vertices"] = double(ring.ToPolygon().size());
}

void BM_PathCoverage(benchmark::State& state) {
    const std::vector<TDPoint> polygon = WavyRing().ToPolygon();
    const TDPoint click = Click(state.range(0) != 0);
    for (auto _ : state) {
        auto coverage = BuildPathCoverage(polygon, click, kEdgeWidth, VRect{0, 0, kHeight, kWidth},
                                          benchdoc::kTile);
        benchmark::DoNotOptimize(coverage.get());
    }
    state.counters["vertices"] = double(polygon.size());
}

BENCHMARK(BM_PathFill)->Arg(1)->Arg(0)->ArgName("inside")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathCoverage)->Arg(1)->Arg(0)->ArgName("inside")->Unit(benchmark::kMillisecond);

} // namespace
