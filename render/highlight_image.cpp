#include "render/highlight_image.h"

#include "keepdrop/keep_drop_area.h"
#include "render/tile_pixels.h"

#include <algorithm>

namespace {

constexpr uint8_t kOutside = 255; // outside the area: no tint

} // namespace

THighlightImage::THighlightImage(TKeepDropArea& area, double scale) {
    if (area.IsEmpty())
        return;
    // The area's channel lies in the plug-in's coordinates, like the scaled images' content.
    const ChannelPort port = area.Port();
    image_ = std::make_unique<TReadChannelImage>(
        IImageMode(mode::Grayscale), std::span<const ChannelPort>(&port, 1), area.Bounds(), scale);
}

void THighlightImage::ReadTile(const XRect& tile, std::vector<uint8_t>& data) {
    if (!image_) {
        data.assign(size_t(tile.PixelCount()), kOutside);
        return;
    }
    ReadOverlayData(*image_, tile, kOutside, data);
}
