#pragma once
// The per-pixel rules a draw applies to a tile's locked pixels before handing them to the
// host's display service:
//
//   ClearLevels        the Clear view: every mask value other than 0 and 255 becomes 128, so
//                      that what is fully kept, fully dropped and anything between stand apart;
//   CompositeOpaque    the composite view over a layer below without transparency, channel by
//                      channel: c <- (c*a + b*(255 - a)) / 255, with a the display-mask value;
//   CompositeOverTransparent
//                      over a layer below with transparency t: the coverage of the two layers
//                      u <- (255*t + a*(255 - t)) / 255 replaces the display mask, and where
//                      u != 0 the colour becomes the coverage-weighted mean
//                      c <- floor((a*c + (u - a)*b + floor(u/2)) / u); where u = 0 the colour
//                      stays as it is (the pixel is hidden anyway);
//   ApplyChannelSubset the channels that Chan leaves out are set to the value that shows no
//                      ink: 0 in RGB, 255 in CMYK, 128 (neutral) in Lab; other modes keep theirs.
//
// x/255 is floor(((x + 127) * 65793) / 2^24) in unsigned 32-bit arithmetic: x/255 rounded, for
// every x up to 255*255.
//
// Each rule works on a rectangle of `size` (rows, columns) given by cursors; the pixels are
// changed in place. `pictureChannel` picks which background channel goes with a picture of
// one channel (a colour channel shown alone); it is 0 when the picture has every channel.
//
// Plain functions over caller memory; any thread.

#include "image/pixel_cursor.h"

#include <cstdint>

namespace tile_compose {

constexpr uint8_t Div255(uint32_t x) {
    return uint8_t(((x + 127u) * 65793u) >> 24);
}

void ClearLevels(const TPixelCursor& mask, VPoint size);

// `background` has the document's channels; the picture either the same or one of them,
// channel `pictureChannel`.
void CompositeOpaque(const TPixelCursor& picture, const TPixelCursor& mask,
                     const TPixelCursor& background, int32_t pictureChannel, VPoint size);

// `mask` (the display mask) receives u.
void CompositeOverTransparent(const TPixelCursor& picture, const TPixelCursor& mask,
                              const TPixelCursor& background,
                              const TPixelCursor& backgroundTransparency, int32_t pictureChannel,
                              VPoint size);

void ApplyChannelSubset(const TPixelCursor& picture, int32_t imageMode, int32_t channels,
                        VPoint size);

} // namespace tile_compose
