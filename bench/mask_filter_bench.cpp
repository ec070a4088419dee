// Whole-document filters of the mask on a 6000 × 4000 RGB document: the blur's Apply Tool to All
// (TBlurAction) and the Choke command (TChokeAction), made and done on the document (the
// computation, the difference kept for undo, and the mask written), next to OpenCV's
// cv::GaussianBlur and cv::erode over the same mask as plain memory (single-threaded, as ours
// is, and with replicated borders as ours).
//
//  - blur, range(0) = BlAm: 10 (the default, kernel 10) or 40 (the largest kernel); OpenCV with
//    the same kernel size and the standard deviation of our kernel's weights;
//  - choke, range(0) = distance in hundredths of a pixel: 50 (the default, a fractional step
//    only) against a 3 × 3 erosion, 200 (two whole pixels) against a 5 × 5 erosion.
// range(1): the mask, 0 a cut-out (mostly uniform tiles), 1 detailed (noise everywhere).
// range(2): the threads of the passes (1 or 2); times are wall-clock, with the process's CPU
// time beside them. Each action is undone outside the timing.
//
// Also Apply Tool to All of the magic brush (the magic action over the whole document) with
// 4 keep and 4 drop colours and keep and drop areas, without and with decontamination
// (range(0)), on 1 and 2 threads (range(1)).
//
// Run: build/release/bench/mask_filter_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only   (one command line)

#include "bench_document.h"

#include "tools/actions/blur_action.h"
#include "tools/actions/blur_kernels.h"
#include "tools/actions/choke_action.h"
#include "tools/actions/magic_tool_action.h"

#include "../tests/keepdrop/area_paint.h"
#include "base/piece_pass.h"
#include "hostdoc/host_image.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"

#include <benchmark/benchmark.h>

#if SELVAGE_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <map>
#include <memory>

