/*
 * Builds one tile's pixels in one of two ways: by locking them inside the image, or by reading a
 * padded copy into a buffer the object owns. The copy is used when the tile reaches outside the
 * image or its piece comes back uniform, and the destructor unlocks only in the lock case.
 */
#include "render/tile_pixels.h"

#include <stdexcept>

TTilePixels::TTilePixels(IOfflineImage& image, const XRect& tile, int16_t padding) {
    if (image.Bounds().Contains(tile)) {
        const TPixelPiece piece = image.LockPiece(tile, false);
        if (!piece.uniform) {
            locked_ = &image;
            tile_ = piece.rect;
            cursor_ = piece.cursor;
            return;
        }
        // A uniform piece holds no lock and no pixels; the draw needs rows of its own.
    }
    copy_ = std::make_unique<TPixelBuffer>(tile, image.BytesPerPixel());
    image.Read(tile, copy_->Cursor(), padding);
    cursor_ = copy_->Cursor();
}

TTilePixels::~TTilePixels() noexcept(false) {
    if (locked_)
        locked_->Unlock(tile_);
}

void ReadOverlayData(const IOfflineImage& image, const XRect& tile, int16_t padding,
                     std::vector<uint8_t>& data) {
    if (image.BytesPerPixel() != 1)
        throw std::invalid_argument("overlay data come from a one-channel image");
    // Sizing to the pixel count before the read gives the cursor room for every pixel of the tile,
    // one byte each.
    data.resize(size_t(tile.PixelCount()));
    image.Read(tile, TPixelCursor{data.data(), 1, tile.Width()}, padding);
}
