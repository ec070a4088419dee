#pragma once
// Small masks for the work-path tests: text art, generated shapes, and an exact even-odd
// point-in-polygon test over a trace result.

#include "base/vrect.h"
#include "paths/work_path_trace.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace workpath_test {

struct Mask {
    VRect bounds;
    std::vector<uint8_t> pixels; // rows of bounds width

    int32_t Width() const { return bounds.right - bounds.left; }
    int32_t Height() const { return bounds.bottom - bounds.top; }
    uint8_t& At(int32_t row, int32_t column) {
        return pixels[size_t(row - bounds.top) * size_t(Width()) + size_t(column - bounds.left)];
    }
    uint8_t At(int32_t row, int32_t column) const {
        return pixels[size_t(row - bounds.top) * size_t(Width()) + size_t(column - bounds.left)];
    }
};

inline Mask Blank(VRect bounds, uint8_t value = 0) {
    Mask mask{bounds, {}};
    mask.pixels.assign(size_t(mask.Width()) * size_t(mask.Height()), value);
    return mask;
}

// '#' is 255, '.' is 0, a digit d is d * 28 (so '9' is 252).
inline Mask FromArt(const std::vector<std::string>& rows, int32_t top = 0, int32_t left = 0) {
    Mask mask = Blank(
        {top, left, top + int32_t(rows.size()), left + int32_t(rows.empty() ? 0 : rows[0].size())});
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            mask.At(top + int32_t(r), left + int32_t(c)) = ch == '#' ? 255
                                                           : ch >= '0' && ch <= '9'
                                                               ? uint8_t((ch - '0') * 28)
                                                               : 0;
        }
    return mask;
}

// A disc of radius `radius` pixels centred at (cy, cx) in pixel coordinates (pixel centres at
// +0.5), binary.
// With `smooth`, each pixel holds its coverage (8 x 8 subsamples) instead.
inline Mask Disc(int32_t size, double cy, double cx, double radius, bool smooth = false) {
    Mask mask = Blank({0, 0, size, size});
    const int n = smooth ? 8 : 1;
    for (int32_t r = 0; r < size; ++r)
        for (int32_t c = 0; c < size; ++c) {
            int covered = 0;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const double dy = r + (i + 0.5) / n - cy, dx = c + (j + 0.5) / n - cx;
                    covered += dy * dy + dx * dx < radius * radius;
                }
            mask.At(r, c) = uint8_t((covered * 255 + n * n / 2) / (n * n));
        }
    return mask;
}

inline Mask Noise(VRect bounds, uint32_t seed, bool binary) {
    Mask mask = Blank(bounds);
    std::mt19937 random(seed);
    for (uint8_t& value : mask.pixels)
        value = binary ? ((random() & 1) ? 255 : 0) : uint8_t(random() & 0xFF);
    return mask;
}

inline TTraceResult Trace(const Mask& mask, int32_t threshold, double squaredTolerance) {
    return TraceMask(mask.pixels.data(), mask.Width(), mask.bounds,
                     TTraceSettings{threshold, squaredTolerance});
}

// Even-odd inside test of a point (sub-pixel units) against every subpath. Exact: all
// coordinates are integers. Points exactly on an edge count by the usual half-open rule.
inline bool InsideEvenOdd(const TTraceResult& result, int64_t v, int64_t h) {
    bool inside = false;
    for (const TTraceSubpath& subpath : result.subpaths) {
        for (size_t i = 0; i < subpath.count; ++i) {
            const VPoint a = result.points[subpath.first + i];
            const VPoint b = result.points[subpath.first + (i + 1) % subpath.count];
            if ((a.v > v) == (b.v > v))
                continue;
            // h < a.h + (v - a.v) * (b.h - a.h) / (b.v - a.v), without division.
            const int64_t dv = int64_t(b.v) - a.v;
            const int64_t lhs = (h - a.h) * dv;
            const int64_t rhs = (v - a.v) * (int64_t(b.h) - a.h);
            if (dv > 0 ? lhs < rhs : lhs > rhs)
                inside = !inside;
        }
    }
    return inside;
}

// Distance in sub-pixel units from a point to a closed polygon's outline.
inline double DistanceToOutline(const TTraceResult& result, const TTraceSubpath& subpath, double v,
                                double h) {
    double best = 1e300;
    for (size_t i = 0; i < subpath.count; ++i) {
        const VPoint a = result.points[subpath.first + i];
        const VPoint b = result.points[subpath.first + (i + 1) % subpath.count];
        const double ev = double(b.v) - a.v, eh = double(b.h) - a.h;
        const double length2 = ev * ev + eh * eh;
        double t = length2 > 0 ? ((v - a.v) * ev + (h - a.h) * eh) / length2 : 0;
        t = std::fmin(1, std::fmax(0, t));
        const double dv = a.v + t * ev - v, dh = a.h + t * eh - h;
        best = std::fmin(best, std::sqrt(dv * dv + dh * dh));
    }
    return best;
}

} // namespace workpath_test
