/*
 * Computes where each set's header, on/off box and swatches sit for given metrics, and maps a
 * point back to what lies under it. HitSwatch walks the boxes LayoutSwatches made, so a hit test
 * needs a layout made from the current colour counts and metrics.
 */
#include "ui/swatch_layout.h"

#include <algorithm>

namespace {

bool Contains(const VRect& r, VPoint p) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

} // namespace

TSwatchLayout LayoutSwatches(const std::vector<size_t>& colours, const TSwatchMetrics& m) {
    TSwatchLayout layout;
    const int32_t pitch = m.swatch + m.gap;
    const int32_t usable = m.width - 2 * m.margin + m.gap;
    layout.pitch = pitch;
    // One extra gap in the usable width lets the last column drop its trailing gap: width 100,
    // margin 5, swatch 16 and gap 4 give usable 94, pitch 20, 4 columns. At least one column is
    // kept even when the view is narrower than one pitch or the pitch is not positive.
    layout.columns = std::max<int32_t>(1, pitch > 0 ? usable / pitch : 1);
    int32_t y = m.margin;
    for (size_t count : colours) {
        TSwatchSetBox box;
        box.header = {y, m.margin, y + m.headerHeight, m.width - m.margin};
        const int32_t checkTop = y + (m.headerHeight - m.checkSize) / 2;
        box.check = {checkTop, m.margin, checkTop + m.checkSize, m.margin + m.checkSize};
        y += m.headerHeight;
        // An empty set still counts as one swatch, so its body stays one row high.
        const size_t shown = std::max<size_t>(count, 1);
        const int32_t rows = int32_t((shown + size_t(layout.columns) - 1) / size_t(layout.columns));
        for (size_t i = 0; i < count; ++i) {
            const int32_t row = int32_t(i / size_t(layout.columns));
            const int32_t column = int32_t(i % size_t(layout.columns));
            const int32_t top = y + row * pitch;
            const int32_t left = m.margin + column * pitch;
            box.swatches.push_back({top, left, top + m.swatch, left + m.swatch});
        }
        // The body ends at the bottom of the last row's swatches, without the gap below them.
        box.body = {y, m.margin, y + rows * pitch - m.gap, m.width - m.margin};
        y = box.body.bottom + m.setGap;
        layout.sets.push_back(std::move(box));
    }
    // The setGap added after the last set is taken back, so only the margin follows it.
    layout.height = (layout.sets.empty() ? y : y - m.setGap) + m.margin;
    return layout;
}

TSwatchHit HitSwatch(const TSwatchLayout& layout, VPoint p) {
    for (size_t s = 0; s < layout.sets.size(); ++s) {
        const TSwatchSetBox& box = layout.sets[s];
        if (Contains(box.check, p))
            return {TSwatchHit::Check, s, 0};
        if (Contains(box.header, p))
            return {TSwatchHit::Header, s, 0};
        if (!Contains(box.body, p))
            continue;
        for (size_t c = 0; c < box.swatches.size(); ++c) {
            if (Contains(box.swatches[c], p))
                return {TSwatchHit::Swatch, s, c};
        }
        // Off the swatches: the insertion position is the number of swatches before the point
        // in reading order (rows above it, gaps below a row included; in its own row those
        // whose centre is left of it).
        size_t index = 0;
        for (const VRect& r : box.swatches) {
            // A swatch counts once its row plus the gap below it ends at or above the point, so a
            // point in that gap inserts after the whole row.
            const bool rowAbove = r.top + layout.pitch <= p.v;
            const bool leftInRow = r.top <= p.v && (r.left + r.right) / 2 < p.h;
            if (rowAbove || leftInRow)
                ++index;
        }
        return {TSwatchHit::Body, s, index};
    }
    return {};
}
