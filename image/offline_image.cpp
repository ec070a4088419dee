#include "image/offline_image.h"

#include "image/image_errors.h"
#include "image/image_lock.h"

#include <stdexcept>

IOfflineImage::~IOfflineImage() = default;

std::unique_ptr<ITileRectIterator> IOfflineImage::NewTileIterator(const VRect& rect) const {
    return std::make_unique<ITileRectIterator>(rect, TileSize());
}

std::unique_ptr<ITileRegionIterator>
IOfflineImage::NewTileRegionIterator(const VRegion& region) const {
    return std::make_unique<ITileRegionIterator>(region, TileSize());
}

TPixelCursor IOfflineImage::Lock(const VRect& rect, bool create) {
    const TPixelPiece piece = LockPiece(rect, create);
    if (piece.uniform)
        throw XUnmapped(piece.value);
    return piece.cursor;
}

namespace {

void CheckPadding(int16_t padding) {
    if (padding < pad::Strict || padding > 255)
        throw std::invalid_argument("unknown padding rule");
}

// Fills the pixels of `rect` outside `inner` (which lies inside it) through `at`, a cursor
// at rect's top-left, either with a constant or with the nearest pixel of `inner`.
void PadOutside(const XRect& rect, const XRect& inner, const TPixelCursor& at, int16_t padding) {
    const int32_t leftWidth = inner.left - rect.left;
    const int32_t rightWidth = rect.right - inner.right;
    const int32_t above = inner.top - rect.top;
    const int32_t below = rect.bottom - inner.bottom;
    if (padding >= 0) {
        const auto byte = uint8_t(padding);
        at.Fill({above, rect.Width()}, byte);
        at.At(inner.bottom - rect.top, 0).Fill({below, rect.Width()}, byte);
        at.At(above, 0).Fill({inner.Height(), leftWidth}, byte);
        at.At(above, inner.right - rect.left).Fill({inner.Height(), rightWidth}, byte);
        return;
    }
    // Replicate: first each row of `inner` outward to the left and right, then the first and
    // last full rows up and down (so the corners take the corner pixels).
    const int32_t channels = at.bytesPerPixel;
    for (int32_t y = above; y < above + inner.Height(); ++y) {
        const TPixelCursor row = at.At(y, 0);
        if (leftWidth > 0)
            row.Fill({1, leftWidth}, TPixelValue({row.At(0, leftWidth).pixel, size_t(channels)}));
        if (rightWidth > 0) {
            const TPixelCursor last = row.At(0, inner.right - rect.left - 1);
            row.At(0, inner.right - rect.left)
                .Fill({1, rightWidth}, TPixelValue({last.pixel, size_t(channels)}));
        }
    }
    const TPixelCursor first = at.At(above, 0);
    for (int32_t y = 0; y < above; ++y)
        at.At(y, 0).CopyFrom(first, {1, rect.Width()});
    const TPixelCursor last = at.At(above + inner.Height() - 1, 0);
    for (int32_t y = above + inner.Height(); y < rect.Height(); ++y)
        at.At(y, 0).CopyFrom(last, {1, rect.Width()});
}

// The least move of `rect` that makes it overlap `bounds` by at least one row and column.
VPoint ReplicateShift(const XRect& rect, const XRect& bounds) {
    VPoint by;
    if (rect.bottom <= bounds.top)
        by.v = bounds.top - rect.bottom + 1;
    else if (rect.top >= bounds.bottom)
        by.v = bounds.bottom - 1 - rect.top;
    if (rect.right <= bounds.left)
        by.h = bounds.left - rect.right + 1;
    else if (rect.left >= bounds.right)
        by.h = bounds.right - 1 - rect.left;
    return by;
}

} // namespace

void IOfflineImage::Read(const VRect& requested, const TPixelCursor& destination,
                         int16_t padding) const {
    CheckPadding(padding);
    XRect rect(requested);
    if (rect.IsEmpty())
        return;
    if (destination.bytesPerPixel != BytesPerPixel())
        throw std::invalid_argument("destination has another pixel size");
    XRect inside = XRect::Intersection(rect, bounds_);
    if (inside.IsEmpty()) {
        if (padding == pad::Strict || (padding == pad::Replicate && bounds_.IsEmpty()))
            throw XPadding();
        if (padding == pad::Skip)
            return;
        if (padding >= 0) {
            destination.Fill(rect.Size(), uint8_t(padding));
            return;
        }
        // Replicate: the destination now shows the moved rectangle, whose one row or column
        // inside the bounds is the nearest edge; padding spreads it over the rest.
        rect.Offset(ReplicateShift(rect, bounds_));
        inside = XRect::Intersection(rect, bounds_);
    }
    if (padding == pad::Strict && inside != rect)
        throw XPadding();

    auto tiles = NewTileIterator(inside);
    while (tiles->Next()) {
        const XRect& piece = tiles->Current();
        const TImageReadLock lock(*this, piece);
        const XRect& held = lock.Rect();
        if (held != piece) // pixels the image does not hold (beyond a host channel) read as 0
            destination.At(piece.top - rect.top, piece.left - rect.left)
                .Fill(piece.Size(), uint8_t(0));
        if (held.IsEmpty())
            continue;
        const TPixelCursor to = destination.At(held.top - rect.top, held.left - rect.left);
        if (lock.IsUniform())
            to.Fill(held.Size(), lock.Value());
        else
            to.CopyFrom(lock.Cursor(), held.Size());
    }
    if (padding != pad::Skip && padding != pad::Strict && inside != rect)
        PadOutside(rect, inside, destination, padding);
}

void IOfflineImage::Write(const VRect& requested, const TPixelCursor& source, int16_t padding) {
    CheckPadding(padding);
    const XRect rect(requested);
    if (rect.IsEmpty())
        return;
    if (source.bytesPerPixel != BytesPerPixel())
        throw std::invalid_argument("source has another pixel size");
    const XRect inside = XRect::Intersection(rect, bounds_);
    if (padding == pad::Strict && inside != rect)
        throw XPadding();
    if (inside.IsEmpty())
        return;
    auto tiles = NewTileIterator(inside);
    while (tiles->Next()) {
        const XRect& piece = tiles->Current();
        TImageWriteLock lock(*this, piece);
        const XRect& held = lock.Rect(); // what the image holds of the piece
        if (!held.IsEmpty())
            lock.Cursor().CopyFrom(source.At(held.top - rect.top, held.left - rect.left),
                                   held.Size());
        lock.Unlock();
    }
}
