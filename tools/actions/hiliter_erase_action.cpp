/*
 * Builds and replays the highlighter actions' difference bitmaps. Difference walks the shape tile
 * by tile and records which shape pixels must flip in a keep or drop area. IsClear asks whether
 * any tile of a difference has storage or a set fill bit. Apply XORs each such tile into the area
 * and redraws it. The differences are filled once, in construction, and every Toggle calls Apply
 * again, so doing and undoing are the same call.
 */
#include "tools/actions/hiliter_erase_action.h"

#include "base/progress_report.h"
#include "history/document.h"
#include "hostdoc/host_image.h"
#include "image/tile_walk.h"
#include "keepdrop/keep_drop_area.h"

namespace {

// Reads bit x of row i of a tile. Rows start rowWords 32-bit words apart, word x >> 5 holds the
// bit, and kMasks picks bit x & 31; for example, x = 37 reads word 1 with mask index 5.
bool TileBit(const TBitTile& tile, int32_t i, int32_t x) {
    const uint32_t* row = tile.words.get() + size_t(i) * size_t(tile.rowWords);
    return (row[x >> 5] & bits::kMasks[size_t(x & 31)]) != 0;
}

// Uses the same addressing as TileBit but flips the bit with XOR, so flipping it twice gives it
// back.
void FlipTileBit(TBitTile& tile, int32_t i, int32_t x) {
    uint32_t* row = tile.words.get() + size_t(i) * size_t(tile.rowWords);
    row[x >> 5] ^= bits::kMasks[size_t(x & 31)];
}

} // namespace

std::unique_ptr<ITiledBitmap> THiliterEraseAction::Difference(ITiledBitmap& shape,
                                                              TKeepDropArea& area, bool set,
                                                              int captionIndex) {
    // The difference starts with the shape's bounds and tile size, created with false. Tiles the
    // loop skips are never written, so IsClear sees them as clear.
    auto difference = std::make_unique<ITiledBitmap>(shape.Bounds(), shape.TileSize(), false);
    framework::TProgressReport progress(captionIndex, 0, shape.Bounds().PixelCount());
    int64_t done = 0;
    ForEachTile(shape, shape.Bounds(), [&](const XRect& tile) {
        const TBitmapReadLock in(shape, tile);
        // A shape tile that is uniformly false cannot add any difference bit, so the area is not
        // read and the output tile is not written.
        if (!(in.IsUniform() && !in.UniformValue())) {
            const TBitTile bits = area.ReadTile(tile);
            TBitmapWriteLock out(*difference, tile);
            for (int32_t i = 0; i < tile.Height(); ++i) {
                const TConstBitRow s = in.Row(i);
                const TBitRow d = out.Row(i);
                // A pixel is kept when it is in the shape and its area bit differs from set. With
                // set false this gives shape AND area (the bits to clear); with set true it gives
                // shape AND NOT area (the bits to set).
                for (int32_t x = 0; x < tile.Width(); ++x)
                    d.Put(x, s.Get(x) && TileBit(bits, i, x) != set);
            }
        }
        done += tile.PixelCount();
        // Skipped tiles still count toward progress. The areas are only read here, so leaving at
        // this point changes nothing.
        progress.UpdateOrThrow(done);
    });
    return difference;
}

bool THiliterEraseAction::IsClear(const ITiledBitmap& difference) {
    const TTileGrid& grid = difference.Grid();
    for (size_t i = 0; i < grid.TileCount(); ++i) {
        const VPoint p = grid.TileRect(i).TopLeft();
        // A tile that has its own storage counts as a change even if every one of its bits is 0.
        if (difference.IsAllocated(p) || difference.FillBit(p))
            return false;
    }
    return true;
}

void THiliterEraseAction::Apply(ITiledBitmap& difference, TKeepDropArea& area,
                                FDocument& document) {
    const TTileGrid& grid = difference.Grid();
    framework::TProgressReport progress(14, 0, difference.Bounds().PixelCount()); // 1224
    TInColourHostImage colour;
    int64_t done = 0;
    for (size_t index = 0; index < grid.TileCount(); ++index) {
        const XRect tile = grid.TileRect(index);
        // Every tile counts toward progress, including the ones skipped below, so the count
        // reaches the full pixel total.
        done += tile.PixelCount();
        if (!difference.IsAllocated(tile.TopLeft()) && !difference.FillBit(tile.TopLeft()))
            continue;
        TBitTile bits = area.ReadTile(tile);
        {
            const TBitmapReadLock d(difference, tile);
            // Each set difference bit flips the area bit, so applying the same difference a second
            // time undoes the first.
            for (int32_t i = 0; i < tile.Height(); ++i) {
                const TConstBitRow row = d.Row(i);
                for (int32_t x = 0; x < tile.Width(); ++x)
                    if (row.Get(x))
                        FlipTileBit(bits, i, x);
            }
        }
        // The flipped tile goes back through the area's WriteTile, and only that tile's rectangle
        // is redrawn.
        area.WriteTile(bits, colour);
        document.UpdateAllViews(tile);
        (void)progress.Update(done); // a toggle is never cancelled
    }
}

// area_ is declared before difference_, so it is bound before Difference reads it.
THiliterEraseAction::THiliterEraseAction(ITiledBitmap& shape, int selector, bool startsStroke,
                                         int captionIndex)
    : FAction(startsStroke, kLeaveModified), area_(KeepDropArea(selector)),
      difference_(Difference(shape, area_, false, captionIndex)) {}

FAction* THiliterEraseAction::Toggle(FDocument& document) {
    Apply(*difference_, area_, document);
    return this;
}

uint32_t THiliterEraseAction::GetMemorySize() const {
    return uint32_t(difference_->MemoryUsed()) + 12;
}

bool THiliterEraseAction::IsNoChange() const {
    return IsClear(*difference_);
}

// The base part erases from the other area: selector 1 gives 0, and any other selector gives 1. It
// always uses the erase caption. Both differences read the areas as they are now, since nothing is
// toggled during construction.
THiliterAction::THiliterAction(ITiledBitmap& shape, int selector, bool startsStroke,
                               int captionIndex)
    : THiliterEraseAction(shape, selector == 1 ? 0 : 1, startsStroke, kEraseCaptionIndex),
      area_(KeepDropArea(selector)), difference_(Difference(shape, area_, true, captionIndex)) {}

FAction* THiliterAction::Toggle(FDocument& document) {
    // The erase part runs first, then the paint part. Because each Apply is an XOR, a second
    // Toggle reverses both.
    THiliterEraseAction::Toggle(document);
    Apply(*difference_, area_, document);
    return this;
}

uint32_t THiliterAction::GetMemorySize() const {
    return THiliterEraseAction::GetMemorySize() + uint32_t(difference_->MemoryUsed()) + 4;
}

bool THiliterAction::IsNoChange() const {
    // The action counts as no change only when both the erase difference and the paint difference
    // are clear.
    return THiliterEraseAction::IsNoChange() && IsClear(*difference_);
}
