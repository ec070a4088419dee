#include "image/image_lock.h"

#include <exception>

TImageLockBase::TImageLockBase(IOfflineImage& image, const VRect& rect, bool create)
    : image_(&image), piece_(image.LockPiece(rect, create)), uncaught_(std::uncaught_exceptions()) {
    if (piece_.uniform) {
        // One row of the uniform value, read by every row (row step 0).
        const int32_t channels = image.BytesPerPixel();
        const auto width = size_t(piece_.rect.Width());
        uniformRow_ = std::make_unique_for_overwrite<uint8_t[]>(width * size_t(channels));
        piece_.cursor = TPixelCursor{uniformRow_.get(), channels, 0};
        piece_.cursor.Fill({1, piece_.rect.Width()}, piece_.value);
    } else {
        locked_ = true;
    }
}

TImageLockBase::~TImageLockBase() noexcept(false) {
    if (!locked_)
        return;
    if (std::uncaught_exceptions() > uncaught_) {
        try {
            Unlock();
        } catch (...) {
            // The exception already unwinding is the one to report.
        }
    } else {
        Unlock();
    }
}

void TImageLockBase::Unlock() {
    if (locked_) {
        locked_ = false;
        image_->Unlock(piece_.rect);
    }
}
