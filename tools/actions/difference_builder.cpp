/*
 * The scratch tile is filled with the rule's new pixels, XORed in place with the current pixels,
 * then stored as nothing when all zero, as a tile constant when uniform, or as written pixels
 * otherwise. StoreDifference does both steps on the host thread against a read lock;
 * MakeDifference and Store split them so the XOR can run on a worker. CopyCurrent packs the
 * current rows for that split, and TTileSource loads a rule's source tile.
 */
#include "tools/actions/difference_builder.h"

#include <algorithm>

namespace difference_detail {

void TScratchTile::Prepare(const XRect& tile, int32_t channels) {
    tile_ = tile;
    channels_ = channels;
    rowBytes_ = tile.Width() * channels;
    bytes_.resize(size_t(tile.PixelCount()) * size_t(channels));
}

void TScratchTile::StoreDifference(const TImageReadLock& current, TBufferImage& difference) {
    std::vector<uint8_t> rows;
    const uint8_t* first = current.Row(0).data;
    // The lock's rows are RowBytes() apart when its cursor is packed; copy them otherwise.
    if (current.Cursor().rowBytes != rowBytes_ || current.Cursor().bytesPerPixel != channels_) {
        rows.resize(bytes_.size());
        for (int32_t i = 0; i < tile_.Height(); ++i)
            std::copy_n(current.Row(i).data, size_t(rowBytes_),
                        rows.data() + size_t(i) * size_t(rowBytes_));
        first = rows.data();
    }
    MakeDifference(first);
    Store(difference);
}

void TScratchTile::MakeDifference(const uint8_t* current) {
    const size_t rowBytes = size_t(rowBytes_);
    bool zero = true;
    for (int32_t i = 0; i < tile_.Height(); ++i) {
        uint8_t* out = Row(i);
        const uint8_t* in = current + size_t(i) * rowBytes;
        uint8_t any = 0;
        for (size_t x = 0; x < rowBytes; ++x) {
            // After the XOR a byte is nonzero only where the rule changed it, so zero stays true
            // only when the whole tile is unchanged.
            out[x] ^= in[x];
            any |= out[x];
        }
        zero = zero && any == 0;
    }
    zero_ = zero;
    uniform_ = false;
    if (zero)
        return; // the buffer already holds 0 there
    const TPixelCursor scratch{bytes_.data(), channels_, rowBytes_};
    // IsUniform also fills value_, which Store then writes as the tile constant.
    uniform_ = scratch.IsUniform(tile_.Size(), value_);
}

void TScratchTile::Store(TBufferImage& difference) {
    if (zero_)
        return;
    if (uniform_) {
        difference.SetTileConstant(tile_.TopLeft(), value_.Span());
        return;
    }
    const TPixelCursor scratch{bytes_.data(), channels_, rowBytes_};
    // Only a tile with differing, non-uniform pixels is locked and copied into the buffer.
    TImageWriteLock out(difference, tile_);
    out.Cursor().CopyFrom(scratch, tile_.Size());
    out.Unlock();
}

void CopyCurrent(const IOfflineImage& current, const XRect& tile, std::vector<uint8_t>& bytes) {
    const TImageReadLock lock(current, tile);
    const size_t rowBytes = size_t(tile.Width()) * size_t(current.BytesPerPixel());
    // Rows are packed rowBytes apart so MakeDifference finds row i at i × RowBytes().
    bytes.resize(rowBytes * size_t(tile.Height()));
    for (int32_t i = 0; i < tile.Height(); ++i)
        std::copy_n(lock.Row(i).data, rowBytes, bytes.data() + size_t(i) * rowBytes);
}

} // namespace difference_detail

bool TTileSource::Load(const XRect& tile) {
    const int32_t channels = image_.BytesPerPixel();
    // Only a buffer image that covers the tile and is uniform there can skip the read; any other
    // source is always read.
    if (auto* buffer = dynamic_cast<TBufferImage*>(&image_);
        buffer && buffer->Bounds().Contains(tile) && buffer->IsUniform(tile)) {
        const TPixelValue value = buffer->TileConstant(tile.TopLeft());
        if (std::all_of(value.Span().begin(), value.Span().end(), [](uint8_t b) { return b == 0; }))
            return false;
    }
    rowBytes_ = tile.Width() * channels;
    bytes_.resize(size_t(tile.PixelCount()) * size_t(channels));
    image_.Read(tile, TPixelCursor{bytes_.data(), channels, rowBytes_}, 0);
    return true;
}
