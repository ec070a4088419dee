#pragma once
// One shape drawn in exclusive-or: the cues of the tools (rubber bands, brush outlines, focus
// rectangles) and path outlines are drawn this way, so drawing the same shape again erases it.
//
// Coordinates are view (client) coordinates. A line covers its start point and every pixel up to,
// but not including, its end point. Rectangles are half-open (base/vrect.h); an ellipse is the
// outline of the ellipse inscribed in its rectangle; a focus rectangle is the dotted outline of
// its rectangle.
//
// Value type; any thread.

#include "base/vrect.h"

namespace ui {

enum class XorShape { Line, Ellipse, Rectangle, FocusRectangle };

struct XorPrimitive {
    XorShape shape = XorShape::Line;
    // Line: from and to. The other shapes: the rectangle `bounds`.
    VPoint from;
    VPoint to;
    VRect bounds;

    static XorPrimitive Line(VPoint from, VPoint to) { return {XorShape::Line, from, to, {}}; }
    static XorPrimitive Ellipse(const VRect& r) { return {XorShape::Ellipse, {}, {}, r}; }
    static XorPrimitive Rectangle(const VRect& r) { return {XorShape::Rectangle, {}, {}, r}; }
    static XorPrimitive FocusRectangle(const VRect& r) {
        return {XorShape::FocusRectangle, {}, {}, r};
    }

    friend constexpr bool operator==(const XorPrimitive&, const XorPrimitive&) = default;
};

} // namespace ui
