/*
 * Computes which pixels each exclusive-or shape covers: straight lines, rectangle outlines, dotted
 * focus outlines and ellipse outlines. XorPixels picks a helper by shape, and each helper lists
 * its pixels as VPoint {v, h} without repeats. Rectangles are half-open, so the right column and
 * bottom row lie outside.
 */
#include "ui/headless/xor_pixels.h"

#include <cstdlib>

namespace ui {

namespace {

bool IsEmpty(const VRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// An integer line walk. dh counts up and dv counts down, and the error term picks the axis or axes
// to step. The loop stops on reaching `to`, so `to` is left out and from == to gives nothing.
// Example: (0,0) to (1,3) gives error 2, then (0,0), (0,1), (1,2).
std::vector<VPoint> LinePixels(VPoint from, VPoint to) {
    std::vector<VPoint> pixels;
    const int32_t dh = std::abs(to.h - from.h), dv = -std::abs(to.v - from.v);
    const int32_t sh = from.h < to.h ? 1 : -1, sv = from.v < to.v ? 1 : -1;
    int32_t error = dh + dv;
    VPoint p = from;
    while (!(p == to)) {
        pixels.push_back(p);
        const int32_t twice = 2 * error;
        if (twice >= dv) {
            error += dv;
            p.h += sh;
        }
        if (twice <= dh) {
            error += dh;
            p.v += sv;
        }
    }
    return pixels;
}

// The outline, each pixel once: the top and bottom rows whole, then the side columns between.
std::vector<VPoint> OutlinePixels(const VRect& r) {
    std::vector<VPoint> pixels;
    if (IsEmpty(r))
        return pixels;
    for (int32_t h = r.left; h < r.right; ++h)
        pixels.push_back({r.top, h});
    // A rectangle one row high has its bottom row equal to its top row, so that row is not listed
    // a second time.
    if (r.bottom - 1 > r.top)
        for (int32_t h = r.left; h < r.right; ++h)
            pixels.push_back({r.bottom - 1, h});
    for (int32_t v = r.top + 1; v < r.bottom - 1; ++v) {
        pixels.push_back({v, r.left});
        // Likewise a rectangle one column wide has no second side column. A 1x1 rectangle
        // therefore yields its single pixel.
        if (r.right - 1 > r.left)
            pixels.push_back({v, r.right - 1});
    }
    return pixels;
}

std::vector<VPoint> EllipsePixels(const VRect& r) {
    std::vector<VPoint> pixels;
    if (IsEmpty(r))
        return pixels;
    // The centre is the midpoint of the first and last pixel centres, and the radii are half the
    // extents. For {0,0,4,4}: centre 1.5, radius 2, and row 0 gives y = -0.75.
    const double cv = (r.top + r.bottom - 1) / 2.0, ch = (r.left + r.right - 1) / 2.0;
    const double rv = (r.bottom - r.top) / 2.0, rh = (r.right - r.left) / 2.0;
    auto inside = [&](int32_t v, int32_t h) {
        // Outside the rectangle counts as outside the ellipse, so pixels on the rectangle's edge
        // count as boundary pixels.
        if (v < r.top || v >= r.bottom || h < r.left || h >= r.right)
            return false;
        const double y = (v - cv) / rv, x = (h - ch) / rh;
        return x * x + y * y <= 1.0;
    };
    for (int32_t v = r.top; v < r.bottom; ++v)
        for (int32_t h = r.left; h < r.right; ++h)
            if (inside(v, h) &&
                (!inside(v - 1, h) || !inside(v + 1, h) || !inside(v, h - 1) || !inside(v, h + 1)))
                pixels.push_back({v, h});
    return pixels;
}

} // namespace

std::vector<VPoint> XorPixels(const XorPrimitive& primitive) {
    switch (primitive.shape) {
    case XorShape::Line:
        return LinePixels(primitive.from, primitive.to);
    case XorShape::Rectangle:
        return OutlinePixels(primitive.bounds);
    // Parity is taken in absolute coordinates, so the same rectangle always gets the same dots.
    case XorShape::FocusRectangle: {
        std::vector<VPoint> dots;
        for (VPoint p : OutlinePixels(primitive.bounds))
            if (((p.v + p.h) & 1) == 0)
                dots.push_back(p);
        return dots;
    }
    case XorShape::Ellipse:
        return EllipsePixels(primitive.bounds);
    }
    return {};
}

} // namespace ui
