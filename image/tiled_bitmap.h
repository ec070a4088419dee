#pragma once
// ITiledBitmap: a one-bit mask over a rectangle of the document, held in tiles.
//
// The tiles lie on the document-wide grid (image/tile_grid.h). A tile is either unmapped, when
// every one of its pixels equals its fill bit and it takes no memory, or allocated, a TBitTile
// with one bit per pixel. Locking with `create` allocates an unmapped tile (filled with its
// fill bit); unlocking frees an allocated tile whose pixels have become all equal (padding bits
// beyond the tile's width are ignored). Nothing else frees a tile before the bitmap goes.
//
// Several locks of one tile may be held at once; the tile is freed only when its last lock
// ends, so no cursor ever points into freed memory.
//
// The bitmap owns its tiles. A failed tile allocation first asks the memory releasers
// (base/memory_releaser.h), then throws std::bad_alloc and leaves the bitmap as it was.
//
// Host thread only.

#include "image/offline_bitmap.h"
#include "image/tile_grid.h"

#include <memory>
#include <vector>

// One allocated tile: its rectangle (clipped to the bitmap's bounds) and its rows of words.
struct TBitTile {
    TBitTile(const VRect& rect, uint32_t fillWord);

    XRect rect;
    int32_t rowWords = 0;   // ((width − 1) >> 5) + 1
    uint32_t wordCount = 0; // rowWords × height
    std::unique_ptr<uint32_t[]> words;
    int32_t locks = 0; // locks currently held on this tile

    // True when every pixel has the value of the first one (stored in `value`).
    bool IsUniform(bool& value) const;
};

class ITiledBitmap final : public IOfflineBitmap {
public:
    // Every tile unmapped with fill bit `fill`. Throws std::invalid_argument for a tile size
    // that is not positive.
    ITiledBitmap(const VRect& bounds, VPoint tileSize, bool fill);
    ~ITiledBitmap() override;

    // 56 + 5 × tiles + for every allocated tile (width × height / 8 + 24), clipped sizes.
    size_t MemoryUsed() const override;
    TBitPiece LockPiece(const VRect& rect, bool create) override;
    void Unlock(VPoint point) override;
    VPoint TileSize() const override { return grid_.TileSize(); }

    const TTileGrid& Grid() const { return grid_; }
    // The tile holding `p` (inside the bounds): allocated or not, and its fill bit.
    bool IsAllocated(VPoint p) const { return tiles_[grid_.IndexOf(p)] != nullptr; }
    bool FillBit(VPoint p) const { return fill_[grid_.IndexOf(p)]; }
    size_t AllocatedTileCount() const;

private:
    TTileGrid grid_;
    std::vector<std::unique_ptr<TBitTile>> tiles_; // row-major, null while unmapped
    std::vector<bool> fill_;                       // one bit per tile
};
