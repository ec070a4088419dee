#pragma once
// Colour conversions of our host's colour services.
//
// Components as the interface carries them: RGB, CMYK and Lab 0..255 each (CMYK 255 = no ink;
// Lab L scaled from 0..100, a and b offset by 128), gray one component (0 black .. 255 white),
// HSB and HSL hue 0..359 (degrees) with saturation and brightness/lightness 0..359 standing
// for 0..100 %, XYZ 0..255 for 0..1 of the D65 white. Every conversion goes through RGB (sRGB, D65)
// in doubles and rounds to the nearest integer; out-of-range results are clamped.
//
// Pure functions; any thread.

#include <array>
#include <cstdint>
#include <optional>

namespace hostapp {

using Components = std::array<int16_t, 4>;

// Converts between the colour spaces 0..6; nullopt for an unknown space.
std::optional<Components> ConvertColour(int16_t from, int16_t to, const Components& in);

// An 8-bit pixel of an image mode (gray 1, RGB 3, CMYK 4, duotone 8, Lab 9) as RGB; false for
// other modes.
bool PixelToRgb(int32_t mode, const uint8_t* planes, uint8_t rgb[3]);

} // namespace hostapp
