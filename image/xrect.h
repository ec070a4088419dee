#pragma once
// XRect: a VRect with its operations. Every image and bitmap keeps its bounds as one.
//
// Half-open like VRect: rows top..bottom-1, columns left..right-1. A rectangle is empty when
// right <= left or bottom <= top; every empty rectangle is contained in nothing and meets
// nothing. Widths and heights are 32-bit like the coordinates; pixel counts are 64-bit.
//
// A value type; any thread.

#include "base/vrect.h"

#include <algorithm>
#include <cstdint>

class XRect : public VRect {
public:
    constexpr XRect() = default;
    constexpr XRect(const VRect& rect) : VRect(rect) {}
    constexpr XRect(int32_t top, int32_t left, int32_t bottom, int32_t right)
        : VRect{top, left, bottom, right} {}
    // The rectangle of `size` (v = height, h = width) whose top-left corner is `topLeft`.
    static constexpr XRect FromSize(VPoint topLeft, VPoint size) {
        return XRect(topLeft.v, topLeft.h, topLeft.v + size.v, topLeft.h + size.h);
    }

    constexpr int32_t Width() const { return right - left; }
    constexpr int32_t Height() const { return bottom - top; }
    constexpr VPoint TopLeft() const { return {top, left}; }
    constexpr VPoint Size() const { return {Height(), Width()}; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    // Width × height, 0 for an empty rectangle.
    constexpr int64_t PixelCount() const {
        return IsEmpty() ? 0 : int64_t(Width()) * int64_t(Height());
    }

    // True when `other` lies inside this rectangle (edge by edge, as the lock rules need it:
    // an empty rectangle with edges outside is not contained).
    constexpr bool Contains(const VRect& other) const {
        return left <= other.left && right >= other.right && top <= other.top &&
               bottom >= other.bottom;
    }
    constexpr bool Contains(VPoint p) const {
        return p.v >= top && p.v < bottom && p.h >= left && p.h < right;
    }
    // True when the two rectangles share at least one pixel.
    constexpr bool Meets(const VRect& other) const { return !Intersection(*this, other).IsEmpty(); }

    // Intersects in place: left and top take the larger, right and bottom the smaller edge.
    // The result may be empty (and then has no meaningful edges).
    constexpr XRect& Intersect(const VRect& other) {
        top = std::max(top, other.top);
        left = std::max(left, other.left);
        bottom = std::min(bottom, other.bottom);
        right = std::min(right, other.right);
        return *this;
    }
    static constexpr XRect Intersection(const VRect& a, const VRect& b) {
        return XRect(a).Intersect(b);
    }

    constexpr XRect& Offset(int32_t dv, int32_t dh) {
        top += dv;
        bottom += dv;
        left += dh;
        right += dh;
        return *this;
    }
    constexpr XRect& Offset(VPoint by) { return Offset(by.v, by.h); }
};

static_assert(sizeof(XRect) == sizeof(VRect));
