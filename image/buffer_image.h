#pragma once
// TBufferImage: the system's own tiled pixel buffer (undo differences, brush coverage,
// rendering scratch), with uniform tiles that take no pixel memory.
//
// The tiles lie on the document-wide grid (image/tile_grid.h), clipped to the bounds. A tile
// is either unallocated, when all its pixels equal its constant (one byte per channel), or
// holds its pixels (tile width × height × bytes per pixel, interleaved, rows without gaps) in
// a host memory handle. A failed handle allocation asks the memory releasers and retries
// (THostServices); when that fails std::bad_alloc propagates and the image is as it was.
//
// Locks (IOfflineImage):
//  - a rectangle in one tile locks that tile: without `create` an unallocated tile comes back
//    as a uniform piece (Lock throws XUnmapped with the constant), with `create` it is
//    allocated and filled with its constant first. Any number of single-tile locks may be
//    held, several on one tile;
//  - a rectangle across tiles is copied into one spanning buffer, copied back by Unlock; at
//    most one spanning lock at a time, and no other lock while it is held (XLock). Without
//    `create`, unallocated tiles are read as their constants and are not written back; when
//    all the tiles are unallocated with one constant the piece is uniform.
// Unlock never compacts: call Compact where uniform tiles should give their memory back.
//
// The image owns its tile handles and frees them when destroyed. Not copyable. Host thread
// only; the host services must be set while tiles are allocated, locked or freed.

#include "hostapi/host_api.h"
#include "image/offline_image.h"
#include "image/pixel_buffer.h"
#include "image/tile_grid.h"

#include <memory>
#include <span>
#include <vector>

// An image held in tiles of the document-wide grid.
class ITiledImage : public IOfflineImage {
protected:
    using IOfflineImage::IOfflineImage;
};

class TBufferImage final : public ITiledImage {
public:
    // Every tile unallocated with constant `initial` (one byte per channel), or zeros when it
    // is empty. Throws std::invalid_argument for a tile size that is not positive or constants
    // of the wrong length.
    TBufferImage(const IImageMode& mode, const VRect& bounds, VPoint tileSize,
                 std::span<const uint8_t> initial = {});
    ~TBufferImage() override;

    // 68 + (bytes per pixel + 4) × tiles + the pixel bytes of every allocated tile and of an
    // active spanning buffer.
    size_t MemoryUsed() const override;
    TPixelPiece LockPiece(const VRect& rect, bool create) override;
    // Throws XLock when `rect` names no lock held.
    void Unlock(const VRect& rect) override;
    // LockPiece without `create`; ending a spanning read lock copies nothing back.
    TConstPixelPiece ReadPiece(const VRect& rect) const override { return ReadLock(rect); }
    void EndRead(const VRect& rect) const override;
    VPoint TileSize() const override { return grid_.TileSize(); }

    // Frees the tile holding `p` if it has pixels; with `bytes` (one per channel) they become
    // its constant, otherwise it keeps its old one. Throws XLock for a point outside the bounds
    // and for a tile that is locked.
    void SetTileConstant(VPoint p, std::span<const uint8_t> bytes = {});
    // Frees every allocated tile meeting `rect` whose pixels are all equal, keeping that value
    // as its constant. Tiles that are locked are left as they are.
    void Compact(const VRect& rect);
    // True when every tile meeting `rect` is unallocated and all have one constant (also when
    // `rect` misses the bounds).
    bool IsUniform(const VRect& rect) const;

    const TTileGrid& Grid() const { return grid_; }
    // The tile holding `p` (inside the bounds): allocated or not, and its constant.
    bool IsAllocated(VPoint p) const { return tiles_[grid_.IndexOf(p)].handle != nullptr; }
    TPixelValue TileConstant(VPoint p) const { return ConstantOf(grid_.IndexOf(p)); }
    size_t AllocatedTileCount() const;

private:
    struct TTile {
        Handle handle = nullptr;   // null while unallocated
        mutable int32_t locks = 0; // single-tile locks held (reading locks a const image too)
    };

    TPixelValue ConstantOf(size_t index) const;
    void SetConstant(size_t index, const TPixelValue& value);
    // A new handle for tile `index`, filled with its constant.
    Handle AllocateTile(size_t index) const;
    TPixelCursor TileCursor(size_t index, Ptr data, VPoint at) const;
    // A lock without `create`: allocates no tile.
    TPixelPiece ReadLock(const VRect& request) const;
    // `rect` clipped to the bounds; XLock when empty or while a spanning lock is held.
    XRect LockRect(const VRect& request) const;
    // A spanning lock that reads (allocates nothing), or that writes (allocates tiles).
    TPixelPiece ReadSpanning(const XRect& rect) const;
    TPixelPiece LockSpanning(const XRect& rect);
    void UnlockSpanning();
    // Ends a lock that is not the spanning one.
    void UnlockTile(const XRect& rect) const;
    bool MeetsSpanning(size_t index) const;

    TTileGrid grid_;
    std::vector<TTile> tiles_;
    std::vector<uint8_t> constants_; // bytes per pixel bytes per tile
    mutable std::unique_ptr<TPixelBuffer> spanning_;
};
