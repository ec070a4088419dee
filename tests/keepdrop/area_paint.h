#pragma once
// Marks keep or drop area pixels in tests, tile by tile through the area's own read and write,
// as the highlighters do.

#include "image/area_iterator.h"
#include "image/tiled_bitmap.h"
#include "keepdrop/keep_drop_area.h"

#include <functional>

// The pixels of `rect` set where `inside(v, h)`, written into `area` through its tiles.
inline void Paint(TKeepDropArea& area, IOfflineImage& colour, const VRect& rect,
                  const std::function<bool(int32_t v, int32_t h)>& inside) {
    const VPoint tile = area.TileSize();
    ITileRectIterator pieces(XRect::Intersection(rect, area.Bounds()), tile);
    while (pieces.Next()) {
        const XRect piece = pieces.Current();
        TBitTile bits = area.ReadTile(piece);
        for (int32_t v = piece.top; v < piece.bottom; ++v)
            for (int32_t h = piece.left; h < piece.right; ++h) {
                const int32_t x = h - piece.left;
                uint32_t& word =
                    bits.words[size_t(v - piece.top) * size_t(bits.rowWords) + size_t(x >> 5)];
                if (inside(v, h))
                    word |= bits::kMasks[size_t(x & 31)];
                else
                    word &= ~bits::kMasks[size_t(x & 31)];
            }
        area.WriteTile(bits, colour);
    }
}
