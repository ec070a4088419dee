#pragma once
// The plain rectangle and point of the host interface. Both are binary-compatible with the
// host's records, so they may sit inside them.
//
// VRect is half-open: rows top..bottom-1 and columns left..right-1. A rectangle whose right
// edge is not past its left edge, or whose bottom is not past its top, is empty.
// VPoint is (v, h): row first, then column. It also carries sizes (v = height, h = width).

#include <cstdint>

struct VPoint {
    int32_t v = 0;
    int32_t h = 0;

    friend constexpr bool operator==(const VPoint&, const VPoint&) = default;
};

struct VRect {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;

    friend constexpr bool operator==(const VRect&, const VRect&) = default;
};

static_assert(sizeof(VPoint) == 8 && sizeof(VRect) == 16);
