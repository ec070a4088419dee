#pragma once
// The tile walk: the one way to visit a rectangle or region of an image piece by piece.
//
//   ForEachTileRead(source, rect, [&](const TImageReadLock& in) { ... });
//   ForEachTileWrite(target, rect, [&](TImageWriteLock& out) { ... });
//   ForEachTile(target, rect, [&](const XRect& piece) {       // two images in step
//       const TImageReadLock in(source, piece);
//       TImageWriteLock out(target, piece);
//       ...
//   });
//
// Pieces come from the image's own tile iterator, so a lock never spans tiles; the area is
// first clipped to the image's bounds. One piece is locked at a time and unlocked before the
// next (also when the visitor throws). Bitmaps have the same three walks with their guards.
//
// Host thread only.

#include "image/bitmap_lock.h"
#include "image/image_lock.h"
#include "image/offline_bitmap.h"
#include "image/offline_image.h"
#include "image/region.h"

#include <utility>

// Every tile piece of `rect` ∩ bounds, as a rectangle.
template <class Visit>
void ForEachTile(const IOfflineImage& image, const VRect& rect, Visit&& visit) {
    auto tiles = image.NewTileIterator(XRect::Intersection(rect, image.Bounds()));
    while (tiles->Next())
        visit(std::as_const(tiles->Current()));
}

// Every tile piece of `region` ∩ bounds: the bounding box of the region's part of each tile.
template <class Visit>
void ForEachTile(const IOfflineImage& image, const VRegion& region, Visit&& visit) {
    auto tiles = image.NewTileRegionIterator(Intersection(region, image.Bounds()));
    while (tiles->Next())
        visit(std::as_const(tiles->Current()));
}

template <class Area, class Visit>
void ForEachTileRead(const IOfflineImage& image, const Area& area, Visit&& visit) {
    ForEachTile(image, area, [&](const XRect& piece) {
        const TImageReadLock lock(image, piece);
        visit(lock);
    });
}

template <class Area, class Visit>
void ForEachTileWrite(IOfflineImage& image, const Area& area, Visit&& visit) {
    ForEachTile(image, area, [&](const XRect& piece) {
        TImageWriteLock lock(image, piece);
        visit(lock);
        lock.Unlock();
    });
}

// Bitmaps: the same walks over the bitmap's tile grid.
template <class Visit>
void ForEachTile(const IOfflineBitmap& bitmap, const VRect& rect, Visit&& visit) {
    ITileRectIterator tiles(XRect::Intersection(rect, bitmap.Bounds()), bitmap.TileSize());
    while (tiles.Next())
        visit(std::as_const(tiles.Current()));
}

template <class Visit>
void ForEachTile(const IOfflineBitmap& bitmap, const VRegion& region, Visit&& visit) {
    ITileRegionIterator tiles(Intersection(region, bitmap.Bounds()), bitmap.TileSize());
    while (tiles.Next())
        visit(std::as_const(tiles.Current()));
}

template <class Area, class Visit>
void ForEachTileRead(IOfflineBitmap& bitmap, const Area& area, Visit&& visit) {
    ForEachTile(bitmap, area, [&](const XRect& piece) {
        const TBitmapReadLock lock(bitmap, piece);
        visit(lock);
    });
}

template <class Area, class Visit>
void ForEachTileWrite(IOfflineBitmap& bitmap, const Area& area, Visit&& visit) {
    ForEachTile(bitmap, area, [&](const XRect& piece) {
        TBitmapWriteLock lock(bitmap, piece);
        visit(lock);
    });
}
