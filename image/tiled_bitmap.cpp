/*
 * Tiles start unmapped with a per-tile fill bit. LockPiece maps a request onto a single tile,
 * allocating it on demand, and returns a bit cursor into it. Unlock counts the tile's locks down
 * and turns a tile whose pixels all match back into a fill bit.
 */
#include "image/tiled_bitmap.h"

#include "base/memory_releaser.h"
#include "image/image_errors.h"

#include <algorithm>

// Rows are padded to whole 32-bit words: a width of 33 gives ((32 >> 5) + 1) = 2 words per row.
TBitTile::TBitTile(const VRect& r, uint32_t fillWord)
    : rect(r), rowWords(((rect.Width() - 1) >> 5) + 1),
      wordCount(uint32_t(rowWords) * uint32_t(rect.Height())),
      words(std::make_unique_for_overwrite<uint32_t[]>(wordCount)) {
    // make_unique_for_overwrite leaves the words uninitialised, so every word, padding included,
    // is set here.
    std::fill_n(words.get(), wordCount, fillWord);
}

bool TBitTile::IsUniform(bool& value) const {
    value = (words[0] & bits::kMasks[0]) != 0;
    const uint32_t pattern = bits::FillWord(value);
    const int32_t tail = rect.Width() % 32;
    if (tail == 0)
        return std::all_of(words.get(), words.get() + wordCount,
                           [pattern](uint32_t w) { return w == pattern; });
    // The last word of every row holds padding bits beyond the width; only the first `tail`
    // pixel bits of it count.
    const uint32_t tailMask = bits::LeadingMask(tail);
    for (int32_t row = 0; row < rect.Height(); ++row) {
        const uint32_t* w = words.get() + size_t(row) * size_t(rowWords);
        for (int32_t i = 0; i + 1 < rowWords; ++i)
            if (w[i] != pattern)
                return false;
        // Width 40 gives tail 8: the row's first word must match whole, the second only in its
        // leading 8 bits.
        if ((w[rowWords - 1] & tailMask) != (pattern & tailMask))
            return false;
    }
    return true;
}

ITiledBitmap::ITiledBitmap(const VRect& bounds, VPoint tileSize, bool fill)
    : IOfflineBitmap(bounds), grid_(bounds, tileSize), tiles_(grid_.TileCount()),
      fill_(grid_.TileCount(), fill) {}

ITiledBitmap::~ITiledBitmap() = default;

size_t ITiledBitmap::MemoryUsed() const {
    size_t bytes = 56 + 5 * tiles_.size();
    for (const auto& tile : tiles_)
        if (tile)
            bytes += size_t(tile->rect.PixelCount() / 8) + 24;
    return bytes;
}

size_t ITiledBitmap::AllocatedTileCount() const {
    return size_t(std::count_if(tiles_.begin(), tiles_.end(),
                                [](const auto& tile) { return tile != nullptr; }));
}

TBitPiece ITiledBitmap::LockPiece(const VRect& request, bool create) {
    XRect rect(request);
    if (!bounds_.Contains(rect))
        rect.Intersect(bounds_);
    if (rect.IsEmpty())
        throw XLock();
    const size_t index = grid_.IndexOf(rect.TopLeft());
    const XRect tileRect = grid_.TileRectAt(rect.TopLeft());
    if (!tileRect.Contains(rect))
        throw XLock(); // the request spans tiles

    std::unique_ptr<TBitTile>& tile = tiles_[index];
    if (!tile) {
        const uint32_t fillWord = bits::FillWord(fill_[index]);
        // Reading an unmapped tile allocates nothing and counts no lock; the piece carries the
        // fill word instead of memory.
        if (!create)
            return TBitPiece{rect, {}, true, fillWord};
        const size_t bytes = sizeof(TBitTile) + size_t(((tileRect.Width() - 1) >> 5) + 1) * 4 *
                                                    size_t(tileRect.Height());
        // The tile pointer is set only after the allocation succeeds, so a throw leaves the tile
        // unmapped.
        tile = AllocateWithRelease(bytes,
                                   [&] { return std::make_unique<TBitTile>(tileRect, fillWord); });
    }
    ++tile->locks;
    // Example: tile left 64 and piece left 100 give dx 36, so the cursor starts one word in, at
    // bit 4 of that word.
    const int32_t dx = rect.left - tile->rect.left;
    TBitCursor cursor{tile->words.get() +
                          size_t(rect.top - tile->rect.top) * size_t(tile->rowWords) +
                          size_t(dx / 32),
                      dx % 32, tile->rowWords};
    return TBitPiece{rect, cursor, false, 0};
}

void ITiledBitmap::Unlock(VPoint point) {
    if (!bounds_.Contains(point))
        throw XLock();
    const size_t index = grid_.IndexOf(point);
    std::unique_ptr<TBitTile>& tile = tiles_[index];
    if (!tile)
        return;
    if (tile->locks > 0 && --tile->locks > 0)
        return; // another lock still points into the tile
    bool value = false;
    // A tile that has become uniform, including one just created and left untouched, is freed and
    // its value kept as the fill bit.
    if (tile->IsUniform(value)) {
        tile.reset();
        fill_[index] = value;
    }
}
