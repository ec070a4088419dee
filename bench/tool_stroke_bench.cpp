// Dab to action: the time of one drag event of the brush, the magic brush and the blur on a
// 6000 × 4000 RGB document with a detailed layer mask, at the tools' default sizes (size 128,
// edge 16: a dab about 80 pixels across). One drag event is what TBrushTool::TraceStep does:
// the samples recorded since the previous event are traced into coverage (TraceStroke), the
// tool makes its action from it (the product's MakeAction) and the document does it.
//
// range(0), the pointer's travel during the event in image pixels: 0 is a single dab (the
// click that starts a stroke), otherwise a continuing stroke whose samples come 4 pixels apart.
// The magic brush works in dual mode with 4 keep and 4 drop colours. After each event the
// action is undone outside the timing, so every event paints fresh mask.
//
// Run: build/release/bench/tool_stroke_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only   (one command line)

#include "bench_document.h"

#include "framework/toolbox.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "tools/blur_tool.h"
#include "tools/brush/sample_ring.h"
#include "tools/brush_tool.h"
#include "tools/magic_brush_tool.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

using benchdoc::kHeight;
using benchdoc::kWidth;

benchdoc::Environment& Env() {
    static benchdoc::Environment& env = []() -> benchdoc::Environment& {
        benchdoc::Environment& e = benchdoc::BenchDocument();
        e.Mask().SetBytes(benchdoc::MaskBytes(benchdoc::MaskKind::Detailed));
        return e;
    }();
    return env;
}

// Keep colours from the subject, drop colours from the background.
void SetMagicColours() {
    KeepList().Clear();
    DropList().Clear();
    const VPoint keep[] = {{2000, 3000}, {1800, 2500}, {800, 1000}, {3300, 5100}};
    const VPoint drop[] = {{200, 200}, {3800, 300}, {300, 5800}, {2000, 400}};
    for (int i = 0; i < 4; ++i) {
        const auto k = benchdoc::Picture(keep[i].v, keep[i].h);
        const auto d = benchdoc::Picture(drop[i].v, drop[i].h);
        const uint8_t kp[4] = {k[0], k[1], k[2], 0}, dp[4] = {d[0], d[1], d[2], 0};
        KeepList().AddColour(TKeepDropColour::FromPixel(kp));
        DropList().AddColour(TKeepDropColour::FromPixel(dp));
    }
    ClickedColourSample() =
        TKeepDropColour::FromPixel(std::array<uint8_t, 4>{200, 120, 60, 0}.data());
}

// A pointer moving in rows 150 pixels apart across the document; a new stroke at every row.
class TPointer {
public:
    // Records the samples of one drag event of `travel` pixels (one sample for 0).
    void RecordEvent(int32_t travel) {
        TSampleRing& ring = SampleRing();
        if (travel == 0) {
            Advance(200);
            ring.RecordDown(int16_t(v_), int16_t(h_), false);
            ring.RecordUp(int16_t(v_), int16_t(h_));
            return;
        }
        for (int32_t moved = 0; moved < travel; moved += 4) {
            if (Advance(4))
                ring.RecordUp(int16_t(v_), int16_t(h_)); // the row ended: a new stroke
            ring.RecordDown(int16_t(v_), int16_t(h_), false);
        }
    }

private:
    // Moves right by `step`; true when it wrapped to the next row.
    bool Advance(int32_t step) {
        h_ += step;
        if (h_ < kWidth - 100)
            return false;
        h_ = 100;
        v_ += 150;
        if (v_ >= kHeight - 100)
            v_ = 100;
        return true;
    }
    int32_t v_ = 100, h_ = 100;
};

void DragEvent(benchmark::State& state, TBrushTool& tool) {
    benchdoc::Environment& env = Env();
    THostDoc& history = THostDoc::Instance();
    history.ForgetDocument();
    SampleRing().Reset();
    BrushEngine().ForgetStroke();
    BrushEngine().SetStrength(255);
    Toolbox().SetEraseRestoreMode(0);
    const TCoverageTarget target{env.document.Bounds(), benchdoc::kTile};
    const int32_t travel = int32_t(state.range(0));
    TPointer pointer;
    int64_t pixels = 0, events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        pointer.RecordEvent(travel);
        state.ResumeTiming();

        std::unique_ptr<TBufferImage> coverage =
            BrushEngine().TraceStroke(SampleRing(), nullptr, tool.Size(), tool.Edge(), target);
        if (coverage) {
            std::unique_ptr<FAction> action = tool.MakeAction(*coverage, events == 0);
            history.DoAction(std::move(action));
            pixels += XRect(coverage->Bounds()).PixelCount();
        }

        state.PauseTiming();
        ++events;
        if (history.CanUndo())
            history.Undo();
        coverage.reset();
        state.ResumeTiming();
    }
    history.ForgetDocument();
    KeepList().Clear();
    DropList().Clear();
    state.counters["coverage_px"] = double(pixels) / double(std::max<int64_t>(events, 1));
}

void BM_BrushDragEvent(benchmark::State& state) {
    static TBrushTool brush;
    BrushSizeParameter().Reset();
    DragEvent(state, brush);
}

void BM_MagicBrushDragEvent(benchmark::State& state) {
    static TMagicBrushTool magic;
    MagicBrushSizeParameter().Reset();
    ThresholdParameter().Reset();
    DecontaminateParameter().Reset();
    SetMagicColours();
    DragEvent(state, magic);
}

void BM_BlurDragEvent(benchmark::State& state) {
    static TBlurTool blur;
    BlurSizeParameter().Reset();
    BlurAmountParameter().Reset();
    DragEvent(state, blur);
}

void Travels(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(32)->Arg(128)->ArgName("travel")->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_BrushDragEvent)->Apply(Travels);
BENCHMARK(BM_MagicBrushDragEvent)->Apply(Travels);
BENCHMARK(BM_BlurDragEvent)->Apply(Travels);

} // namespace
