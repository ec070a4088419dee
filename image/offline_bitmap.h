#pragma once
// IOfflineBitmap: a one-bit image locked piece by piece.
//
// A lock hands out the piece (TBitPiece): the rectangle actually locked, which is the request
// clipped to the bounds, and either a cursor at its top-left pixel or, for a piece of a tile
// that holds no pixels, the value every one of its pixels has. LockPiece is the primitive;
// Lock is the same with the uniform case raised as XUnmapped carrying the fill word. Prefer
// the guards of image/bitmap_lock.h, which unlock for you.
//
// Every lock that produced a cursor is ended by Unlock with any point of the piece. The
// bitmap owns its pixels; cursors and rows stay valid until that Unlock. Not copyable.
//
// Host thread only.

#include "image/bit_cursor.h"
#include "image/xrect.h"

#include <cstddef>
#include <cstdint>

struct TBitPiece {
    XRect rect;        // the locked rectangle
    TBitCursor cursor; // at rect's top-left pixel; null for a uniform piece
    bool uniform = false;
    uint32_t fillWord = 0; // for a uniform piece: 0xFFFFFFFF when set, 0 when clear
};

class IOfflineBitmap {
public:
    virtual ~IOfflineBitmap() = default;
    IOfflineBitmap(const IOfflineBitmap&) = delete;
    IOfflineBitmap& operator=(const IOfflineBitmap&) = delete;

    const XRect& Bounds() const { return bounds_; }

    // Estimated bytes held.
    virtual size_t MemoryUsed() const = 0;
    // Locks `rect` (clipped to the bounds). With `create` a tile without pixels is given pixels;
    // without, such a tile comes back as a uniform piece. Throws XLock for an empty rectangle or
    // one that spans tiles.
    virtual TBitPiece LockPiece(const VRect& rect, bool create) = 0;
    // Ends a lock of the tile holding `point`; throws XLock for a point outside the bounds.
    virtual void Unlock(VPoint point) = 0;
    virtual VPoint TileSize() const = 0;

    // LockPiece's cursor; a uniform piece throws XUnmapped with its fill word.
    TBitCursor Lock(const VRect& rect, bool create);

protected:
    explicit IOfflineBitmap(const VRect& bounds) : bounds_(bounds) {}

    XRect bounds_;
};
