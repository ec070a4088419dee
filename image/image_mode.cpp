/*
 * Maps the host's mode numbers to bytes per pixel through a fifteen-entry table and checks the
 * counts.
 */
#include "image/image_mode.h"

#include <array>
#include <stdexcept>

namespace {
constexpr std::array<int32_t, 15> kBytesPerPixel = {1, 1, 1, 3, 4, 3, 3, 1, 1, 3, 2, 6, 4, 4, 4};
} // namespace

IBytesPerPixel::IBytesPerPixel(int32_t bytesPerPixel) : bytesPerPixel_(bytesPerPixel) {
    // Every plane is one byte, so this bounds the number of planes.
    if (bytesPerPixel < 1 || bytesPerPixel > kMaxBytesPerPixel)
        throw std::invalid_argument("unsupported number of bytes per pixel");
}

// An unknown mode throws inside the initializer, before the table is indexed.
IImageMode::IImageMode(int32_t m)
    : IBytesPerPixel(IsKnown(m) ? kBytesPerPixel[size_t(m)]
                                : throw std::invalid_argument("unknown image mode")),
      mode_(m) {}

bool IImageMode::IsSupported(int32_t m) {
    return m == mode::Grayscale || m == mode::RGB || m == mode::CMYK || m == mode::Duotone ||
           m == mode::Lab;
}
