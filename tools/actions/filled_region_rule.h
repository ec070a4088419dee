#pragma once
// TFilledRegionRule: the difference rule of the actions that change a region found by a flood
// or a speck search. Pixels outside the region keep their current value; pixels inside take
// the value the action's pixel rule gives them.
//
//   struct NewPixels {
//       bool BeginTile(const XRect& tile);               // load sources; false: no change
//       void Set(const TRuleRow& row, int32_t x);        // write row.result for pixel x
//   };
//   TFilledRegionRule rule(region, newPixels);
//   Build(captionIndex, rule);
//
// The region is a one-bit bitmap on the same tile grid as the difference buffer and must cover
// it; a tile of the buffer that the region leaves clear is skipped without reading the target.
// The rule refers to the region and the pixel rule, which must outlive it. Host thread only.

#include "image/bitmap_lock.h"
#include "image/tiled_bitmap.h"
#include "tools/actions/difference_builder.h"

#include <cstring>
#include <optional>

template <class NewPixels> class TFilledRegionRule {
public:
    TFilledRegionRule(ITiledBitmap& region, NewPixels& pixels) : region_(region), pixels_(pixels) {}

    bool BeginTile(const XRect& tile) {
        lock_.reset();
        if (!region_.Bounds().Contains(tile))
            return false;
        lock_.emplace(region_, tile);
        if (lock_->IsUniform() && !lock_->UniformValue())
            return false;
        return pixels_.BeginTile(tile);
    }

    void Row(const TRuleRow& row) {
        std::memcpy(row.result, row.current, size_t(row.width) * size_t(row.channels));
        const TConstBitRow bits = lock_->Row(row.index);
        for (int32_t x = 0; x < row.width; ++x)
            if (bits.Get(x))
                pixels_.Set(row, x);
    }

private:
    ITiledBitmap& region_;
    NewPixels& pixels_;
    std::optional<TBitmapReadLock> lock_;
};
