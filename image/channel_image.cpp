/*
 * Shows host channel ports, one per plane, as an image whose lock reads every plane into one
 * interleaved pixel buffer. ReadLock fills each plane through a port read function and keeps only
 * the area every port filled. That buffer is the image's single lock: a second lock throws XLock
 * until Unlock or EndRead discards it. TReadChannelImage may read a scaled view from the host
 * level chosen for the scale. TWriteChannelImage writes the filled area of every plane back to the
 * base level when unlocked.
 */
#include "image/channel_image.h"

#include "base/os_error.h"
#include "hostapi/suite_error.h"
#include "image/image_errors.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// Only the tile size is returned. The grid origin the host reports is dropped, and a size below
// one pixel on either axis is a bad parameter.
VPoint TilingOf(const TChannelPorts& suite, ChannelPort port, int32_t level) {
    VPoint origin;
    VPoint size;
    CheckPortResult(RequireSuiteFunction(suite->GetTilingGrid)(port, level, &origin, &size));
    if (size.v < 1 || size.h < 1)
        throw suites::generic_exception(host::kSPBadParameterError);
    return size;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TChannelImage

TChannelImage::TChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                             const VRect& bounds)
    : IOfflineImage(mode, bounds), ports_(ports.begin(), ports.end()) {
    // Each plane reads from its own port, so the port count must match the bytes per pixel.
    if (ports_.size() != size_t(BytesPerPixel()))
        throw std::invalid_argument("a channel image needs one port per plane");
}

TChannelImage::~TChannelImage() = default;

size_t TChannelImage::MemoryUsed() const {
    return buffer_ ? buffer_->ByteCount() : 0;
}

PixelMemoryDesc TChannelImage::PlaneMemory(const TPixelBuffer& buffer, int32_t plane, VPoint at) {
    PixelMemoryDesc memory{};
    // `data` points at channel `plane` of pixel `at`.
    memory.data = buffer.CursorAt(at).Channel(plane);
    memory.rowBits = buffer.RowBytes() * 8;
    // The column step is a whole pixel (24 bits for three channels), so the host steps over the
    // other interleaved channels.
    memory.colBits = buffer.BytesPerPixel() * 8;
    memory.bitOffset = 0;
    memory.depth = 8;
    return memory;
}

template <class ReadPlane>
TPixelPiece TChannelImage::ReadLock(const XRect& rect, ReadPlane read) const {
    // Only one lock may be held at a time.
    if (buffer_)
        throw XLock();
    auto buffer = std::make_unique<TPixelBuffer>(rect, BytesPerPixel());
    XRect filled = rect;
    for (size_t plane = 0; plane < ports_.size(); ++plane) {
        VRect asked = rect;
        const PixelMemoryDesc memory = PlaneMemory(*buffer, int32_t(plane), rect.TopLeft());
        // The host may shrink `asked` to the part of the rectangle it filled.
        CheckPortResult(read(ports_[plane], asked, memory));
        // The lock keeps only the area every plane filled.
        filled.Intersect(asked);
    }
    // The lock is what the host filled: a channel smaller than the image holds no pixels
    // beyond its own bounds, so they can be neither read nor written.
    if (filled.IsEmpty())
        filled = XRect();
    // The buffer becomes the lock only after every plane has been read, so a failed read leaves no
    // lock held.
    buffer_ = std::move(buffer);
    filled_ = filled;
    const TPixelCursor at =
        filled.IsEmpty() ? buffer_->Cursor() : buffer_->CursorAt(filled.TopLeft());
    return TPixelPiece{filled, at, false, {}};
}

XRect TChannelImage::LockRect(const VRect& request) const {
    const XRect rect = XRect::Intersection(request, bounds_);
    if (rect.IsEmpty())
        throw XLock();
    return rect;
}

TPixelPiece TChannelImage::ReadPorts(const XRect& rect) const {
    const auto readLevel0 = RequireSuiteFunction(suite_->ReadPixelsFromLevel);
    return ReadLock(rect,
                    [readLevel0](ChannelPort port, VRect& asked, const PixelMemoryDesc& memory) {
                        // Every read is from level 0.
                        return readLevel0(port, 0, &asked, &memory);
                    });
}

// `create` is ignored: the ports are always read.
TPixelPiece TChannelImage::LockPiece(const VRect& request, bool) {
    return ReadPorts(LockRect(request));
}

TConstPixelPiece TChannelImage::ReadPiece(const VRect& request) const {
    return ReadPorts(LockRect(request));
}

