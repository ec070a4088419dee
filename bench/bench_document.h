#pragma once
// A 6000 × 4000 RGB document with a layer mask inside a plug-in call over our host, for the
// benches that drive tools and actions: a headless platform, the call's host services, the
// history forgotten around it. The colours are photo-like (smooth shading, hard-edged shapes
// and grain) and the mask can be set from plain bytes, which the OpenCV cases share.
//
// One per program (BenchDocument()), built on first use and kept.

#include "../tests/plugin/call_scope.h"

#include "hostdoc/host_doc.h"
#include "keepdrop/keep_drop_area.h"
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace benchdoc {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr VPoint kTile{128, 128};
constexpr VRect kBounds{0, 0, kHeight, kWidth};

// The photo-like picture: a warm subject (a large ellipse and a few discs with hard edges) on a
// cool shaded background, with grain of ±8 levels.
inline std::array<uint8_t, 3> Picture(int32_t v, int32_t h) {
    const double dv = (v - kHeight / 2) / 1400.0, dh = (h - kWidth / 2) / 2000.0;
    const bool subject = dv * dv + dh * dh < 1.0 || std::hypot(v - 800.0, h - 1000.0) < 450 ||
                         std::hypot(v - 3300.0, h - 5100.0) < 500;
    const double shade = 0.5 + 0.5 * std::sin(v / 700.0) * std::cos(h / 900.0);
    const int grain = int((uint32_t(v) * 2654435761u ^ uint32_t(h) * 40503u) >> 28) - 8;
    auto clamp = [](double x) { return uint8_t(std::clamp(x, 0.0, 255.0)); };
    if (subject)
        return {clamp(170 + 60 * shade + grain), clamp(100 + 50 * shade + grain),
                clamp(50 + 30 * shade + grain)};
    return {clamp(40 + 40 * shade + grain), clamp(70 + 50 * shade + grain),
            clamp(140 + 80 * shade + grain)};
}

// Mask bytes, row by row: a cut-out (the subject opaque, the background clear, mostly uniform
// tiles) or a detailed mask (soft shading and noise, no uniform tile).
enum class MaskKind { CutOut, Detailed };

inline std::vector<uint8_t> MaskBytes(MaskKind kind) {
    std::vector<uint8_t> bytes(size_t(kWidth) * kHeight);
    std::mt19937 random(7);
    for (int32_t v = 0; v < kHeight; ++v)
        for (int32_t h = 0; h < kWidth; ++h) {
            const std::array<uint8_t, 3> p = Picture(v, h);
            uint8_t value = p[0] > p[2] ? 255 : 0;
            if (kind == MaskKind::Detailed)
                value = uint8_t(std::clamp(int(value) / 2 + 64 + int(random() % 64) - 32, 0, 255));
            bytes[size_t(v) * kWidth + size_t(h)] = value;
        }
    return bytes;
}

struct Environment {
    Environment() {
        THostDoc::Instance().ForgetDocument();
        ResetKeepDropAreas();
        SetKeepDropDocument(document.Bounds());
        for (size_t c = 0; c < 3; ++c)
            document.TargetLayer()->composite[c]->Fill(
                [c](int32_t v, int32_t h) { return Picture(v, h)[c]; });
    }
    ~Environment() {
        THostDoc::Instance().ForgetDocument();
        ResetKeepDropAreas();
    }

    hostapp::Channel& Mask() { return *document.TargetLayer()->mask; }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform platformScope{system};
    hostapp::Host host;
    hostapp::Document document =
        hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, kTile, {.mask = true});
    TCallScope call{document, host};
};

inline Environment& BenchDocument() {
    static Environment environment;
    return environment;
}

} // namespace benchdoc
