#include "host/services/display.h"

#include "host/model/colour.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace hostapp {

namespace {

// The composition works a row at a time on planar scratch rows (red, green, blue and a weight),
// each step one plain loop over the row: the mode, the masks and the overlays are decided once
// per call, never per pixel.

inline uint8_t Mix(uint32_t a, uint32_t b, uint32_t t) {
    return uint8_t(((b * t + a * (255 - t) + 127) * 65793u) >> 24);
}

// (x + 127) / 255 for the products of two bytes, without a division.
inline uint32_t DivideRounded255(uint32_t x) {
    const uint32_t y = x + 127;
    return (y + (y >> 8) + 1) >> 8;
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
        return 0;
    }
}

// The RGB of a CMYK pixel depends on each component only through component x black / 255,
// rounded: one table of 256 x 256 answers all three. It is built once, from the colour
// services' own conversion, so the display shows exactly what they compute.
const std::array<uint8_t, 256 * 256>& CmykProducts() {
    static const std::array<uint8_t, 256 * 256> table = [] {
        std::array<uint8_t, 256 * 256> t{};
        for (int k = 0; k < 256; ++k)
            for (int c = 0; c < 256; ++c) {
                const uint8_t planes[4] = {uint8_t(c), 0, 0, uint8_t(k)};
                uint8_t rgb[3];
                PixelToRgb(host::modeCMYKColor, planes, rgb);
                t[size_t(k) * 256 + size_t(c)] = rgb[0];
            }
        return t;
    }();
    return table;
}

// Lab pixels convert through floating point; a tile repeats its colours, so the conversions of
// one call are remembered in a small direct-mapped cache.
class LabCache {
public:
    void Convert(const uint8_t* samples, uint8_t rgb[3]) {
        const uint32_t key = uint32_t(samples[0]) << 16 | uint32_t(samples[1]) << 8 | samples[2];
        Entry& e = entries_[(key ^ key >> 11) & (kSize - 1)];
        if (!e.valid || e.key != key) {
            PixelToRgb(host::modeLabColor, samples, e.rgb);
            e.key = key;
            e.valid = true;
        }
        rgb[0] = e.rgb[0];
        rgb[1] = e.rgb[1];
        rgb[2] = e.rgb[2];
    }

private:
    static constexpr size_t kSize = 4096;
    struct Entry {
        uint32_t key = 0;
        bool valid = false;
        uint8_t rgb[3] = {};
    };
    std::array<Entry, kSize> entries_{};
};

// Scratch rows of one call.
struct Rows {
    explicit Rows(int32_t width)
        : red(size_t(width)), green(size_t(width)), blue(size_t(width)), weight(size_t(width)),
          checker(size_t(width)) {}
    std::vector<uint8_t> red, green, blue, weight, checker;
};

// plane = mix(under, plane, weight) or mix(plane, colour, weight), over one row. The pointers
// never alias (byte pointers could alias anything, which would keep the loops scalar).
//
// Every sum inside a mix fits 16 bits (at most 255 x 255 + 127), and on those sums the
// multiplication by 65793 and the shift by 24 equal (x + ((x + (x >> 8)) >> 8)) >> 8, so the
// blends run eight 16-bit lanes at a time where the compiler has vector types.
#if defined(__GNUC__)
#define SELVAGE_MIX_LANES 1
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Words8 = uint16_t __attribute__((vector_size(16)));

inline Words8 LoadWords(const uint8_t* p) {
    Bytes8 b;
    std::memcpy(&b, p, sizeof b);
    return __builtin_convertvector(b, Words8);
}

inline void StoreWords(uint8_t* p, Words8 w) {
    const Bytes8 b = __builtin_convertvector(w, Bytes8);
    std::memcpy(p, &b, sizeof b);
}

inline Words8 MixWords(Words8 a, Words8 b, Words8 t) {
    const Words8 x = b * t + a * (255 - t) + 127;
    return (x + ((x + (x >> 8)) >> 8)) >> 8;
}
#endif

void MixOver(uint8_t* __restrict plane, const uint8_t* __restrict under,
             const uint8_t* __restrict weight, int32_t count) {
    int32_t x = 0;
#ifdef SELVAGE_MIX_LANES
    for (; x + 8 <= count; x += 8)
        StoreWords(plane + x,
                   MixWords(LoadWords(under + x), LoadWords(plane + x), LoadWords(weight + x)));
#endif
    for (; x < count; ++x)
        plane[x] = Mix(under[x], plane[x], weight[x]);
}

