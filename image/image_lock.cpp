/*
 * Builds the lock guards from the piece an image hands out: the rectangle constructors fetch it (a
 * read through ReadPiece, a write through LockPiece with create set) and delegate to the piece
 * constructors.
 */
#include "image/image_lock.h"

// Counts the exceptions in flight now, so the destructor drops an unlock error only when a newer
// exception is unwinding.
TImageLockBase::TImageLockBase(const XRect& rect, int32_t bytesPerPixel, bool uniform,
                               const TPixelValue& value)
    : rect_(rect), bytesPerPixel_(bytesPerPixel), uniform_(uniform), value_(value),
      uncaught_(std::uncaught_exceptions()) {}

TImageReadLock::TImageReadLock(const IOfflineImage& image, const VRect& rect)
    : TImageReadLock(image, image.ReadPiece(rect)) {}

TImageReadLock::TImageReadLock(const IOfflineImage& image, const TConstPixelPiece& piece)
    : TImageLockBase(piece.rect, image.BytesPerPixel(), piece.uniform, piece.value), image_(&image),
      cursor_(piece.cursor) {
    if (piece.uniform) {
        // One row of the uniform value, read by every row (row step 0).
        const int32_t channels = image.BytesPerPixel();
        const auto width = size_t(piece.rect.Width());
        uniformRow_ = std::make_unique_for_overwrite<uint8_t[]>(width * size_t(channels));
        TPixelCursor{uniformRow_.get(), channels, 0}.Fill({1, piece.rect.Width()}, piece.value);
        cursor_ = TConstPixelCursor{uniformRow_.get(), channels, 0};
    } else {
        // Only a piece with pixels is marked held, so a uniform piece is never passed to EndRead.
        SetLocked();
    }
}

TImageWriteLock::TImageWriteLock(IOfflineImage& image, const VRect& rect)
    : TImageWriteLock(image, image.LockPiece(rect, true)) {}

TImageWriteLock::TImageWriteLock(IOfflineImage& image, const TPixelPiece& piece)
    : TImageLockBase(piece.rect, image.BytesPerPixel(), piece.uniform, piece.value), image_(&image),
      cursor_(piece.cursor) {
    // The same rule holds for writes.
    if (!piece.uniform)
        SetLocked();
}
