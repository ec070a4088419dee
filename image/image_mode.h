#pragma once
// IBytesPerPixel and IImageMode: the host's image mode of an image and its bytes per pixel.
//
// Every channel is one byte (8 bits per channel throughout), so bytes per pixel is the number
// of planes. The host's modes 0..14 have 1, 1, 1, 3, 4, 3, 3, 1, 1, 3, 2, 6, 4, 4, 4 bytes per
// pixel; the system works on grayscale (1), RGB (3), CMYK (4), duotone (8) and Lab (9).
// Images that carry the mask as an extra plane use the document's mode with one more plane
// (WithExtraPlane).
//
// The image mode of the current call is built from the mode the call determined:
// IImageMode(CallState().imageMode) after checking IImageMode::IsKnown.
//
// Value types; any thread.

#include "image/pixel_value.h"

#include <cstdint>

namespace mode {
constexpr int32_t Bitmap = 0, Grayscale = 1, Indexed = 2, RGB = 3, CMYK = 4, HSL = 5, HSB = 6,
                  Multichannel = 7, Duotone = 8, Lab = 9, Gray16 = 10, RGB48 = 11, Lab48 = 12,
                  CMYK64 = 13, DeepMultichannel = 14;
} // namespace mode

class IBytesPerPixel {
public:
    // Throws std::invalid_argument outside 1..kMaxBytesPerPixel.
    explicit IBytesPerPixel(int32_t bytesPerPixel);
    int32_t BytesPerPixel() const { return bytesPerPixel_; }

    friend bool operator==(const IBytesPerPixel&, const IBytesPerPixel&) = default;

protected:
    int32_t bytesPerPixel_;
};

class IImageMode : public IBytesPerPixel {
public:
    // Bytes per pixel from the table; throws std::invalid_argument for a mode outside 0..14.
    explicit IImageMode(int32_t mode);
    // A mode with an explicit number of planes (`mode` need not be one of the table's).
    IImageMode(int32_t mode, int32_t bytesPerPixel) : IBytesPerPixel(bytesPerPixel), mode_(mode) {}

    static bool IsKnown(int32_t mode) { return mode >= 0 && mode <= 14; }
    // The modes the system edits: grayscale, RGB, CMYK, duotone and Lab.
    static bool IsSupported(int32_t mode);

    int32_t Mode() const { return mode_; }
    // The same mode with one more plane (the mask after the colour channels).
    IImageMode WithExtraPlane() const { return IImageMode(mode_, bytesPerPixel_ + 1); }

    friend bool operator==(const IImageMode&, const IImageMode&) = default;

private:
    int32_t mode_;
};
