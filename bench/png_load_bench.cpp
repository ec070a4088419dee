// Loading a document from PNG files, as selvage-host does before every call: a 4000 x 4000 RGB
// photograph-like image (a smooth picture with a little grain in every channel) and its grayscale
// selection. BM_DecodeOnly reads and decodes both files; BM_LoadDocument also builds the
// document's channels from them. The files are written once, to the temporary folder; set
// SELVAGE_PNG_BENCH_IMAGE and SELVAGE_PNG_BENCH_SELECTION to time other files instead (a real
// photograph and its selection, say). BM_Encode and BM_Decode time the codec alone, in memory,
// on a 6000 x 4000 RGBA layer (the photograph-like picture with a soft-edged alpha, as a masked
// layer is written), in megabytes of pixels per second.
//
// Run: build/release/bench/png_load_bench --benchmark_repetitions=3
//        --benchmark_report_aggregates_only   (one command line)

#include "host/files/file_io.h"
#include "host/files/png_document.h"
#include "host/files/png_io.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr int32_t kSide = 4000;

uint8_t Clamp(double x) {
    return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x);
}

// The photograph-like picture at (v, h) of a width × height image: a smooth subject (a bell
// curve spread over `spread` rows and columns) with a little grain in every channel, written to
// rgb[0..2]; the soft-edged alpha of an ellipse of radii `edge` is returned.
struct Shape {
    double spreadV, spreadH;
    double edgeV, edgeH;
};

uint8_t PhotoPixel(int32_t v, int32_t h, int32_t width, int32_t height, const Shape& shape,
                   uint8_t* rgb) {
    const double dv = (v - height / 2) / shape.spreadV, dh = (h - width / 2) / shape.spreadH;
    const double inside = std::exp(-(dv * dv + dh * dh));
    uint32_t grain = uint32_t(v) * 2654435761u ^ uint32_t(h) * 40503u;
    grain = (grain ^ grain >> 15) * 2246822519u;
    grain ^= grain >> 13;
    const double base[3] = {220 * inside + 30 + 40 * std::sin(h / 97.0),
                            140 * inside + 60 + 30 * std::cos(v / 53.0), 200 * (1 - inside) + 20};
    for (int c = 0; c < 3; ++c)
        rgb[c] = Clamp(base[c] + double((grain >> (8 * c)) & 7) - 4);
    const double ev = (v - height / 2) / shape.edgeV, eh = (h - width / 2) / shape.edgeH;
    return Clamp((1.0 - std::sqrt(ev * ev + eh * eh)) * 300.0);
}

void Write(const std::filesystem::path& file, const hostapp::Image& image) {
    const std::vector<uint8_t> bytes = hostapp::EncodePng(image);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Files {
    Files() {
        const char* givenImage = std::getenv("SELVAGE_PNG_BENCH_IMAGE");
        const char* givenSelection = std::getenv("SELVAGE_PNG_BENCH_SELECTION");
        if (givenImage && givenSelection) {
            image = givenImage;
            selection = givenSelection;
            return;
        }
        written = true;
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        image = folder / "selvage_png_load_bench_image.png";
        selection = folder / "selvage_png_load_bench_selection.png";
        hostapp::Image picture{kSide, kSide, 3, std::vector<uint8_t>(size_t(kSide) * kSide * 3)};
        hostapp::Image mask{kSide, kSide, 1, std::vector<uint8_t>(size_t(kSide) * kSide)};
        for (int32_t v = 0; v < kSide; ++v)
            for (int32_t h = 0; h < kSide; ++h) {
                const size_t at = size_t(v) * kSide + size_t(h);
                mask.pixels[at] = PhotoPixel(v, h, kSide, kSide, {1500, 1500, 1400, 1700},
                                             &picture.pixels[at * 3]);
            }
        Write(image, picture);
        Write(selection, mask);
    }
    ~Files() {
        if (!written)
            return;
        std::error_code ignored;
        std::filesystem::remove(image, ignored);
        std::filesystem::remove(selection, ignored);
    }
    std::filesystem::path image, selection;
    bool written = false; // by the benchmark, so removed at the end
};

const Files& TheFiles() {
    static const Files files;
    return files;
}

void BM_DecodeOnly(benchmark::State& state) {
    const Files& files = TheFiles();
    for (auto _ : state) {
        benchmark::DoNotOptimize(hostapp::ReadPng(files.image).pixels.data());
        benchmark::DoNotOptimize(hostapp::ReadPng(files.selection).pixels.data());
    }
}

void BM_LoadDocument(benchmark::State& state) {
    const Files& files = TheFiles();
    hostapp::DocumentFiles load;
    load.image = files.image;
    load.selection = files.selection;
    for (auto _ : state) {
        const hostapp::Document document = hostapp::LoadDocument(load);
        benchmark::DoNotOptimize(&document);
    }
}

// The 24-megapixel RGBA layer, made once.
const hostapp::Image& Layer() {
    static const hostapp::Image layer = [] {
        constexpr int32_t kWidth = 6000, kHeight = 4000;
        hostapp::Image image{kWidth, kHeight, 4,
                             std::vector<uint8_t>(size_t(kWidth) * kHeight * 4)};
        for (int32_t v = 0; v < kHeight; ++v)
            for (int32_t h = 0; h < kWidth; ++h) {
                uint8_t* pixel = &image.pixels[(size_t(v) * kWidth + size_t(h)) * 4];
                pixel[3] = PhotoPixel(v, h, kWidth, kHeight, {1500, 2000, 1400, 2100}, pixel);
            }
        return image;
    }();
    return layer;
}

void BM_Encode(benchmark::State& state) {
    const hostapp::Image& layer = Layer();
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> png = hostapp::EncodePng(layer);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(layer.pixels.size()));
    state.counters["png_MB"] = double(size) / 1e6;
}

void BM_Decode(benchmark::State& state) {
    const hostapp::Image& layer = Layer();
    const std::vector<uint8_t> png = hostapp::EncodePng(layer);
    for (auto _ : state)
        benchmark::DoNotOptimize(hostapp::DecodePng(png, "layer.png").pixels.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(layer.pixels.size()));
}

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
