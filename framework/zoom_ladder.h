#pragma once
// The fixed ladder of zoom levels of a magnified view, and the steps along it.
//
// The ladder has 24 levels, ascending, from 0.01 to 16. A scale is compared with the levels
// with the tolerance kZoomTolerance, so that a scale computed as 0.6666667 still counts as
// the level 2/3 when stepping. Pure functions; any thread.

#include <array>

namespace zoom_ladder {

inline constexpr std::array<double, 24> kLevels = {
    0.01, 0.015,   0.02, 0.03, 0.04, 0.05, 1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 0.25, 1.0 / 3,
    0.5,  2.0 / 3, 1.0,  2.0,  3.0,  4.0,  5.0,      6.0,      7.0,     8.0,     12.0, 16.0};

inline constexpr double kMinimumScale = 0.01;
inline constexpr double kMaximumScale = 16.0;
// 2147483647 times the double epsilon: about 4.8e-7.
inline constexpr double kZoomTolerance = 2147483647.0 * 2.220446049250313e-16;

// The first level at or above scale + kZoomTolerance, or 16 when there is none.
double NextZoomIn(double scale);
// The last level at or below scale - kZoomTolerance, or 0.01 when there is none.
double NextZoomOut(double scale);
// The largest level at or below scale (exactly, without the tolerance), or 0.01 when the
// scale is below every level.
double SnapDown(double scale);

} // namespace zoom_ladder
