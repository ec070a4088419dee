#pragma once
// Display pixels: how our host draws what a plug-in hands to its display service.
//
// The pixel map (gray, RGB, CMYK, duotone or Lab at 8 bits; other modes are refused) is
// converted to RGB, then, per pixel:
//  1. the display mask (the `masks` chain, each value inverted for the inverted description,
//     the chain multiplied) blends the colour over a checkerboard of 8 x 8 cells of 255 and 204
//     gray: shown = mix(checker, colour, mask); `mat`, when given, first takes the matte colour
//     of its first mask's description back out of the colour (black, gray or white matte);
//  2. every overlay, in list order, tints the result toward its colour by
//     t = opacity x (255 - data) / 255 (data 0 tints fully, 255 not at all; the inverted
//     algorithm swaps the two ends): shown = mix(shown, colour, t).
// mix(a, b, t) is ((b*t + a*(255-t) + 127) * 65793) >> 24, the blend the plug-in uses.
//
// The result lands in an RGBA framebuffer at the destination row and column (the checkerboard
// phase follows the framebuffer position); natively the framebuffer is the host's "screen" for
// the platform context, on Windows it is then blitted to the device context.
//
// Plain data and functions; any thread.

#include "hostapi/host_api.h"

#include <cstdint>
#include <vector>

namespace hostapp {

struct Framebuffer {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba; // row-major, 4 bytes per pixel, alpha always 255

    void Resize(int32_t newWidth, int32_t newHeight); // keeps what fits
    const uint8_t* Pixel(int32_t row, int32_t column) const {
        return rgba.data() + (size_t(row) * size_t(width) + size_t(column)) * 4;
    }
};

// The checkerboard gray at a framebuffer position.
uint8_t CheckerboardAt(int32_t row, int32_t column);

// Composes `source` over `area` of the map into `target` at (row, column), growing the
// framebuffer when `grow` is set (else what falls outside is clipped). Returns 0 or an error
// code: -30100 for a missing map or rectangle, null data, zero row bytes or a rectangle outside
// the map's bounds; -30101 for an image mode it cannot show.
int16_t ComposeDisplayPixels(const PSPixelMap* source, const VRect* area, int32_t row,
                             int32_t column, Framebuffer& target, bool grow);

} // namespace hostapp