namespace {

using benchdoc::kHeight;
using benchdoc::kWidth;
using benchdoc::MaskKind;

const std::vector<uint8_t>& Mask(MaskKind kind) {
    static std::map<MaskKind, std::vector<uint8_t>> masks;
    auto it = masks.find(kind);
    if (it == masks.end())
        it = masks.emplace(kind, benchdoc::MaskBytes(kind)).first;
    return it->second;
}

// The host document with `kind` as its mask.
benchdoc::Environment& Env(MaskKind kind) {
    static MaskKind current = MaskKind(-1);
    benchdoc::Environment& env = benchdoc::BenchDocument();
    if (kind != current) {
        env.Mask().SetBytes(Mask(kind));
        current = kind;
    }
    THostDoc::Instance().ForgetDocument();
    return env;
}

void Megapixels(benchmark::State& state) {
    state.counters["MP/s"] = benchmark::Counter(
        double(kWidth) * kHeight / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

template <class Make> void MakeAndDo(benchmark::State& state, Make make) {
    THostDoc& history = THostDoc::Instance();
    for (auto _ : state) {
        history.DoAction(make());
        state.PauseTiming();
        history.Undo();
        state.ResumeTiming();
    }
    history.ForgetDocument();
    Megapixels(state);
}

void BM_WholeBlur(benchmark::State& state) {
    Env(MaskKind(state.range(1)));
    const TScopedPieceThreads threads(int32_t(state.range(2)));
    const int amount = int(state.range(0));
    MakeAndDo(state, [amount] { return std::make_unique<TBlurAction>(amount); });
}

void BM_WholeChoke(benchmark::State& state) {
    Env(MaskKind(state.range(1)));
    const TScopedPieceThreads threads(int32_t(state.range(2)));
    const double distance = double(state.range(0)) / 100.0;
    MakeAndDo(state, [distance] { return std::make_unique<TChokeAction>(distance); });
}

void BlurArgs(benchmark::internal::Benchmark* b) {
    for (int mask : {0, 1})
        for (int amount : {10, 40})
            for (int threads : {1, 2})
                b->Args({amount, mask, threads});
    b->ArgNames({"BlAm", "mask", "threads"})->Unit(benchmark::kMillisecond);
    b->UseRealTime()->MeasureProcessCPUTime();
}
void ChokeArgs(benchmark::internal::Benchmark* b) {
    for (int mask : {0, 1})
        for (int distance : {50, 200})
            for (int threads : {1, 2})
                b->Args({distance, mask, threads});
    b->ArgNames({"hundredths", "mask", "threads"})->Unit(benchmark::kMillisecond);
    b->UseRealTime()->MeasureProcessCPUTime();
}
BENCHMARK(BM_WholeBlur)->Apply(BlurArgs);
BENCHMARK(BM_WholeChoke)->Apply(ChokeArgs);

// Keep colours from the subject, drop colours from the background, and a keep and a drop band
// across the subject's edge, made once.
void SetMagicInputs() {
    static bool done = false;
    if (done)
        return;
    done = true;
    KeepList().Clear();
    DropList().Clear();
    for (int i = 0; i < 4; ++i) {
        const auto k = benchdoc::Picture(kHeight / 2 - 300 + 150 * i, kWidth / 2 + 200 * i);
        const auto d = benchdoc::Picture(100 + 900 * i, 100 + 40 * i);
        KeepList().AddColour(
            TKeepDropColour::FromPixel(std::array<uint8_t, 4>{k[0], k[1], k[2], 0}.data()));
        DropList().AddColour(
            TKeepDropColour::FromPixel(std::array<uint8_t, 4>{d[0], d[1], d[2], 0}.data()));
    }
    TInColourHostImage colours;
    Paint(KeepArea(), colours, {1700, 2000, 2300, 2400}, [](int32_t, int32_t) { return true; });
    Paint(DropArea(), colours, {1700, 200, 2300, 500}, [](int32_t, int32_t) { return true; });
}

void BM_MagicApplyToAll(benchmark::State& state) {
    Env(MaskKind::CutOut);
    SetMagicInputs();
    DecontaminateParameter().SetValue(state.range(0) != 0);
    const TScopedPieceThreads threads(int32_t(state.range(1)));
    MakeAndDo(state, [] { return MakeMagicAction(nullptr, EditMode::Dual, true); });
}
BENCHMARK(BM_MagicApplyToAll)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->ArgNames({"deco", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

#if SELVAGE_BENCH_OPENCV

// The standard deviation of kernel k: its weights (summing to 256) as a distribution.
double KernelSigma(const TBlurKernel& kernel) {
    double moment = 0;
    for (int i = 0; i < kernel.width; ++i)
        moment += 2.0 * kernel.sides[size_t(i)] * (i + 1) * (i + 1);
    return std::sqrt(moment / 256.0);
}

void BM_OpenCVGaussianBlur(benchmark::State& state) {
    cv::setNumThreads(1);
    std::vector<uint8_t> bytes = Mask(MaskKind(state.range(1)));
    const cv::Mat source(kHeight, kWidth, CV_8UC1, bytes.data());
    cv::Mat result(kHeight, kWidth, CV_8UC1);
    const TBlurKernel& kernel = BlurKernel(std::min(int(state.range(0)), kBlurKernels - 1));
    const int size = 2 * kernel.width + 1;
    const double sigma = KernelSigma(kernel);
    for (auto _ : state) {
        cv::GaussianBlur(source, result, cv::Size(size, size), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(result.data);
    }
    state.counters["ksize"] = size;
    state.counters["sigma"] = sigma;
    Megapixels(state);
}

void BM_OpenCVErode(benchmark::State& state) {
    cv::setNumThreads(1);
    std::vector<uint8_t> bytes = Mask(MaskKind(state.range(1)));
    const cv::Mat source(kHeight, kWidth, CV_8UC1, bytes.data());
    cv::Mat result(kHeight, kWidth, CV_8UC1);
    // The whole pixels of the choke plus one for a fractional step.
    const int reach = int(state.range(0)) / 100 + (state.range(0) % 100 != 0 ? 1 : 0);
    const cv::Mat element =
        cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * reach + 1, 2 * reach + 1));
    for (auto _ : state) {
        cv::erode(source, result, element, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(result.data);
    }
    state.counters["ksize"] = 2 * reach + 1;
    Megapixels(state);
}

BENCHMARK(BM_OpenCVGaussianBlur)->Apply(BlurArgs);
BENCHMARK(BM_OpenCVErode)->Apply(ChokeArgs);

#endif

} // namespace
