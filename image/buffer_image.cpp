/*
 * Keeps an image as a grid of host memory handles, where a tile without a handle stands for its
 * stored constant. Single-tile locks hand out a cursor straight into the tile's handle and count
 * in the tile's `locks` how often it is locked. A rectangle across tiles is gathered into the one
 * `spanning_` buffer, and ending that lock copies the buffer back. While `spanning_` is set,
 * LockRect refuses every new lock, and SetTileConstant and Compact leave alone the tiles the
 * buffer covers. Unlock and EndRead tell the two kinds of lock apart by comparing the clipped
 * rectangle with the spanning buffer's rectangle.
 */
#include "image/buffer_image.h"

#include "hostapi/host_services.h"
#include "image/image_errors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

TBufferImage::TBufferImage(const IImageMode& mode, const VRect& bounds, VPoint tileSize,
                           std::span<const uint8_t> initial)
    : ITiledImage(mode, bounds), grid_(bounds, tileSize), tiles_(grid_.TileCount()) {
    // The channel count is checked before any state is sized, so a bad constant throws with
    // nothing built.
    const auto channels = size_t(BytesPerPixel());
    if (!initial.empty() && initial.size() != channels)
        throw std::invalid_argument("tile constant has the wrong number of channels");
    // With no `initial`, resize leaves every constant zero.
    constants_.resize(tiles_.size() * channels);
    if (!initial.empty())
        for (size_t i = 0; i < tiles_.size(); ++i)
            std::copy(initial.begin(), initial.end(), constants_.begin() + ptrdiff_t(i * channels));
}

TBufferImage::~TBufferImage() {
    // Only allocated tiles hold a handle to free.
    for (const TTile& tile : tiles_)
        if (tile.handle)
            HostServices().DisposeHandle(tile.handle);
}

size_t TBufferImage::MemoryUsed() const {
    const auto channels = size_t(BytesPerPixel());
    // Example: 3 channels and 4 tiles give 68 + 7 × 4 = 96 bytes, plus 3 × 4096 = 12288 for each
    // allocated 64 × 64 tile.
    size_t bytes = 68 + (channels + 4) * tiles_.size();
    for (size_t i = 0; i < tiles_.size(); ++i)
        if (tiles_[i].handle)
            bytes += channels * size_t(grid_.TileRect(i).PixelCount());
    if (spanning_)
        bytes += spanning_->ByteCount();
    return bytes;
}

size_t TBufferImage::AllocatedTileCount() const {
    return size_t(std::count_if(tiles_.begin(), tiles_.end(),
                                [](const TTile& tile) { return tile.handle != nullptr; }));
}

TPixelValue TBufferImage::ConstantOf(size_t index) const {
    const auto channels = size_t(BytesPerPixel());
    return TPixelValue({constants_.data() + index * channels, channels});
}

void TBufferImage::SetConstant(size_t index, const TPixelValue& value) {
    std::copy_n(value.bytes.begin(), BytesPerPixel(),
                constants_.begin() + ptrdiff_t(index * size_t(BytesPerPixel())));
}

Handle TBufferImage::AllocateTile(size_t index) const {
    const XRect rect = grid_.TileRect(index);
    const uint64_t bytes = uint64_t(rect.PixelCount()) * uint64_t(BytesPerPixel());
    // The handle size is a 32-bit count. A 65536 × 65536 one-channel tile needs 2³² bytes, which
    // is over the limit and fails as an allocation failure.
    if (bytes > uint64_t(std::numeric_limits<int32_t>::max()))
        throw std::bad_alloc();
    TOwnedHandle handle{int32_t(bytes)};
    {
        // The fill goes through a temporary lock, which ends before the handle is handed to the
        // caller.
        const THandleLock lock(handle.Get());
        TPixelCursor{reinterpret_cast<uint8_t*>(lock.Data()), BytesPerPixel(),
                     rect.Width() * BytesPerPixel()}
            .Fill(rect.Size(), ConstantOf(index));
    }
    return handle.Release();
}

TPixelCursor TBufferImage::TileCursor(size_t index, Ptr data, VPoint at) const {
    const XRect tile = grid_.TileRect(index);
    const TPixelCursor origin{reinterpret_cast<uint8_t*>(data), BytesPerPixel(),
                              tile.Width() * BytesPerPixel()};
    // The cursor starts at the tile's top-left pixel. Example: for a tile at (64, 128), `at` =
    // (70, 130) moves it 6 rows down and 2 pixels right.
    return origin.At(at.v - tile.top, at.h - tile.left);
}

bool TBufferImage::MeetsSpanning(size_t index) const {
    return spanning_ && grid_.TileRect(index).Meets(spanning_->Rect());
}

