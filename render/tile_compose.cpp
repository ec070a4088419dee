/*
 * Applies a draw's per-pixel rules in place on cursor rectangles: each function walks rows by the
 * cursor's rowBytes and pixels by its bytesPerPixel, so mask, picture and background may differ in
 * layout. The transparent composite divides by a coverage that changes from pixel to pixel, so it
 * multiplies by a reciprocal taken from a table built at compile time instead.
 */
#include "render/tile_compose.h"

#include "hostapi/host_api.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tile_compose {

namespace {

// Row r of the rectangle under `cursor`.
inline uint8_t* RowOf(const TPixelCursor& cursor, int32_t r) {
    return cursor.pixel + ptrdiff_t(r) * cursor.rowBytes;
}

// n / u for u in 1..255 and n up to 255 x 255 + 127 (a sum of weighted bytes over u, plus the
// rounding half), as a multiplication: kReciprocals[u] = ceil(2^32 / u) gives
// floor(n x kReciprocals[u] / 2^32) = floor(n / u) exactly for every n below 2^32 / 255.
constexpr std::array<uint64_t, 256> MakeReciprocals() {
    std::array<uint64_t, 256> r{};
    for (uint64_t u = 1; u < 256; ++u)
        r[u] = ((uint64_t(1) << 32) + u - 1) / u;
    return r;
}
constexpr std::array<uint64_t, 256> kReciprocals = MakeReciprocals();

inline uint8_t DivideBy(uint32_t n, uint64_t reciprocal) {
    // The 64-bit reciprocal widens n, so a product of n below 2^16 and a reciprocal of at most
    // 2^32 fits.
    return uint8_t((n * reciprocal) >> 32);
}

} // namespace

void ClearLevels(const TPixelCursor& mask, VPoint size) {
    const int32_t step = mask.bytesPerPixel;
    for (int32_t r = 0; r < size.v; ++r) {
        uint8_t* p = RowOf(mask, r);
        for (int32_t x = 0; x < size.h; ++x, p += step)
            if (*p != 0 && *p != 255)
                *p = 128;
    }
}

void CompositeOpaque(const TPixelCursor& picture, const TPixelCursor& mask,
                     const TPixelCursor& background, int32_t pictureChannel, VPoint size) {
    const int32_t channels = picture.bytesPerPixel;
    const int32_t backgroundStep = background.bytesPerPixel;
    for (int32_t r = 0; r < size.v; ++r) {
        uint8_t* c = RowOf(picture, r);
        const uint8_t* a = RowOf(mask, r);
        // Offset by pictureChannel, so a one-channel picture meets its own background channel; the
        // background advances by its own pixel size.
        const uint8_t* b = RowOf(background, r) + pictureChannel;
        for (int32_t x = 0; x < size.h;
             ++x, c += channels, a += mask.bytesPerPixel, b += backgroundStep) {
            const uint32_t alpha = *a;
            for (int32_t k = 0; k < channels; ++k)
                c[k] = Div255(c[k] * alpha + b[k] * (255u - alpha));
        }
    }
}

void CompositeOverTransparent(const TPixelCursor& picture, const TPixelCursor& mask,
                              const TPixelCursor& background,
                              const TPixelCursor& backgroundTransparency, int32_t pictureChannel,
                              VPoint size) {
    const int32_t channels = picture.bytesPerPixel;
    const int32_t backgroundStep = background.bytesPerPixel;
    for (int32_t r = 0; r < size.v; ++r) {
        uint8_t* c = RowOf(picture, r);
        uint8_t* a = RowOf(mask, r);
        const uint8_t* b = RowOf(background, r) + pictureChannel;
        const uint8_t* t = RowOf(backgroundTransparency, r);
        for (int32_t x = 0; x < size.h; ++x, c += channels, a += mask.bytesPerPixel,
                     b += backgroundStep, t += backgroundTransparency.bytesPerPixel) {
            const uint32_t alpha = *a;
            // Example: t = 255 gives u = 255 whatever a is; t = 0 gives u = a. u never falls below
            // a, so u - alpha below stays non-negative.
            const uint32_t u = Div255(255u * *t + alpha * (255u - *t));
            if (u != 0) {
                const uint64_t reciprocal = kReciprocals[u];
                for (int32_t k = 0; k < channels; ++k)
                    c[k] = DivideBy(alpha * c[k] + (u - alpha) * b[k] + u / 2, reciprocal);
            }
            *a = uint8_t(u);
        }
    }
}

void ApplyChannelSubset(const TPixelCursor& picture, int32_t imageMode, int32_t channels,
                        VPoint size) {
    int32_t count = 0;
    uint8_t off = 0;
    switch (imageMode) {
    case host::modeRGBColor:
        count = 3;
        off = 0;
        break;
    case host::modeCMYKColor:
        count = 4;
        off = 255;
        break;
    case host::modeLabColor:
        count = 3;
        off = 128;
        break;
    default:
        return;
    }
    // Channel k is shown when Chan has bit 2 << k.
    bool hidden[4] = {};
    bool any = false;
    for (int32_t k = 0; k < count; ++k)
        any |= hidden[k] = (channels & (2 << k)) == 0;
    // Nothing hidden: the picture is left untouched.
    if (!any)
        return;
    const int32_t step = picture.bytesPerPixel;
    for (int32_t r = 0; r < size.v; ++r) {
        uint8_t* p = RowOf(picture, r);
        for (int32_t x = 0; x < size.h; ++x, p += step)
            for (int32_t k = 0; k < count; ++k)
                if (hidden[k])
                    p[k] = off;
    }
}

} // namespace tile_compose
