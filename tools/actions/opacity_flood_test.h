#pragma once
// TOpacityFloodTest: the flood test of the fills: a pixel passes by its current opacity (the
// last channel of the image it reads: the working mask, or the colours and the mask).
//
//   kNotErased    opacity != 0      (erase fills run through what is not yet transparent)
//   kNotRestored  opacity < 255     (restore fills run through what is not yet opaque)
//
// Each tile visit reads the image over the tile once. The image must outlive the test.
// Host thread only.

#include "image/offline_image.h"

#include <cstdint>
#include <vector>

class TOpacityFloodTest {
public:
    enum Kind { kNotErased, kNotRestored };

    TOpacityFloodTest(const IOfflineImage& image, Kind kind) : image_(image), kind_(kind) {}

    void BeginTile(const XRect& tile);
    bool Passes(int32_t v, int32_t h) const {
        const uint8_t o =
            bytes_[(size_t(v - tile_.top) * size_t(tile_.Width()) + size_t(h - tile_.left)) *
                       size_t(channels_) +
                   size_t(channels_ - 1)];
        return kind_ == kNotErased ? o != 0 : o < 255;
    }
    void EndTile() {}

    static bool Passes(Kind kind, uint8_t opacity) {
        return kind == kNotErased ? opacity != 0 : opacity < 255;
    }

private:
    const IOfflineImage& image_;
    Kind kind_;
    XRect tile_;
    int32_t channels_ = 1;
    std::vector<uint8_t> bytes_;
};
