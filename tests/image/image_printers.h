/*
 * Lets GoogleTest print failing rectangles as top, left, bottom, right and points as v, h; an
 * XRect prints through its VRect part.
 */
#pragma once
// Readable GoogleTest output for rectangles and points.

#include "image/xrect.h"

#include <ostream>

inline void PrintTo(const VRect& r, std::ostream* out) {
    *out << "(" << r.top << ", " << r.left << ", " << r.bottom << ", " << r.right << ")";
}
inline void PrintTo(const XRect& r, std::ostream* out) {
    PrintTo(static_cast<const VRect&>(r), out);
}
inline void PrintTo(const VPoint& p, std::ostream* out) {
    *out << "{" << p.v << ", " << p.h << "}";
}