XRect TBufferImage::LockRect(const VRect& request) const {
    XRect rect(request);
    // The lock covers only the part of the request inside the bounds.
    if (!bounds_.Contains(rect))
        rect.Intersect(bounds_);
    // Refusing every lock while `spanning_` is set keeps tiles from changing underneath the buffer
    // before it is copied back.
    if (spanning_ || rect.IsEmpty())
        throw XLock();
    return rect;
}

TPixelPiece TBufferImage::ReadLock(const VRect& request) const {
    const XRect rect = LockRect(request);
    // A rectangle that leaves the tile holding its top-left corner crosses tiles.
    if (!grid_.TileRectAt(rect.TopLeft()).Contains(rect))
        return ReadSpanning(rect);
    const size_t index = grid_.IndexOf(rect.TopLeft());
    const TTile& tile = tiles_[index];
    // An unallocated tile is not locked or counted. It is returned as a uniform piece with the
    // tile's constant.
    if (!tile.handle)
        return TPixelPiece{rect, {}, true, ConstantOf(index)};
    Ptr data = HostServices().LockHandle(tile.handle);
    // `locks` is mutable, so a read lock counts even on a const image.
    ++tile.locks;
    return TPixelPiece{rect, TileCursor(index, data, rect.TopLeft()), false, {}};
}

TPixelPiece TBufferImage::LockPiece(const VRect& request, bool create) {
    if (!create)
        return ReadLock(request);
    const XRect rect = LockRect(request);
    if (!grid_.TileRectAt(rect.TopLeft()).Contains(rect))
        return LockSpanning(rect);
    const size_t index = grid_.IndexOf(rect.TopLeft());
    TTile& tile = tiles_[index];
    Ptr data = nullptr;
    if (!tile.handle) {
        // The tile records the new handle only after it has been locked. If LockHandle throws, the
        // tile stays unallocated.
        TOwnedHandle fresh(AllocateTile(index));
        data = HostServices().LockHandle(fresh.Get());
        tile.handle = fresh.Release();
    } else {
        data = HostServices().LockHandle(tile.handle);
    }
    ++tile.locks;
    return TPixelPiece{rect, TileCursor(index, data, rect.TopLeft()), false, {}};
}

TPixelPiece TBufferImage::ReadSpanning(const XRect& rect) const {
    // All tiles without pixels and with one constant: the piece is uniform.
    if (IsUniform(rect))
        return TPixelPiece{rect, {}, true, ConstantOf(grid_.IndexOf(rect.TopLeft()))};
    auto buffer = std::make_unique<TPixelBuffer>(rect, BytesPerPixel());
    // Each step gives the part of `rect` inside one grid tile.
    ITileRectIterator tiles(rect, grid_.TileSize());
    while (tiles.Next()) {
        const XRect& piece = tiles.Current();
        const size_t index = grid_.IndexOf(piece.TopLeft());
        const TPixelCursor to = buffer->CursorAt(piece.TopLeft());
        if (!tiles_[index].handle) {
            // Unallocated tiles are written into the buffer as their constant and nothing is
            // allocated.
            to.Fill(piece.Size(), ConstantOf(index));
            continue;
        }
        const THandleLock lock(tiles_[index].handle);
        to.CopyFrom(TileCursor(index, lock.Data(), piece.TopLeft()), piece.Size());
    }
    // The buffer becomes the spanning lock only after every tile has been copied. A throw leaves
    // `spanning_` unset.
    spanning_ = std::move(buffer);
    return TPixelPiece{rect, spanning_->Cursor(), false, {}};
}

TPixelPiece TBufferImage::LockSpanning(const XRect& rect) {
    auto buffer = std::make_unique<TPixelBuffer>(rect, BytesPerPixel());
    // Tiles that already had pixels are not in this list, so a failure frees only the tiles
    // allocated here.
    std::vector<size_t> fresh; // tiles allocated here, freed again if the lock fails
    try {
        ITileRectIterator tiles(rect, grid_.TileSize());
        while (tiles.Next()) {
            const XRect& piece = tiles.Current();
            const size_t index = grid_.IndexOf(piece.TopLeft());
            TTile& tile = tiles_[index];
            if (!tile.handle) {
                tile.handle = AllocateTile(index);
                fresh.push_back(index);
            }
            const THandleLock lock(tile.handle);
            buffer->CursorAt(piece.TopLeft())
                .CopyFrom(TileCursor(index, lock.Data(), piece.TopLeft()), piece.Size());
        }
    } catch (...) {
        for (const size_t index : fresh) {
            HostServices().DisposeHandle(tiles_[index].handle);
            tiles_[index].handle = nullptr;
        }
        throw;
    }
    // The tiles allocated here stay allocated once the lock is granted. They are freed only by
    // SetTileConstant or Compact.
    spanning_ = std::move(buffer);
    return TPixelPiece{rect, spanning_->Cursor(), false, {}};
}

