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
    const size_t rowBytes = size_t(rowBytes_);
    bool zero = true;
    for (int32_t i = 0; i < tile_.Height(); ++i) {
        uint8_t* out = Row(i);
        const uint8_t* in = current.Row(i).data;
        uint8_t any = 0;
        for (size_t x = 0; x < rowBytes; ++x) {
            out[x] ^= in[x];
            any |= out[x];
        }
        zero = zero && any == 0;
    }
    if (zero)
        return; // the buffer already holds 0 there
    const TPixelCursor scratch{bytes_.data(), channels_, rowBytes_};
    TPixelValue value;
    if (scratch.IsUniform(tile_.Size(), value)) {
        difference.SetTileConstant(tile_.TopLeft(), value.Span());
        return;
    }
    TImageWriteLock out(difference, tile_);
    out.Cursor().CopyFrom(scratch, tile_.Size());
    out.Unlock();
}

} // namespace difference_detail

bool TTileSource::Load(const XRect& tile) {
    const int32_t channels = image_.BytesPerPixel();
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
