#pragma once
// Channel images: images whose planes are the host's channels, moved through the channel-ports
// suite one locked rectangle at a time.
//
// TChannelImage holds one port per plane (plane i of a pixel is byte i) and at most one lock:
// locking reads every plane of the rectangle into a lock buffer, interleaving the planes
// through the host's pixel memory description, and hands out a cursor into it. The rectangle
// is clipped to the bounds, and the lock then covers what the host filled: the intersection
// of the rectangles it reports for the planes (a channel smaller than the image gives less, or
// nothing). The lock's Rect() says what was locked; padded reads give 0 for the rest.
// `create` means nothing here.
//
// TReadChannelImage reads; Unlock drops the buffer. Built with a display scale, it shows the
// source rectangle scaled: its bounds are the source rectangle times the scale (rounded as
// ScaledBounds says) and locks use the host's scaled read; the tile size comes from the port
// level the host serves that scale from.
//
// TWriteChannelImage reads the same way (what has been written so far) and writes the buffer
// back to the base level of every port when unlocked.
//
// A cancel from the host while a lock reads or an unlock writes ends the lock (the buffer is
// freed) and raises XCancel (1223); other host errors raise the suite's exceptions, also with
// the lock ended. A second lock while one is held throws XLock.
//
// The image refers to ports it does not own and holds one use of the channel-ports suite for
// its life, so the host services must be set while it exists. Short-lived: build one, walk it,
// destroy it. Not copyable. Host thread only.

#include "hostapi/host_api.h"
#include "hostapi/host_services.h"
#include "image/offline_image.h"
#include "image/pixel_buffer.h"

#include <memory>
#include <span>
#include <vector>

class TChannelImage : public IOfflineImage {
public:
    ~TChannelImage() override;

    // Bytes per pixel × the pixels of the current lock buffer.
    size_t MemoryUsed() const override;
    // Reads every port over `rect` clipped to the bounds (see the class comment).
    TPixelPiece LockPiece(const VRect& rect, bool create) override;
    // Drops the lock buffer; nothing when no lock is held.
    void Unlock(const VRect& rect) override;
    // The same reading on a const image; EndRead drops the buffer and writes nothing.
    TConstPixelPiece ReadPiece(const VRect& rect) const override;
    void EndRead(const VRect& rect) const override;

    bool IsLocked() const { return buffer_ != nullptr; }
    std::span<const ChannelPort> Ports() const { return ports_; }

protected:
    // Throws std::invalid_argument unless there is one port per plane.
    TChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports, const VRect& bounds);

    // Reads every plane of `rect` (the ports' coordinates, not empty) into a new lock buffer:
    // level 0 here, the scaled read for a scaled TReadChannelImage. Locks call it with the
    // request clipped to the bounds; images whose bounds lie elsewhere than the ports' area
    // move the rectangle first.
    virtual TPixelPiece ReadPorts(const XRect& rect) const;
    // Reads every plane of `rect` with `read`, which calls the host for one port and one pixel
    // memory description and narrows the rectangle to what it filled.
    template <class ReadPlane> TPixelPiece ReadLock(const XRect& rect, ReadPlane read) const;
    // The lock buffer with the part the host filled; ends the lock.
    std::unique_ptr<TPixelBuffer> TakeBuffer() { return std::move(buffer_); }
    const XRect& Filled() const { return filled_; }
    // The memory description of plane `plane` of `buffer` from document point `at`.
    static PixelMemoryDesc PlaneMemory(const TPixelBuffer& buffer, int32_t plane, VPoint at);

    TChannelPorts suite_;

private:
    // Clipped to the bounds; XLock when empty.
    XRect LockRect(const VRect& request) const;

    std::vector<ChannelPort> ports_;
    // The lock: reading a const image locks it too.
    mutable std::unique_ptr<TPixelBuffer> buffer_;
    mutable XRect filled_;
};

class TReadChannelImage : public TChannelImage {
public:
    // Reads the ports unscaled over `bounds`.
    TReadChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                      const VRect& bounds);
    // Shows `source` scaled by `scale` (a view's zoom). Throws std::out_of_range when the
    // scaled bounds leave the 32-bit range.
    TReadChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                      const VRect& source, double scale);

    // Each edge of `source` times `scale`, plus 2147483647 × 2^-52 (so products that should be
    // whole but come out a hair low still land on the whole number), rounded down.
    static XRect ScaledBounds(const VRect& source, double scale);

    VPoint TileSize() const override { return tileSize_; }
    // The area of the host's channels the bounds show.
    const XRect& SourceRect() const { return source_; }
    // The port level the pixels come from (0 unless scaled).
    int32_t Level() const { return level_; }

protected:
    TPixelPiece ReadPorts(const XRect& rect) const override;

private:
    XRect source_;
    XRect portBounds_; // the bounds in the ports' coordinates, as constructed
    VPoint tileSize_;
    int32_t level_ = 0;
};

class TWriteChannelImage : public TChannelImage {
public:
    TWriteChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                       const VRect& bounds);
    // Writes the lock buffer back to the base level of every port, then drops it.
    void Unlock(const VRect& rect) override;
    // Asks the first port for level 0's tile size on every call.
    VPoint TileSize() const override;
};
