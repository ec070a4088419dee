#pragma once
// TBitmapReadLock and TBitmapWriteLock: one lock of a one-bit bitmap, ended by the destructor.
//
//   TBitmapWriteLock lock(mask, tileRect);          // Lock(rect, create = true)
//   for (TBitRow row : lock.Rows())
//       for (int32_t x = 0; x < row.width; ++x) row.Put(x, inside(row.position, x));
//
// The read lock does not allocate: a piece of a tile without pixels reads as its uniform
// value (IsUniform() and UniformValue() tell, so loops may skip such pieces), and its rows and
// cursor then read that value from a shared row held by the guard. The rectangle must lie in
// one tile (walk with the bitmap's tile size, image/tile_walk.h); the lock throws XLock
// otherwise, and for an empty rectangle.
//
// Rect() is the piece actually locked: the request clipped to the bounds. The guard refers to
// the bitmap, which must outlive it. Not copyable or movable. Host thread only.

#include "image/offline_bitmap.h"
#include "image/row_range.h"

#include <memory>

class TBitmapLockBase {
public:
    TBitmapLockBase(const TBitmapLockBase&) = delete;
    TBitmapLockBase& operator=(const TBitmapLockBase&) = delete;

    const XRect& Rect() const { return piece_.rect; }
    // True when the piece's tile holds no pixels (only for read locks).
    bool IsUniform() const { return piece_.uniform; }
    bool UniformValue() const { return piece_.fillWord != 0; }
    // A cursor at Rect()'s top-left pixel.
    TBitCursor Cursor() const { return piece_.cursor; }
    // Ends the lock before the guard goes.
    void Unlock();

protected:
    TBitmapLockBase(IOfflineBitmap& bitmap, const VRect& rect, bool create);
    ~TBitmapLockBase();

    template <class Row> Row MakeRow(int32_t i) const {
        return Row{piece_.cursor.word + ptrdiff_t(i) * piece_.cursor.stride, piece_.cursor.bit,
                   piece_.rect.Width(), VPoint{piece_.rect.top + i, piece_.rect.left}};
    }

private:
    IOfflineBitmap* bitmap_;
    TBitPiece piece_;
    std::unique_ptr<uint32_t[]> uniformRow_; // the shared row of a uniform piece
    bool locked_ = false;
};

class TBitmapReadLock : public TBitmapLockBase {
public:
    TBitmapReadLock(IOfflineBitmap& bitmap, const VRect& rect)
        : TBitmapLockBase(bitmap, rect, false) {}
    // Row i (0 .. height − 1) of the piece.
    TConstBitRow Row(int32_t i) const { return MakeRow<TConstBitRow>(i); }
    TRowRange<TBitmapReadLock, TConstBitRow> Rows() const { return {*this, Rect().Height()}; }
};

class TBitmapWriteLock : public TBitmapLockBase {
public:
    TBitmapWriteLock(IOfflineBitmap& bitmap, const VRect& rect)
        : TBitmapLockBase(bitmap, rect, true) {}
    TBitRow Row(int32_t i) const { return MakeRow<TBitRow>(i); }
    TRowRange<TBitmapWriteLock, TBitRow> Rows() const { return {*this, Rect().Height()}; }
};
