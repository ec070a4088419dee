#pragma once
// The geometry of the brush family, as functions of the two slider values: the size s and the
// edge e (0..255 each; a tool's size/edge parameter holds s as its low value and s + e as its
// high value). Distances are image pixels. The soft edge of a path fill (its blur's σ is E of
// the pen's mask edge width, its margin comes from the two reaches beyond the core) and the
// magic pen's search radius (Rc of its search width, plus a half pixel) are measured with the
// same functions.
//
// The sliders are squared so that small brushes get fine steps:
//   core radius    Rc(s) = ((s + 10)² − 100) × 128 / (265² − 100)        0 .. 128
//   edge width     E(e)  = ((e + 10)² − 100) × 64 / (265² − 100)         0 .. 64
// Beyond the core the brush falls off as a Gaussian of the distance from the core:
//   sigma(e) = 1.3 × (E(e) + 0.4),  k(e) = −0.5 / sigma(e)²,  value = exp(k × (d − Rc)²)
// which reaches 1/2550 (a tenth of one step of 255) at the falloff reach b(e) = sqrt(ln(1/2550)
// / k(e)) beyond the core, the outer radius
//   Ro(s, e) = Rc(s) + b(e).
// The spacing reach a(e) = 2.5 × (E(e) + 0.4) beyond the core gives the spacing radius
// Rs(s, e) = Rc(s) + a(e); the stamps are spaced for a circle of that radius:
// the chord of that circle whose arc bulges a quarter pixel, so the scallops between stamps
// stay within a quarter pixel, and never less than one sub-pixel step 1 / N.
// N, the number of sub-pixel positions per axis, shrinks as the brush grows:
//   N = min(10, max(1, trunc(100 / Ro))).

#include <algorithm>
#include <cmath>

namespace brush {

inline double CoreRadius(int s) {
    return ((s + 10.0) * (s + 10.0) - 100.0) * 128.0 / (265.0 * 265.0 - 100.0);
}
inline double EdgeWidth(int e) {
    return ((e + 10.0) * (e + 10.0) - 100.0) * 64.0 / (265.0 * 265.0 - 100.0);
}
inline double Sigma(int e) {
    return 1.3 * (EdgeWidth(e) + 0.4);
}
inline double GaussCoefficient(int e) {
    const double sigma = Sigma(e);
    return -0.5 / (sigma * sigma);
}
inline double FalloffReach(int e) {
    return std::sqrt(std::log(1.0 / 2550.0) / GaussCoefficient(e));
}
inline double SpacingReach(int e) {
    return (EdgeWidth(e) + 0.4) * 2.5;
}
inline double OuterRadius(int s, int e) {
    return CoreRadius(s) + FalloffReach(e);
}
inline double SpacingRadius(int s, int e) {
    return CoreRadius(s) + SpacingReach(e);
}
inline int SubPixelSteps(double outerRadius) {
    return std::min(10, std::max(1, int(100.0 / outerRadius)));
}
inline double StampSpacing(int s, int e) {
    const double rs = SpacingRadius(s, e);
    const int n = SubPixelSteps(OuterRadius(s, e));
    return std::max(2.0 * std::sqrt(2.0 * rs * 0.25 - 0.25 * 0.25), 1.0 / n);
}

} // namespace brush
