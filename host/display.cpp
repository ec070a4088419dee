/*
 * Converts a region of a plug-in's pixel map into an RGBA framebuffer for display. For each pixel
 * it reads the planes of the image mode and converts them to RGB. It then undoes a matte from the
 * mat mask, fades toward a checkerboard by the product of the masks, and blends each overlay in
 * turn. Resize keeps the framebuffer's existing pixels when it grows.
 */
#include "host/display.h"

#include "host/colour.h"

#include <algorithm>

namespace hostapp {

namespace {

inline uint8_t Mix(uint32_t a, uint32_t b, uint32_t t) {
    // Blends a toward b by t/255 with rounding; multiplying by 65793 and shifting by 24 divides by
    // 255, so a=0, b=255, t=128 gives 128.
    return uint8_t(((b * t + a * (255 - t) + 127) * 65793u) >> 24);
}

int32_t PlanesOf(int32_t mode) {
    switch (mode) {
    case host::modeGrayScale:
    case host::modeDuotone:
        return 1;
    case host::modeRGBColor:
    case host::modeLabColor:
        return 3;
    case host::modeCMYKColor:
        return 4;
    default:
        // Unsupported modes give 0 planes, which the caller reports as filterBadMode.
        return 0;
    }
}

inline uint8_t MaskValue(const PSPixelMask& mask, int32_t r, int32_t c) {
    return static_cast<const uint8_t*>(
        mask.maskData)[int64_t(r) * mask.rowBytes + int64_t(c) * mask.colBytes];
}

} // namespace

void Framebuffer::Resize(int32_t newWidth, int32_t newHeight) {
    // New pixels are opaque black; only the top-left overlap of the old contents is copied.
    std::vector<uint8_t> next(size_t(newWidth) * size_t(newHeight) * 4, 0);
    for (size_t i = 3; i < next.size(); i += 4)
        next[i] = 255;
    for (int32_t r = 0; r < std::min(height, newHeight); ++r)
        std::copy_n(rgba.data() + size_t(r) * size_t(width) * 4,
                    size_t(std::min(width, newWidth)) * 4,
                    next.data() + size_t(r) * size_t(newWidth) * 4);
    rgba = std::move(next);
    width = newWidth;
    height = newHeight;
}

uint8_t CheckerboardAt(int32_t row, int32_t column) {
    // 8-by-8 squares alternate between 204 and 255; rows 0-7 with columns 8-15 give 204.
    return ((row >> 3) + (column >> 3)) & 1 ? 204 : 255;
}

int16_t ComposeDisplayPixels(const PSPixelMap* source, const VRect* area, int32_t row,
                             int32_t column, Framebuffer& target, bool grow) {
    if (!source || !area || !source->baseAddr || source->rowBytes == 0)
        return host::filterBadParameters;
    const VRect& b = source->bounds;
    // The area must lie within the map's bounds; an empty area then returns 0 before any resize.
    if (area->top < b.top || area->left < b.left || area->bottom > b.bottom ||
        area->right > b.right)
        return host::filterBadParameters;
    const int32_t planes = PlanesOf(source->imageMode);
    if (planes == 0)
        return host::filterBadMode;
    const int32_t height = area->bottom - area->top, width = area->right - area->left;
    if (height <= 0 || width <= 0)
        return 0;
    // Growth only enlarges, to hold the area placed at row and column; pixels falling outside the
    // framebuffer are skipped below.
    if (grow && (row + height > target.height || column + width > target.width))
        target.Resize(std::max(target.width, column + width),
                      std::max(target.height, row + height));

    // Fields past the first version of the pixel map are read only when its version declares them:
    // mat, masks and phase from 1, overlays from 2.
    const PSPixelMask* mat = source->version >= 1 ? source->mat : nullptr;
    const PSPixelMask* masks = source->version >= 1 ? source->masks : nullptr;
    const PSPixelOverlay* overlays = source->version >= 2 ? source->pixelOverlays : nullptr;
    const int32_t phaseRow = source->version >= 1 ? source->maskPhaseRow : 0;
    const int32_t phaseColumn = source->version >= 1 ? source->maskPhaseCol : 0;
    const auto* base = static_cast<const uint8_t*>(source->baseAddr);

    for (int32_t y = 0; y < height; ++y) {
        const int32_t fy = row + y;
        if (fy < 0 || fy >= target.height)
            continue;
        const int32_t r = area->top + y - b.top; // row within the map
        for (int32_t x = 0; x < width; ++x) {
            const int32_t fx = column + x;
            if (fx < 0 || fx >= target.width)
                continue;
            const int32_t c = area->left + x - b.left;
            const uint8_t* pixel =
                base + int64_t(r) * source->rowBytes + int64_t(c) * source->colBytes;
            uint8_t samples[4];
            for (int32_t p = 0; p < planes; ++p)
                samples[p] = pixel[int64_t(p) * source->planeBytes];
            uint8_t rgb[3];
            PixelToRgb(source->imageMode, samples, rgb);

            if (mat && mat->maskData && mat->maskDescription >= 1 && mat->maskDescription <= 3) {
                const int32_t a = MaskValue(*mat, r, c);
                // Description 1, 2 or 3 sets the matte to 0, 128 or 255, and the pixel is
                // un-premultiplied toward it: matte 255, alpha 128 and value 200 give 146.
                const int32_t matte = mat->maskDescription == 1   ? 0
                                      : mat->maskDescription == 2 ? 128
                                                                  : 255;
                if (a > 0)
                    for (uint8_t& v : rgb)
                        v = uint8_t(std::clamp(matte + (int32_t(v) - matte) * 255 / a, 0, 255));
            }
            uint32_t alpha = 255;
            for (const PSPixelMask* m = masks; m; m = m->next) {
                if (!m->maskData)
                    continue;
                uint32_t v = MaskValue(*m, r, c);
                if (m->maskDescription == host::maskDescriptionInverted)
                    v = 255 - v;
                // Masks multiply: two masks of 128 leave 128 and then 64.
                alpha = (alpha * v + 127) / 255;
            }
            if (alpha < 255) {
                const uint8_t checker = CheckerboardAt(fy + phaseRow, fx + phaseColumn);
                for (uint8_t& v : rgb)
                    v = Mix(checker, v, alpha);
            }
            for (const PSPixelOverlay* o = overlays; o; o = o->next) {
                if (!o->data)
                    continue;
                uint32_t d = static_cast<const uint8_t*>(
                    o->data)[int64_t(r) * o->rowBytes + int64_t(c) * o->colBytes];
                // t is the overlay opacity scaled by 255-d, so data 0 blends at full opacity and
                // 255 leaves the pixel unchanged; inverted-alpha overlays flip d first.
                if (o->overlayAlgorithm == host::overlayInvertedAlpha)
                    d = 255 - d;
                const uint32_t t = (uint32_t(o->opacity) * (255 - d) + 127) / 255;
                rgb[0] = Mix(rgb[0], o->r, t);
                rgb[1] = Mix(rgb[1], o->g, t);
                rgb[2] = Mix(rgb[2], o->b, t);
            }
            uint8_t* out =
                target.rgba.data() + (size_t(fy) * size_t(target.width) + size_t(fx)) * 4;
            out[0] = rgb[0];
            out[1] = rgb[1];
            out[2] = rgb[2];
            // Every written pixel is opaque; transparency shows only as the checkerboard mixed in
            // above.
            out[3] = 255;
        }
    }
    return 0;
}

} // namespace hostapp