void MixToward(uint8_t* __restrict plane, uint32_t colour, const uint8_t* __restrict weight,
               int32_t count) {
    int32_t x = 0;
#ifdef SELVAGE_MIX_LANES
    const Words8 towards = Words8{} + uint16_t(colour);
    for (; x + 8 <= count; x += 8)
        StoreWords(plane + x, MixWords(LoadWords(plane + x), towards, LoadWords(weight + x)));
#endif
    for (; x < count; ++x)
        plane[x] = Mix(plane[x], colour, weight[x]);
}

// The pixels of one map row as RGB.
class RowConverter {
public:
    explicit RowConverter(const PSPixelMap& map) : map_(map) {}

    void Convert(const uint8_t* __restrict pixel, int32_t count, Rows& rows) {
        const int64_t step = map_.colBytes, plane = map_.planeBytes;
        uint8_t* __restrict red = rows.red.data();
        uint8_t* __restrict green = rows.green.data();
        uint8_t* __restrict blue = rows.blue.data();
        switch (map_.imageMode) {
        case host::modeRGBColor:
            for (int32_t x = 0; x < count; ++x, pixel += step) {
                red[x] = pixel[0];
                green[x] = pixel[plane];
                blue[x] = pixel[2 * plane];
            }
            return;
        case host::modeCMYKColor: {
            const uint8_t* products = CmykProducts().data();
            for (int32_t x = 0; x < count; ++x, pixel += step) {
                const uint8_t* byBlack = products + size_t(pixel[3 * plane]) * 256;
                red[x] = byBlack[pixel[0]];
                green[x] = byBlack[pixel[plane]];
                blue[x] = byBlack[pixel[2 * plane]];
            }
            return;
        }
        case host::modeLabColor:
            if (!lab_)
                lab_ = std::make_unique<LabCache>();
            for (int32_t x = 0; x < count; ++x, pixel += step) {
                const uint8_t samples[3] = {pixel[0], pixel[plane], pixel[2 * plane]};
                uint8_t rgb[3];
                lab_->Convert(samples, rgb);
                red[x] = rgb[0];
                green[x] = rgb[1];
                blue[x] = rgb[2];
            }
            return;
        default: // gray and duotone: the first plane
            for (int32_t x = 0; x < count; ++x, pixel += step)
                red[x] = green[x] = blue[x] = pixel[0];
            return;
        }
    }

private:
    const PSPixelMap& map_;
    std::unique_ptr<LabCache> lab_;
};

// Takes the matte colour of the `mat` mask's description back out of the colour (`alpha` is the
// mat's value of the row's first pixel).
void Unmatte(const PSPixelMask& mat, const uint8_t* alpha, int32_t count, Rows& rows) {
    const int32_t matte = mat.maskDescription == 1 ? 0 : mat.maskDescription == 2 ? 128 : 255;
    const int64_t step = mat.colBytes;
    for (uint8_t* plane : {rows.red.data(), rows.green.data(), rows.blue.data()})
        for (int32_t x = 0; x < count; ++x) {
            const int32_t a = alpha[x * step];
            if (a > 0)
                plane[x] =
                    uint8_t(std::clamp(matte + (int32_t(plane[x]) - matte) * 255 / a, 0, 255));
        }
}

// The weight row: the mask chain's values multiplied (inverted ones flipped first).
void MaskWeights(const PSPixelMask* masks, int64_t r, int64_t c, int32_t count, Rows& rows) {
    uint8_t* __restrict weight = rows.weight.data();
    std::fill_n(weight, count, uint8_t(255));
    for (const PSPixelMask* m = masks; m; m = m->next) {
        if (!m->maskData)
            continue;
        const uint8_t* __restrict v =
            static_cast<const uint8_t*>(m->maskData) + r * m->rowBytes + c * m->colBytes;
        const uint32_t flip = m->maskDescription == host::maskDescriptionInverted ? 255 : 0;
        const int64_t step = m->colBytes;
        if (step == 1)
            for (int32_t x = 0; x < count; ++x)
                weight[x] = uint8_t(DivideRounded255(uint32_t(weight[x]) * (v[x] ^ flip)));
        else
            for (int32_t x = 0; x < count; ++x)
                weight[x] = uint8_t(DivideRounded255(uint32_t(weight[x]) * (v[x * step] ^ flip)));
    }
}

// Shows the colour over the checkerboard by the weight (a full weight leaves it unchanged).
void OverCheckerboard(int32_t boardRow, int32_t boardColumn, int32_t count, Rows& rows) {
    uint8_t* __restrict checker = rows.checker.data();
    const int32_t rowCell = boardRow >> 3;
    for (int32_t x = 0; x < count; ++x)
        checker[x] = (((boardColumn + x) >> 3) + rowCell) & 1 ? 204 : 255;
    for (uint8_t* plane : {rows.red.data(), rows.green.data(), rows.blue.data()})
        MixOver(plane, checker, rows.weight.data(), count);
}

