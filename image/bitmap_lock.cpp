#include "image/bitmap_lock.h"

#include <algorithm>

TBitmapLockBase::TBitmapLockBase(IOfflineBitmap& bitmap, const VRect& rect, bool create)
    : bitmap_(&bitmap), piece_(bitmap.LockPiece(rect, create)) {
    if (piece_.uniform) {
        // One row of the uniform value, read by every row (stride 0).
        const size_t words = size_t(piece_.rect.Width() + 31) / 32;
        uniformRow_ = std::make_unique_for_overwrite<uint32_t[]>(words);
        std::fill_n(uniformRow_.get(), words, piece_.fillWord);
        piece_.cursor = TBitCursor{uniformRow_.get(), 0, 0};
    } else {
        locked_ = true;
    }
}

TBitmapLockBase::~TBitmapLockBase() {
    try {
        Unlock();
    } catch (...) {
        // Unlock only throws for a point outside the bounds, which a granted lock never has.
    }
}

void TBitmapLockBase::Unlock() {
    if (locked_) {
        locked_ = false;
        bitmap_->Unlock(piece_.rect.TopLeft());
    }
}
