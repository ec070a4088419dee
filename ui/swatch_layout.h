#pragma once
// The layout of a colour list view: the sets one below the other, each a header line (an
// on/off box and the set's name) over its swatches, which fill rows left to right and wrap at
// the view's width. A set without colours keeps one swatch place, where its next colour will
// appear.
//
// Coordinates are view pixels from the top-left corner of the content (scrolling is the
// caller's). Plain functions of value types; any thread.

#include "base/vrect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct TSwatchMetrics {
    int32_t width = 0;        // of the view
    int32_t margin = 0;       // around the content and on the left of the swatches
    int32_t headerHeight = 0; // of a set's header line
    int32_t checkSize = 0;    // the on/off box, square, at the left of the header
    int32_t swatch = 0;       // side of a swatch
    int32_t gap = 0;          // between swatches
    int32_t setGap = 0;       // between one set's last row and the next header
};

struct TSwatchSetBox {
    VRect header; // the whole header line
    VRect check;  // the on/off box within it
    VRect body;   // the swatch rows (one row high when the set shows no colour)
    std::vector<VRect> swatches;
};

struct TSwatchLayout {
    std::vector<TSwatchSetBox> sets;
    int32_t height = 0; // of the whole content, margins included
    int32_t columns = 0;
    int32_t pitch = 0; // swatch plus gap
};

// `colours[i]` is how many swatches set i shows.
TSwatchLayout LayoutSwatches(const std::vector<size_t>& colours, const TSwatchMetrics& metrics);

struct TSwatchHit {
    enum Kind { None, Check, Header, Swatch, Body };
    Kind kind = None;
    size_t set = 0;
    size_t colour = 0; // for Swatch: the swatch; for Body: where a dropped colour would go
};

// What lies under `p`. In a set's body off any swatch (the gaps, the empty end of the last
// row) the answer is Body with the position at which a colour dropped there is inserted.
TSwatchHit HitSwatch(const TSwatchLayout& layout, VPoint p);
