#pragma once
// TEdgeSamples: the edge samples of a keep or drop area.
//
// An area pixel is an edge sample when it is set and at least one of its four neighbours (left,
// right, above, below) is clear; pixels beyond the document count as set, so the document's
// border is never an edge. Each sample remembers the colour of the document's source colour
// image at its position (as many bytes as that image has channels, the rest zero).
//
// The set is ordered by position, row first, so that the samples of a band of rows are one
// contiguous run (LowerBound) — local colours look samples up by rows around a tile.
//
// A value type; host thread only like the areas that own it.

#include "base/vrect.h"

#include <array>
#include <cstdint>
#include <map>

using TAreaColour = std::array<uint8_t, 4>;

struct TRowMajorLess {
    constexpr bool operator()(const VPoint& a, const VPoint& b) const {
        return a.v != b.v ? a.v < b.v : a.h < b.h;
    }
};

using TEdgeSamples = std::map<VPoint, TAreaColour, TRowMajorLess>;
