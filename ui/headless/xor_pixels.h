#pragma once
// XorPixels: the pixels an exclusive-or shape covers, each once, so that inverting them all
// twice restores the picture exactly.
//
// - Line: the pixels from `from` towards `to` along the usual integer line walk, `to` itself
//   left out (so a polyline does not invert its joints twice).
// - Rectangle: the one-pixel outline of the half-open rectangle.
// - Focus rectangle: every other pixel of that outline, those whose v + h is even.
// - Ellipse: the pixels of the filled ellipse inscribed in the rectangle (tested at pixel
//   centres) that touch a pixel outside it.
// Empty rectangles cover nothing.
//
// Pure function; any thread.

#include "ui/xor_primitive.h"

#include <vector>

namespace ui {

std::vector<VPoint> XorPixels(const XorPrimitive& primitive);

} // namespace ui
