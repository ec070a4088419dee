#pragma once
// THighlightImage: a keep or drop area seen at a view's zoom, as the data of its highlight
// overlay.
//
// The area's one-bit host channel is read through the channel ports at 8 bits per pixel,
// scaled by the host like every other image of the draw: a pixel inside the area reads 0 (the
// overlay tints it fully) and a pixel outside 255 (no tint); zoomed out, the host's averaged
// levels give partly marked pixels a partial tint. An area with nothing marked has no channel
// to read, so its tiles are 255 without asking the host.
//
// Owned by the draw; the area must outlive it. Host thread only.

#include "image/channel_image.h"
#include "image/xrect.h"

#include <cstdint>
#include <memory>
#include <vector>

class TKeepDropArea;

class THighlightImage {
public:
    THighlightImage(TKeepDropArea& area, double scale);

    // Fills `data` with the overlay data of `tile` (content coordinates), rows without gaps.
    void ReadTile(const XRect& tile, std::vector<uint8_t>& data);

private:
    std::unique_ptr<TReadChannelImage> image_; // null while nothing is marked
};