void TBufferImage::Unlock(const VRect& request) {
    // The request is clipped the same way LockRect clipped it, so the two rectangles compare
    // equal.
    const XRect rect = XRect::Intersection(request, bounds_);
    if (spanning_ && rect == spanning_->Rect()) {
        UnlockSpanning();
        return;
    }
    UnlockTile(rect);
}

void TBufferImage::EndRead(const VRect& request) const {
    const XRect rect = XRect::Intersection(request, bounds_);
    if (spanning_ && rect == spanning_->Rect()) {
        spanning_.reset(); // read only: nothing to copy back
        return;
    }
    UnlockTile(rect);
}

void TBufferImage::UnlockTile(const XRect& rect) const {
    if (rect.IsEmpty())
        throw XLock();
    // The tile is found from the rectangle's top-left corner, matching how the lock chose it.
    const TTile& tile = tiles_[grid_.IndexOf(rect.TopLeft())];
    // An unallocated tile or a zero count means no single-tile lock is held here.
    if (!tile.handle || tile.locks == 0)
        throw XLock();
    --tile.locks;
    HostServices().UnlockHandle(tile.handle);
}

void TBufferImage::UnlockSpanning() {
    // The lock ends even if copying back fails.
    const std::unique_ptr<TPixelBuffer> buffer = std::move(spanning_);
    ITileRectIterator tiles(buffer->Rect(), grid_.TileSize());
    while (tiles.Next()) {
        const XRect& piece = tiles.Current();
        const size_t index = grid_.IndexOf(piece.TopLeft());
        if (!tiles_[index].handle)
            continue; // read without create: the tile still holds its constant
        // The copy goes from the buffer into each allocated tile, the reverse of LockSpanning.
        const THandleLock lock(tiles_[index].handle);
        TileCursor(index, lock.Data(), piece.TopLeft())
            .CopyFrom(buffer->CursorAt(piece.TopLeft()), piece.Size());
    }
}

void TBufferImage::SetTileConstant(VPoint p, std::span<const uint8_t> bytes) {
    if (!bytes.empty() && bytes.size() != size_t(BytesPerPixel()))
        throw std::invalid_argument("tile constant has the wrong number of channels");
    if (!bounds_.Contains(p))
        throw XLock();
    const size_t index = grid_.IndexOf(p);
    TTile& tile = tiles_[index];
    // A locked tile, or one the spanning buffer covers, keeps its pixels.
    if (tile.locks > 0 || MeetsSpanning(index))
        throw XLock();
    // Once freed, the tile reads as its constant. With empty `bytes`, that is the constant it had
    // before.
    if (tile.handle) {
        HostServices().DisposeHandle(tile.handle);
        tile.handle = nullptr;
    }
    if (!bytes.empty())
        SetConstant(index, TPixelValue(bytes));
}

void TBufferImage::Compact(const VRect& area) {
    const XRect rect = XRect::Intersection(area, bounds_);
    if (rect.IsEmpty())
        return;
    ITileRectIterator tiles(rect, grid_.TileSize());
    while (tiles.Next()) {
        const size_t index = grid_.IndexOf(tiles.Current().TopLeft());
        TTile& tile = tiles_[index];
        // These are skipped: unallocated tiles, tiles that are locked, and tiles under the
        // spanning buffer.
        if (!tile.handle || tile.locks > 0 || MeetsSpanning(index))
            continue;
        const XRect tileRect = grid_.TileRect(index);
        TPixelValue value;
        bool uniform = false;
        {
            // The temporary lock closes with this block, so the handle is unlocked before it is
            // disposed.
            const THandleLock lock(tile.handle);
            uniform = TileCursor(index, lock.Data(), tileRect.TopLeft())
                          .IsUniform(tileRect.Size(), value);
        }
        if (uniform) {
            HostServices().DisposeHandle(tile.handle);
            tile.handle = nullptr;
            SetConstant(index, value);
        }
    }
}

bool TBufferImage::IsUniform(const VRect& area) const {
    const XRect rect = XRect::Intersection(area, bounds_);
    // An empty intersection counts as uniform.
    if (rect.IsEmpty())
        return true;
    const auto channels = size_t(BytesPerPixel());
    // Every tile's constant is compared with the constant of the tile at the rectangle's top-left
    // corner.
    const uint8_t* first = constants_.data() + grid_.IndexOf(rect.TopLeft()) * channels;
    ITileRectIterator tiles(rect, grid_.TileSize());
    while (tiles.Next()) {
        const size_t index = grid_.IndexOf(tiles.Current().TopLeft());
        // An allocated tile, or any tile whose constant differs, makes the area non-uniform.
        if (tiles_[index].handle ||
            std::memcmp(constants_.data() + index * channels, first, channels) != 0)
            return false;
    }
    return true;
}