void TChannelImage::Unlock(const VRect&) {
    // Nothing is written back here. Only TWriteChannelImage does that.
    buffer_.reset();
}

void TChannelImage::EndRead(const VRect&) const {
    buffer_.reset();
}

// ---------------------------------------------------------------------------------------------
// TReadChannelImage

TReadChannelImage::TReadChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                                     const VRect& bounds)
    : TChannelImage(mode, ports, bounds), source_(bounds), portBounds_(bounds_),
      tileSize_(TilingOf(suite_, Ports()[0], 0)) {}

XRect TReadChannelImage::ScaledBounds(const VRect& source, double scale) {
    // The slack is about 4.8e-7, the rounding error of a product near the int32 limit. Example:
    // 100 × 0.29 comes out as 28.999999999999996 and floors to 29 instead of 28.
    constexpr double kSlack = 2147483647.0 * std::numeric_limits<double>::epsilon();
    const auto edge = [scale](int32_t value) {
        const double scaled = std::floor(double(value) * scale + kSlack);
        // The check is written in negated form, so a NaN product is rejected too.
        if (!(scaled >= double(std::numeric_limits<int32_t>::min()) &&
              scaled <= double(std::numeric_limits<int32_t>::max())))
            throw std::out_of_range("scaled image bounds out of range");
        return int32_t(scaled);
    };
    return XRect(edge(source.top), edge(source.left), edge(source.bottom), edge(source.right));
}

TReadChannelImage::TReadChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                                     const VRect& source, double scale)
    : TChannelImage(mode, ports, ScaledBounds(source, scale)), source_(source),
      portBounds_(bounds_) {
    // A host level is looked up only when the scale changes the rectangle and neither rectangle is
    // empty. Otherwise `level_` keeps its initial value.
    if (source_ != bounds_ && !bounds_.IsEmpty() && !source_.IsEmpty()) {
        // The level the host serves this scale from decides the tiling the image walks.
        const PSScaling scaling{source_, bounds_};
        VRect sourceRect{};
        VRect scalingBounds{};
        // `portBounds_` has already kept the scaled bounds, because `bounds_` is passed to the
        // host here as an output.
        CheckPortResult(RequireSuiteFunction(suite_->FindSourceForScaledRead)(
            Ports()[0], &bounds_, &scaling, 8, &level_, &sourceRect, &scalingBounds));
    }
    // The tile size is taken from the level the reads are served from.
    tileSize_ = TilingOf(suite_, Ports()[0], level_);
}

TPixelPiece TReadChannelImage::ReadPorts(const XRect& rect) const {
    // Unscaled exactly when the image shows its source rectangle where it lies.
    if (source_ == portBounds_)
        return TChannelImage::ReadPorts(rect);
    const auto readScaled = RequireSuiteFunction(suite_->ReadScaledPixels);
    const PSScaling scaling{source_, portBounds_};
    // ReadLock calls this lambda before ReadPorts returns, so the reference to `scaling` stays
    // within its lifetime.
    return ReadLock(rect, [readScaled, &scaling](ChannelPort port, VRect& asked,
                                                 const PixelMemoryDesc& memory) {
        return readScaled(port, &asked, &scaling, &memory);
    });
}

// ---------------------------------------------------------------------------------------------
// TWriteChannelImage

TWriteChannelImage::TWriteChannelImage(const IImageMode& mode, std::span<const ChannelPort> ports,
                                       const VRect& bounds)
    : TChannelImage(mode, ports, bounds) {}

VPoint TWriteChannelImage::TileSize() const {
    // The host is asked for level 0's tiling on every call.
    return TilingOf(suite_, Ports()[0], 0);
}

void TWriteChannelImage::Unlock(const VRect&) {
    // The filled area is read before the buffer is taken, so the write-back covers exactly what
    // the lock read.
    const XRect filled = Filled();
    const std::unique_ptr<TPixelBuffer> buffer = TakeBuffer(); // the lock ends whatever happens
    // With no lock held, or nothing filled, nothing is written.
    if (!buffer || filled.IsEmpty())
        return;
    const auto write = RequireSuiteFunction(suite_->WritePixelsToBaseLevel);
    for (size_t plane = 0; plane < Ports().size(); ++plane) {
        VRect area = filled;
        // Each plane is written from the buffer's pixel at the filled area's top-left corner, with
        // the same layout used for reading.
        const PixelMemoryDesc memory = PlaneMemory(*buffer, int32_t(plane), filled.TopLeft());
        CheckPortResult(write(Ports()[plane], &area, &memory));
    }
}
