/*
 * Clips the disc's bounding square to the image and walks it tile by tile. It keeps pixels whose
 * integer offset from the centre is inside ceil(r²). Each kept pixel is copied into a zero-filled
 * array, so images with fewer channels than the colour holds give zeros in the rest.
 */
#include "tools/disc_sample.h"

#include "image/tile_walk.h"
#include "keepdrop/keep_drop_colour.h"

#include <algorithm>
#include <array>
#include <cmath>

void SampleDisc(const IOfflineImage& colours, VPoint centre, double radius,
                TKeepDropColour& sample) {
    const XRect square(
        int32_t(std::floor(centre.v - radius)), int32_t(std::floor(centre.h - radius)),
        int32_t(std::ceil(centre.v + radius)) + 1, int32_t(std::ceil(centre.h + radius)) + 1);
    const XRect clipped = XRect::Intersection(square, colours.Bounds());
    if (clipped.IsEmpty())
        return;
    // r = 2.5 gives r² = 6.25, rounded up to 7, so offsets with dx² + dy² up to 6 are taken.
    const int64_t r2 = int64_t(std::ceil(radius * radius));
    // Extra channels beyond what the colour holds are not read.
    const int32_t channels = std::min(colours.BytesPerPixel(), TKeepDropColour::kChannels);
    ForEachTileRead(colours, clipped, [&](const TImageReadLock& lock) {
        for (int32_t i = 0; i < lock.Rect().Height(); ++i) {
            const TConstPixelRow row = lock.Row(i);
            const int64_t dy = row.position.v - centre.v;
            for (int32_t x = 0; x < row.width; ++x) {
                const int64_t dx = row.position.h + x - centre.h;
                if (dx * dx + dy * dy >= r2)
                    continue;
                // Cleared for each pixel so no channel carries over from the previous one.
                std::array<uint8_t, TKeepDropColour::kChannels> pixel{};
                std::copy_n(row.data + ptrdiff_t(x) * row.bytesPerPixel, channels, pixel.data());
                sample.AddSample(pixel.data());
            }
        }
    });
}
