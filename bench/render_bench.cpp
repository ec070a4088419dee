// Redraw rate of the work view: a full redraw of a 1920 x 1080 view of a 6000 x 4000 RGB
// document (the filter, a layer mask as the output, 128 x 128 host tiles) at zoom 1/3 and 1,
// in the default single-layer view with the highlights shown. Each frame reads every image
// of the draw from our host again (scaled by the host at 1/3) and composes it through the
// host's display service onto its offscreen screen, as the view does on every paint.
// Variants: with keep and drop areas marked (their highlight buffers are read from the host
// too), and the composite view over a layer below with transparency.
//
// BM_ScrollStrip draws what a scroll by 100 pixels repaints: the 1920 x 100 strip it exposes at
// the bottom of the same view, through the same draw call (the rest of the view is moved, not
// drawn).
//
// items_per_second is frames per second.
//
// Run: build/release/bench/render_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only   (one command line)

#include "host/testing/test_host.h"
#include "hostapi/call_state.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "hostdoc/target_layer.h"
#include "image/tiled_bitmap.h"
#include "keepdrop/keep_drop_area.h"
#include "plugin/engine_inputs.h"
#include "plugin/plugin.h"
#include "render/draw_view.h"
#include "render/rendering.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr VPoint kView{1080, 1920};

uint8_t Clamp(double x) {
    return uint8_t(std::clamp(x, 0.0, 255.0));
}

// A smooth picture with some grain.
uint8_t Picture(int32_t v, int32_t h, int channel) {
    const double dv = (v - kHeight / 2) / 1500.0, dh = (h - kWidth / 2) / 1500.0;
    const double inside = std::exp(-(dv * dv + dh * dh));
    const int grain = int((uint32_t(v) * 2654435761u ^ uint32_t(h) * 40503u) >> 28) - 8;
    const double base[3] = {220 * inside + 30, 140 * inside + 60, 200 * (1 - inside) + 20};
    return Clamp(base[channel] + grain);
}

// A soft-edged ellipse: the mask the session is working on.
uint8_t Mask(int32_t v, int32_t h) {
    const double dv = (v - kHeight / 2) / 1600.0, dh = (h - kWidth / 2) / 2400.0;
    return Clamp((1.0 - std::sqrt(dv * dv + dh * dh)) * 2000.0);
}

void MarkBlock(TKeepDropArea& area, const XRect& block) {
    TInColourHostImage colour;
    ITileRectIterator pieces(block, area.TileSize());
    while (pieces.Next()) {
        const XRect piece = pieces.Current();
        TBitTile bits = area.ReadTile(piece);
        for (int32_t v = piece.top; v < piece.bottom; ++v)
            for (int32_t x = 0; x < piece.Width(); ++x)
                bits.words[size_t(v - piece.top) * size_t(bits.rowWords) + size_t(x >> 5)] |=
                    bits::kMasks[size_t(x & 31)];
        area.WriteTile(bits, colour);
    }
}

// The document and a filter call over it, built once.
struct Environment {
    Environment() : doc(host::modeRGBColor, kWidth, kHeight, {128, 128}) {
        hostapp::Layer& below = doc.AddLayer("Below", true, false);
        for (int c = 0; c < 3; ++c)
            below.composite[size_t(c)]->Fill([c](int32_t v, int32_t h) {
                return uint8_t((v / 64 + h / 64 + c) % 2 ? 200 : 90);
            });
        below.transparency->Fill([](int32_t, int32_t h) { return uint8_t(h * 255 / kWidth); });
        hostapp::Layer& top = doc.AddLayer("Top", true, true);
        for (int c = 0; c < 3; ++c)
            top.composite[size_t(c)]->Fill([c](int32_t v, int32_t h) { return Picture(v, h, c); });
        top.mask->Fill(Mask);
        ResetTargetLayer();
        ResetKeepDropAreas();
        THostDoc::Instance().ForgetDocument();
        services = std::make_unique<hostapp::ScopedHostServices>(doc, host);
        filter.SetParameterBlock(&services->Record());
        CallState().imageMode = doc.Mode();
        ConnectEngineInputs();
    }

    void MarkAreas() {
        if (marked)
            return;
        MarkBlock(KeepArea(), XRect(1500, 2000, 2200, 2900));
        MarkBlock(DropArea(), XRect(1700, 3100, 2400, 4000));
        marked = true;
    }

    hostapp::Host host;
    hostapp::Document doc;
    std::unique_ptr<hostapp::ScopedHostServices> services;
    TFilter filter;
    bool marked = false;
};

Environment& Env() {
    static Environment environment;
    return environment;
}

// The settings and geometry of one case. state.range(0): 1 = zoom 1/3, 3 = zoom 1 (the zoom is
// range / 3); range(1): 0 plain, 1 with highlights marked, 2 composite view with highlights
// marked.
struct Case {
    explicit Case(benchmark::State& state)
        : env(Env()), settings(TRenderingSetup::ForCurrentCall()),
          scale(double(state.range(0)) / 3.0) {
        if (state.range(1) > 0)
            env.MarkAreas();
        else
            ResetKeepDropAreas();
        if (state.range(1) == 2)
            settings.ViewMode().SetValue(view_mode::Composite);
        // The view is centred on the document's content.
        const VPoint content{int32_t(kHeight * scale), int32_t(kWidth * scale)};
        origin =
            VPoint{std::max(0, (content.v - kView.v) / 2), std::max(0, (content.h - kView.h) / 2)};
    }
    TViewGeometry Geometry() const { return TViewGeometry{scale, {}, origin}; }

    Environment& env; // first: the settings are read from its call
    TRendering settings;
    double scale;
    VPoint origin;
};

void Draw(benchmark::State& state, const Case& c, const VRegion& update) {
    Environment& env = c.env;
    const TViewGeometry geometry = c.Geometry();
    const int calls = env.host.DisplayCalls();
    for (auto _ : state)
        DrawView(c.settings, update, geometry, nullptr);
    state.SetItemsProcessed(state.iterations());
    state.counters["display_calls_per_frame"] =
        double(env.host.DisplayCalls() - calls) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_FullRedraw(benchmark::State& state) {
    const Case c(state);
    Draw(state, c,
         VRegion(VRect{c.origin.v, c.origin.h, c.origin.v + kView.v, c.origin.h + kView.h}));
}

void BM_ScrollStrip(benchmark::State& state) {
    constexpr int32_t kStrip = 100;
    const Case c(state);
    const int32_t bottom = c.origin.v + kView.v;
    Draw(state, c, VRegion(VRect{bottom - kStrip, c.origin.h, bottom, c.origin.h + kView.h}));
}

BENCHMARK(BM_FullRedraw)
    ->ArgNames({"zoom_x3", "case"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({1, 2})
    ->Args({3, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_ScrollStrip)
    ->ArgNames({"zoom_x3", "case"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({1, 1})
    ->Args({3, 1})
    ->Args({1, 2})
    ->Args({3, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
