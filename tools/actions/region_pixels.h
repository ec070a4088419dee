#pragma once
// The new pixels of the region actions (bucket fill, magic fill), for TFilledRegionRule
// (tools/actions/filled_region_rule.h):
//   TSetOpacityPixels     the mask set to one value;
//   TOriginalOpaquePixels the host's original colour with opacity 255 (colour-and-mask
//                         targets), for restoring once the colours were modified.
//
// Host thread only.

#include "tools/actions/difference_builder.h"

struct TSetOpacityPixels {
    uint8_t target;
    bool BeginTile(const XRect&) const { return true; }
    void Set(const TRuleRow& row, int32_t x) const { row.result[x] = target; }
};

class TOriginalOpaquePixels {
public:
    // `colour` is the host's input colour image; it must outlive this object.
    explicit TOriginalOpaquePixels(IOfflineImage& colour) : colour_(colour) {}

    bool BeginTile(const XRect& tile) {
        colour_.Load(tile);
        return true;
    }
    void Set(const TRuleRow& row, int32_t x) const {
        const int32_t n = row.channels - 1;
        const uint8_t* from = colour_.Row(row.index) + size_t(x) * size_t(n);
        uint8_t* to = row.result + size_t(x) * size_t(row.channels);
        for (int32_t c = 0; c < n; ++c)
            to[c] = from[c];
        to[n] = 255;
    }

private:
    TTileSource colour_;
};
