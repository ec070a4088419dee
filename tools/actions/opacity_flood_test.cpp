/*
 * BeginTile copies every channel of the image over the tile into bytes_, which Passes then indexes
 * by document position.
 */
#include "tools/actions/opacity_flood_test.h"

void TOpacityFloodTest::BeginTile(const XRect& tile) {
    tile_ = tile;
    channels_ = image_.BytesPerPixel();
    bytes_.resize(size_t(tile.PixelCount()) * size_t(channels_));
    image_.Read(tile, TPixelCursor{bytes_.data(), channels_, tile.Width() * channels_}, 0);
}
