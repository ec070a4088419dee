#pragma once
// TImageReadLock and TImageWriteLock: one lock of an IOfflineImage, ended by the destructor.
//
//   TImageWriteLock lock(image, tileRect);          // Lock(rect, create = true)
//   for (TPixelRow row : lock.Rows())
//       for (int32_t x = 0; x < row.width; ++x) row.Pixel(x)[0] = 255;
//
// The read lock does not allocate: a piece of a buffer-image tile without pixels reads as its
// uniform value (IsUniform() and Value() tell, so loops may skip such pieces), and its rows
// and cursor then read that value from one row held by the guard (the cursor's row step is 0).
// The write lock always has pixels. Lock rectangles one tile at a time (walk with the image's
// own iterator, image/tile_walk.h); the rectangle is clipped to the bounds, and Rect() is what
// was locked.
//
// Unlocking may write to the host (a write channel image flushes its piece), so it may throw.
// The destructor unlocks and lets such an error through, except while another exception is
// already unwinding, when the lock is still ended but the second error is dropped. Call
// Unlock() to end a lock early.
//
// The guard refers to the image, which must outlive it. Not copyable or movable. Host thread
// only.

#include "image/offline_image.h"
#include "image/row_range.h"

#include <memory>

class TImageLockBase {
public:
    TImageLockBase(const TImageLockBase&) = delete;
    TImageLockBase& operator=(const TImageLockBase&) = delete;

    const XRect& Rect() const { return piece_.rect; }
    int32_t BytesPerPixel() const { return piece_.cursor.bytesPerPixel; }
    // True when the piece's tile holds no pixels (only for read locks of buffer images).
    bool IsUniform() const { return piece_.uniform; }
    // The value of every pixel of a uniform piece.
    const TPixelValue& Value() const { return piece_.value; }
    // A cursor at Rect()'s top-left pixel.
    const TPixelCursor& Cursor() const { return piece_.cursor; }
    // Ends the lock before the guard goes.
    void Unlock();

protected:
    TImageLockBase(IOfflineImage& image, const VRect& rect, bool create);
    ~TImageLockBase() noexcept(false);

    template <class Row> Row MakeRow(int32_t i) const {
        return Row{piece_.cursor.pixel + ptrdiff_t(i) * piece_.cursor.rowBytes, piece_.rect.Width(),
                   piece_.cursor.bytesPerPixel, VPoint{piece_.rect.top + i, piece_.rect.left}};
    }

private:
    IOfflineImage* image_;
    TPixelPiece piece_;
    std::unique_ptr<uint8_t[]> uniformRow_; // the shared row of a uniform piece
    bool locked_ = false;
    int uncaught_; // exceptions in flight when the lock was taken
};

class TImageReadLock : public TImageLockBase {
public:
    TImageReadLock(IOfflineImage& image, const VRect& rect) : TImageLockBase(image, rect, false) {}
    // Row i (0 .. height − 1) of the piece.
    TConstPixelRow Row(int32_t i) const { return MakeRow<TConstPixelRow>(i); }
    TRowRange<TImageReadLock, TConstPixelRow> Rows() const { return {*this, Rect().Height()}; }
};

class TImageWriteLock : public TImageLockBase {
public:
    TImageWriteLock(IOfflineImage& image, const VRect& rect) : TImageLockBase(image, rect, true) {}
    TPixelRow Row(int32_t i) const { return MakeRow<TPixelRow>(i); }
    TRowRange<TImageWriteLock, TPixelRow> Rows() const { return {*this, Rect().Height()}; }
};
