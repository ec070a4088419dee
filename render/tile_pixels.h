#pragma once
// TTilePixels: one image's pixels over one tile of a draw, to be changed in place and handed
// to the host's display service.
//
// Normally the tile lies inside the image and this is simply the image's lock of it (for a
// channel image the lock buffer is the draw's own memory, so changing it changes nothing in
// the host). When the tile reaches beyond the image (images of one draw may differ by a pixel
// at their far edges), the pixels are instead a copy read with a padding byte for the part
// outside (image/offline_image.h).
//
// ReadOverlayData fills caller memory the same way: 8-bit overlay data of a tile, padded.
//
// Holds the image's lock (or the copy) for its life; the image must outlive it. Not copyable.
// Host thread only.

#include "image/image_lock.h"
#include "image/offline_image.h"
#include "image/pixel_buffer.h"

#include <cstdint>
#include <memory>
#include <vector>

class TTilePixels {
public:
    TTilePixels(IOfflineImage& image, const XRect& tile, int16_t padding);
    // Ends the image's lock (an error of it goes on, as a lock guard's does).
    ~TTilePixels() noexcept(false);
    TTilePixels(const TTilePixels&) = delete;
    TTilePixels& operator=(const TTilePixels&) = delete;

    // At the tile's top-left pixel.
    const TPixelCursor& Cursor() const { return cursor_; }

private:
    // The pixels are changed in place, so this is the image's own lock without `create` (a
    // read lock's cursor only reads), ended by the destructor.
    IOfflineImage* locked_ = nullptr;
    XRect tile_;
    std::unique_ptr<TPixelBuffer> copy_;
    TPixelCursor cursor_;
};

// Reads `tile` of a one-channel image into `data` (resized to the tile, rows without gaps),
// with `padding` outside the image.
void ReadOverlayData(const IOfflineImage& image, const XRect& tile, int16_t padding,
                     std::vector<uint8_t>& data);