// Tints the colour toward the overlay's by opacity x (255 - data) / 255 (no tint leaves it
// unchanged).
void Tint(const PSPixelOverlay& o, int64_t r, int64_t c, int32_t count, Rows& rows) {
    const uint8_t* __restrict d =
        static_cast<const uint8_t*>(o.data) + r * o.rowBytes + c * o.colBytes;
    const uint32_t flip = o.overlayAlgorithm == host::overlayInvertedAlpha ? 0 : 255;
    const uint32_t opacity = o.opacity;
    const int64_t step = o.colBytes;
    uint8_t* __restrict weight = rows.weight.data();
    if (step == 1)
        for (int32_t x = 0; x < count; ++x)
            weight[x] = uint8_t(DivideRounded255(opacity * (d[x] ^ flip)));
    else
        for (int32_t x = 0; x < count; ++x)
            weight[x] = uint8_t(DivideRounded255(opacity * (d[x * step] ^ flip)));
    MixToward(rows.red.data(), o.r, weight, count);
    MixToward(rows.green.data(), o.g, weight, count);
    MixToward(rows.blue.data(), o.b, weight, count);
}

void Store(const Rows& rows, int32_t count, uint8_t* __restrict out) {
    const uint8_t* __restrict red = rows.red.data();
    const uint8_t* __restrict green = rows.green.data();
    const uint8_t* __restrict blue = rows.blue.data();
    for (int32_t x = 0; x < count; ++x) {
        out[4 * x + 0] = red[x];
        out[4 * x + 1] = green[x];
        out[4 * x + 2] = blue[x];
        out[4 * x + 3] = 255;
    }
}

} // namespace

void Framebuffer::Resize(int32_t newWidth, int32_t newHeight) {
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
    return ((row >> 3) + (column >> 3)) & 1 ? 204 : 255;
}

int16_t ComposeDisplayPixels(const PSPixelMap* source, const VRect* area, int32_t row,
                             int32_t column, Framebuffer& target, bool grow) {
    if (!source || !area || !source->baseAddr || source->rowBytes == 0)
        return host::filterBadParameters;
    const VRect& b = source->bounds;
    if (area->top < b.top || area->left < b.left || area->bottom > b.bottom ||
        area->right > b.right)
        return host::filterBadParameters;
    if (PlanesOf(source->imageMode) == 0)
        return host::filterBadMode;
    const int32_t height = area->bottom - area->top, width = area->right - area->left;
    if (height <= 0 || width <= 0)
        return 0;
    if (grow && (row + height > target.height || column + width > target.width))
        target.Resize(std::max(target.width, column + width),
                      std::max(target.height, row + height));

    // The part of the area that lands on the framebuffer.
    const int32_t x0 = std::max(0, -column), x1 = std::min(width, target.width - column);
    const int32_t y0 = std::max(0, -row), y1 = std::min(height, target.height - row);
    if (x1 <= x0 || y1 <= y0)
        return 0;
    const int32_t count = x1 - x0;

    const PSPixelMask* mat = source->version >= 1 ? source->mat : nullptr;
    if (mat && (!mat->maskData || mat->maskDescription < 1 || mat->maskDescription > 3))
        mat = nullptr;
    const PSPixelMask* masks = source->version >= 1 ? source->masks : nullptr;
    bool masked = false;
    for (const PSPixelMask* m = masks; m; m = m->next)
        masked |= m->maskData != nullptr;
    const PSPixelOverlay* overlays = source->version >= 2 ? source->pixelOverlays : nullptr;
    const int32_t phaseRow = source->version >= 1 ? source->maskPhaseRow : 0;
    const int32_t phaseColumn = source->version >= 1 ? source->maskPhaseCol : 0;
    const auto* base = static_cast<const uint8_t*>(source->baseAddr);

    Rows rows(count);
    RowConverter converter(*source);
    const int64_t c = int64_t(area->left) + x0 - b.left; // first column within the map
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t fy = row + y;
        const int64_t r = int64_t(area->top) + y - b.top; // row within the map
        converter.Convert(base + r * source->rowBytes + c * source->colBytes, count, rows);
        if (mat)
            Unmatte(*mat,
                    static_cast<const uint8_t*>(mat->maskData) + r * mat->rowBytes +
                        c * mat->colBytes,
                    count, rows);
        if (masked) {
            MaskWeights(masks, r, c, count, rows);
            OverCheckerboard(fy + phaseRow, column + x0 + phaseColumn, count, rows);
        }
        for (const PSPixelOverlay* o = overlays; o; o = o->next)
            if (o->data)
                Tint(*o, r, c, count, rows);
        Store(rows, count,
              target.rgba.data() + (size_t(fy) * size_t(target.width) + size_t(column + x0)) * 4);
    }
    return 0;
}

} // namespace hostapp
