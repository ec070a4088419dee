// The keep/drop engine's quality baseline (a report, not a test).
//
// Three synthetic scenes with a known foreground F, background B and soft alpha a are
// composited (C = a F + (1 − a) B, rounded): an anti-aliased disc, thin hair-like strands
// hanging from a solid block, and a soft 30-pixel gradient edge. One keep colour and one drop
// colour are sampled (9 x 9 pixels each) from the pure regions, and the whole image is computed
// in dual mode, once for opacity only and once with decontamination. Printed per scene:
//   alpha SAD   Σ |n/255 − a| over the image (alpha in 0..1), and the same per pixel;
//   alpha MSE   mean (n/255 − a)²;
//   colour      mean absolute channel error against F (0..255) over the pixels that are truly
//               mixed (0 < a < 1) and visible (n > 0): the composite as it is, and after
//               decontamination.
//
// Run: build/release/bench/keepdrop_quality

#include "host/testing/test_host.h"
#include "hostapi/document_geometry.h"
#include "image/buffer_image.h"
#include "image/tile_walk.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/operator_pass.h"
#include "keepdrop/parameters.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr VRect kBounds{0, 0, kHeight, kWidth};
using Rgb = std::array<double, 3>;

// A little grain so the pure regions are not single colours.
double Grain(int32_t v, int32_t h, uint32_t seed) {
    const uint32_t x = (uint32_t(v) * 73856093u) ^ (uint32_t(h) * 19349663u) ^ (seed * 83492791u);
    return double((x * 2654435761u) >> 28) - 7.5; // −7.5 .. 7.5
}
Rgb Foreground(int32_t v, int32_t h) {
    const double g = Grain(v, h, 1);
    return {225 + g, 150 + g, 60 + g};
}
Rgb Background(int32_t v, int32_t h) {
    const double g = Grain(v, h, 2);
    return {40 + g + h * 0.02, 95 + g, 190 + g - v * 0.02};
}

// Coverage of a pixel by a shape, from 8 x 8 samples.
double Coverage(int32_t v, int32_t h, const std::function<bool(double, double)>& inside) {
    int hits = 0;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            hits += inside(v + (i + 0.5) / 8, h + (j + 0.5) / 8);
    return hits / 64.0;
}

struct Scene {
    std::string name;
    std::function<double(int32_t, int32_t)> alpha;
    VPoint pureForeground; // centre of a 9 x 9 patch with a = 1
    VPoint pureBackground; // and one with a = 0
};

std::vector<Scene> Scenes() {
    std::vector<Scene> scenes;
    scenes.push_back({"anti-aliased disc",
                      [](int32_t v, int32_t h) {
                          return Coverage(v, h, [](double y, double x) {
                              return (y - 384) * (y - 384) + (x - 512) * (x - 512) <= 250.0 * 250;
                          });
                      },
                      {384, 512},
                      {50, 50}});
    scenes.push_back({"hair strands",
                      [](int32_t v, int32_t h) {
                          if (v < 150)
                              return 1.0;
                          return Coverage(v, h, [](double y, double x) {
                              for (int s = 0; s < 40; ++s) {
                                  const double x0 = 40 + s * 24.0;
                                  const double width = 0.6 + (s % 8) * 0.2;
                                  const double centre =
                                      x0 + 14 * std::sin(y / (37.0 + s % 5 * 9) + s);
                                  if (std::abs(x - centre) <= width / 2)
                                      return true;
                              }
                              return false;
                          });
                      },
                      {60, 500},
                      {700, 1010}});
    scenes.push_back(
        {"soft gradient edge",
         [](int32_t, int32_t h) { return std::clamp((h + 0.5 - 500) / 30.0, 0.0, 1.0); },
         {384, 800},
         {384, 200}});
    return scenes;
}

struct Result {
    double sad = 0, mse = 0, compositeError = 0, decontaminatedError = 0;
    int64_t mixed = 0;
};

