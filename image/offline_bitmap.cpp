/*
 * Raises a uniform piece as XUnmapped, so callers get only cursors with pixels.
 */
#include "image/offline_bitmap.h"

#include "image/image_errors.h"

TBitCursor IOfflineBitmap::Lock(const VRect& rect, bool create) {
    const TBitPiece piece = LockPiece(rect, create);
    if (piece.uniform)
        throw XUnmapped(piece.fillWord);
    return piece.cursor;
}
