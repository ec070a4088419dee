#pragma once
// IOfflineImage: an image of interleaved 8-bit planes, reached one locked piece at a time.
//
// The host's channels (TReadChannelImage, TWriteChannelImage) and the system's own tiled
// buffers (TBufferImage) are all IOfflineImages. Work walks an image piece by piece with its
// own tile iterator (NewTileIterator, or the helpers of image/tile_walk.h), locks each piece,
// works through a pixel cursor or rows, and unlocks before the next lock. Prefer the guards
// of image/image_lock.h, which unlock for you.
//
// A lock hands out the piece (TPixelPiece): the rectangle actually locked, which is the request
// clipped to the bounds, and either a cursor at its top-left pixel or, for a tile of a buffer
// image that holds no pixels, the value all its pixels have. LockPiece is the primitive; Lock
// is the same with the uniform case raised as XUnmapped carrying that value. What `create`
// means depends on the class: a buffer image allocates tiles with it; channel images ignore it.
// Reading has its own path on a const image (ReadPiece, EndRead) with a cursor that only
// reads, so code that only reads an image can take it as const.
//
// Read and Write move a whole rectangle between the image and caller memory, with the parts
// outside the bounds handled by a pad rule (see below).
//
// An image owns its pixels (or refers to host channels it does not own). Not copyable. Host
// thread only.

#include "image/area_iterator.h"
#include "image/image_mode.h"
#include "image/pixel_cursor.h"
#include "image/region_iterator.h"
#include "image/xrect.h"

#include <cstddef>
#include <memory>

struct TPixelPiece {
    XRect rect;          // the locked rectangle
    TPixelCursor cursor; // at rect's top-left pixel; null for a uniform piece
    bool uniform = false;
    TPixelValue value; // for a uniform piece: every pixel's bytes
};

// A piece locked for reading: the same with a cursor that only reads.
struct TConstPixelPiece {
    XRect rect;
    TConstPixelCursor cursor;
    bool uniform = false;
    TPixelValue value;

    TConstPixelPiece() = default;
    TConstPixelPiece(const XRect& r, const TConstPixelCursor& c, bool u, const TPixelValue& v)
        : rect(r), cursor(c), uniform(u), value(v) {}
    TConstPixelPiece(const TPixelPiece& piece) // NOLINT: a read view of any piece
        : rect(piece.rect), cursor(piece.cursor), uniform(piece.uniform), value(piece.value) {}
};

// The pad rule of the padded transfers: a constant fill byte 0..255, or one of these.
namespace pad {
constexpr int16_t Strict = -3;    // the rectangle must lie inside the bounds (else XPadding)
constexpr int16_t Skip = -2;      // outside pixels are left as they are
constexpr int16_t Replicate = -1; // outside pixels take the value of the nearest inside pixel
} // namespace pad

class IOfflineImage {
public:
    virtual ~IOfflineImage();
    IOfflineImage(const IOfflineImage&) = delete;
    IOfflineImage& operator=(const IOfflineImage&) = delete;

    const IImageMode& Mode() const { return mode_; }
    int32_t BytesPerPixel() const { return mode_.BytesPerPixel(); }
    const XRect& Bounds() const { return bounds_; }

    // Bytes held.
    virtual size_t MemoryUsed() const = 0;
    // Locks `rect` clipped to the bounds; throws XLock for an empty rectangle and where the
    // class cannot grant the lock.
    virtual TPixelPiece LockPiece(const VRect& rect, bool create) = 0;
    // Ends the lock of `rect` (the rectangle passed to the lock, or the piece's rectangle).
    virtual void Unlock(const VRect& rect) = 0;
    // The read path: locks `rect` clipped to the bounds for reading only, as LockPiece without
    // `create` does, and ends such a lock. Ending a read lock writes nothing back.
    virtual TConstPixelPiece ReadPiece(const VRect& rect) const = 0;
    virtual void EndRead(const VRect& rect) const = 0;
    virtual VPoint TileSize() const = 0;
    // Iterators over the image's own tiles, owned by the caller.
    virtual std::unique_ptr<ITileRectIterator> NewTileIterator(const VRect& rect) const;
    virtual std::unique_ptr<ITileRegionIterator> NewTileRegionIterator(const VRegion& region) const;

    // LockPiece's cursor; a uniform piece throws XUnmapped with its value.
    TPixelCursor Lock(const VRect& rect, bool create);

    // Fills `destination`, which covers `rect` and has this image's bytes per pixel, from the
    // image. Outside the bounds, by `padding`: Strict throws XPadding (before touching the
    // destination), Skip leaves the destination, Replicate extends the nearest edge pixels
    // (also for a rectangle wholly outside; XPadding when the image is empty), 0..255 fills
    // with that byte. An empty rectangle does nothing.
    void Read(const VRect& rect, const TPixelCursor& destination, int16_t padding) const;
    // Writes `source`, which covers `rect`, into the image, locking each tile with create set.
    // Parts outside the bounds are dropped; with Strict, a rectangle that leaves the bounds
    // throws XPadding and writes nothing.
    void Write(const VRect& rect, const TPixelCursor& source, int16_t padding);

protected:
    IOfflineImage(const IImageMode& mode, const VRect& bounds) : mode_(mode), bounds_(bounds) {}

    IImageMode mode_;
    XRect bounds_;
};
