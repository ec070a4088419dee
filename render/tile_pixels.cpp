#include "render/tile_pixels.h"

#include <stdexcept>

TTilePixels::TTilePixels(IOfflineImage& image, const XRect& tile, int16_t padding) {
    if (image.Bounds().Contains(tile)) {
        lock_ = std::make_unique<TImageReadLock>(image, tile);
        if (!lock_->IsUniform()) {
            cursor_ = lock_->Cursor();
            return;
        }
        // A uniform piece shares one row between all rows; the draw needs rows of its own.
        lock_.reset();
    }
    copy_ = std::make_unique<TPixelBuffer>(tile, image.BytesPerPixel());
    image.Read(tile, copy_->Cursor(), padding);
    cursor_ = copy_->Cursor();
}

void ReadOverlayData(IOfflineImage& image, const XRect& tile, int16_t padding,
                     std::vector<uint8_t>& data) {
    if (image.BytesPerPixel() != 1)
        throw std::invalid_argument("overlay data come from a one-channel image");
    data.resize(size_t(tile.PixelCount()));
    image.Read(tile, TPixelCursor{data.data(), 1, tile.Width()}, padding);
}