Result Measure(const Scene& scene) {
    std::vector<double> alpha(size_t(kWidth) * kHeight);
    TPixelBuffer composite(kBounds, 3);
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h) {
            const double a = scene.alpha(v, h);
            alpha[size_t(v) * kWidth + size_t(h)] = a;
            const Rgb f = Foreground(v, h), b = Background(v, h);
            for (int c = 0; c < 3; ++c)
                composite.CursorAt({v, h}).pixel[c] = uint8_t(
                    std::clamp(std::lround(a * f[size_t(c)] + (1 - a) * b[size_t(c)]), 0L, 255L));
        }
    TBufferImage colour(IImageMode(mode::RGB), kBounds, {128, 128});
    colour.Write(kBounds, composite.Cursor(), pad::Strict);

    auto sample = [&](TKeepDropList& list, VPoint centre) {
        list.Clear();
        TKeepDropColour c;
        for (int32_t v = centre.v - 4; v <= centre.v + 4; ++v)
            for (int32_t h = centre.h - 4; h <= centre.h + 4; ++h) {
                const uint8_t* p = composite.CursorAt({v, h}).pixel;
                const uint8_t pixel[4] = {p[0], p[1], p[2], 0};
                c.AddSample(pixel);
            }
        list.AddColour(c);
    };
    sample(KeepList(), scene.pureForeground);
    sample(DropList(), scene.pureBackground);

    TBufferImage opacity(IImageMode(mode::Grayscale), kBounds, {128, 128},
                         std::array<uint8_t, 1>{255});
    DecontaminateParameter().SetValue(0);
    {
        TKeepDropScope scope(opacity, colour, EditMode::Dual, true);
        RunOperatorPass(scope.Op(), opacity, colour, kBounds);
    }
    // The colour output starts as the composite, fully opaque.
    TPixelBuffer start(kBounds, 4);
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h) {
            std::copy_n(composite.CursorAt({v, h}).pixel, 3, start.CursorAt({v, h}).pixel);
            start.CursorAt({v, h}).pixel[3] = 255;
        }
    TBufferImage decontaminated(IImageMode(mode::RGB).WithExtraPlane(), kBounds, {128, 128});
    decontaminated.Write(kBounds, start.Cursor(), pad::Strict);
    DecontaminateParameter().SetValue(1);
    {
        TKeepDropScope scope(decontaminated, colour, EditMode::Dual, true);
        RunOperatorPass(scope.Op(), decontaminated, colour, kBounds);
    }
    DecontaminateParameter().SetValue(0);

    TPixelBuffer n(kBounds, 1), out(kBounds, 4);
    opacity.Read(kBounds, n.Cursor(), pad::Strict);
    decontaminated.Read(kBounds, out.Cursor(), pad::Strict);
    Result r;
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h) {
            const double a = alpha[size_t(v) * kWidth + size_t(h)];
            const uint8_t opacityByte = n.CursorAt({v, h}).pixel[0];
            const double e = opacityByte / 255.0 - a;
            r.sad += std::abs(e);
            r.mse += e * e;
            if (a > 0 && a < 1 && opacityByte > 0) {
                const Rgb f = Foreground(v, h);
                for (int c = 0; c < 3; ++c) {
                    r.compositeError +=
                        std::abs(composite.CursorAt({v, h}).pixel[c] - f[size_t(c)]);
                    r.decontaminatedError += std::abs(out.CursorAt({v, h}).pixel[c] - f[size_t(c)]);
                }
                ++r.mixed;
            }
        }
    r.mse /= double(kWidth) * kHeight;
    if (r.mixed) {
        r.compositeError /= 3.0 * double(r.mixed);
        r.decontaminatedError /= 3.0 * double(r.mixed);
    }
    return r;
}

} // namespace

int main() {
    hostapp::Document document = hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight);
    hostapp::ScopedHostServices services(document);
    DocumentGeometry().documentRect = kBounds;
    ResetKeepDropAreas();
    SetKeepDropDocument(kBounds);
    std::printf("keep/drop quality baseline, %d x %d, defaults %d / %d, dual mode\n", kWidth,
                kHeight, ThresholdParameter().Low(), ThresholdParameter().High());
    std::printf("%-20s %12s %14s %12s %9s %16s %16s\n", "scene", "alpha SAD", "SAD per pixel",
                "alpha MSE", "mixed px", "colour err (C)", "colour err (deco)");
    for (const Scene& scene : Scenes()) {
        const Result r = Measure(scene);
        std::printf("%-20s %12.1f %14.5f %12.6f %9lld %16.2f %16.2f\n", scene.name.c_str(), r.sad,
                    r.sad / (double(kWidth) * kHeight), r.mse, static_cast<long long>(r.mixed),
                    r.compositeError, r.decontaminatedError);
    }
    KeepList().Clear();
    DropList().Clear();
    return 0;
}
