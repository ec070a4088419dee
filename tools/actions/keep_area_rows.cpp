/*
 * Caches one tile of the keep area so Kept can answer per pixel without touching the area. Load
 * chooses between all kept, none kept and a stored bit tile.
 */
#include "tools/actions/keep_area_rows.h"

#include "image/bit_cursor.h"
#include "keepdrop/keep_drop_area.h"

bool TKeepAreaRows::Load(const XRect& tile) {
    // The cached tile is cleared first, so a Load that returns false leaves no stale tile.
    bits_.reset();
    TKeepDropArea& area = KeepArea();
    all_ = area.IsFull();
    if (area.IsEmpty())
        return false;
    if (all_)
        return true;
    if (XRect::Intersection(tile, area.Bounds()).IsEmpty())
        return false;
    bits_.emplace(area.ReadTile(tile));
    bool value = false;
    // A tile that reads as all 0 is dropped, so Kept answers false without indexing.
    if (bits_->IsUniform(value) && !value) {
        bits_.reset();
        return false;
    }
    return true;
}

bool TKeepAreaRows::Kept(int32_t v, int32_t h) const {
    if (all_)
        return true;
    if (!bits_ || !bits_->rect.Contains(VPoint{v, h}))
        return false;
    const int32_t x = h - bits_->rect.left;
    return (bits_->words[size_t(v - bits_->rect.top) * size_t(bits_->rowWords) + size_t(x >> 5)] &
            bits::kMasks[size_t(x & 31)]) != 0;
}
