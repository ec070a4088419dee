#pragma once
// TImageReadLock and TImageWriteLock: one lock of an IOfflineImage, ended by the destructor.
//
//   TImageWriteLock lock(image, tileRect);          // Lock(rect, create = true)
//   for (TPixelRow row : lock.Rows())
//       for (int32_t x = 0; x < row.width; ++x) row.Pixel(x)[0] = 255;
//
// The read lock takes a const image and reads through its read path (IOfflineImage::ReadPiece),
// with a cursor and rows that only read; ending it writes nothing back. It does not allocate:
// a piece of a buffer-image tile without pixels reads as its uniform value (IsUniform() and
// Value() tell, so loops may skip such pieces), and its rows and cursor then read that value
// from one row held by the guard (the cursor's row step is 0).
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

#include <exception>
#include <memory>
#include <utility>

// What the two guards share: the lock's rectangle, the uniform case, and ending the lock once.
class TImageLockBase {
public:
    TImageLockBase(const TImageLockBase&) = delete;
    TImageLockBase& operator=(const TImageLockBase&) = delete;

    const XRect& Rect() const { return rect_; }
    int32_t BytesPerPixel() const { return bytesPerPixel_; }
    // True when the piece's tile holds no pixels (only for read locks of buffer images).
    bool IsUniform() const { return uniform_; }
    // The value of every pixel of a uniform piece.
    const TPixelValue& Value() const { return value_; }

protected:
    TImageLockBase(const XRect& rect, int32_t bytesPerPixel, bool uniform,
                   const TPixelValue& value);
    ~TImageLockBase() = default;

    void SetLocked() { locked_ = true; }
    // True once, while the lock is held: the caller then ends it with the image.
    bool TakeLock() { return std::exchange(locked_, false); }
    // For the destructors: `unlock` ends the lock, and its error goes on unless another
    // exception is already unwinding.
    template <class Unlock> void EndInDestructor(Unlock unlock) {
        if (!locked_)
            return;
        if (std::uncaught_exceptions() > uncaught_) {
            try {
                unlock();
            } catch (...) {
                // The exception already unwinding is the one to report.
            }
        } else {
            unlock();
        }
    }

private:
    XRect rect_;
    int32_t bytesPerPixel_;
    bool uniform_;
    TPixelValue value_;
    bool locked_ = false;
    int uncaught_; // exceptions in flight when the lock was taken
};

// A lock for reading, on a const image: rows and cursor only read.
class TImageReadLock final : public TImageLockBase {
public:
    TImageReadLock(const IOfflineImage& image, const VRect& rect);
    ~TImageReadLock() noexcept(false) {
        EndInDestructor([this] { Unlock(); });
    }
    // Ends the lock before the guard goes.
    void Unlock() {
        if (TakeLock())
            image_->EndRead(Rect());
    }

    // A cursor at Rect()'s top-left pixel.
    const TConstPixelCursor& Cursor() const { return cursor_; }
    // Row i (0 .. height − 1) of the piece.
    TConstPixelRow Row(int32_t i) const {
        return TConstPixelRow{cursor_.pixel + ptrdiff_t(i) * cursor_.rowBytes, Rect().Width(),
                              cursor_.bytesPerPixel, VPoint{Rect().top + i, Rect().left}};
    }
    TRowRange<TImageReadLock, TConstPixelRow> Rows() const { return {*this, Rect().Height()}; }

private:
    TImageReadLock(const IOfflineImage& image, const TConstPixelPiece& piece);

    const IOfflineImage* image_;
    TConstPixelCursor cursor_;
    std::unique_ptr<uint8_t[]> uniformRow_; // the shared row of a uniform piece
};

// A lock for writing (Lock(rect, create = true)); always has pixels.
class TImageWriteLock final : public TImageLockBase {
public:
    TImageWriteLock(IOfflineImage& image, const VRect& rect);
    ~TImageWriteLock() noexcept(false) {
        EndInDestructor([this] { Unlock(); });
    }
    // Ends the lock before the guard goes; a write channel image writes its piece here.
    void Unlock() {
        if (TakeLock())
            image_->Unlock(Rect());
    }

    const TPixelCursor& Cursor() const { return cursor_; }
    TPixelRow Row(int32_t i) const {
        return TPixelRow{cursor_.pixel + ptrdiff_t(i) * cursor_.rowBytes, Rect().Width(),
                         cursor_.bytesPerPixel, VPoint{Rect().top + i, Rect().left}};
    }
    TRowRange<TImageWriteLock, TPixelRow> Rows() const { return {*this, Rect().Height()}; }

private:
    TImageWriteLock(IOfflineImage& image, const TPixelPiece& piece);

    IOfflineImage* image_;
    TPixelCursor cursor_;
};
