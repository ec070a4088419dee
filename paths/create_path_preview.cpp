/*
 * Renders one preview picture of the make-work-path dialog as a complete bitmap file in memory.
 * CreatePathPreviewBitmap paints the soft flower on a Canvas of palette indices, traces a 24 x 18
 * sampling of the same flower with TraceMask at the requested choke and tolerance stop, draws each
 * closed subpath as lines and each knot as a 3 x 3 square, and then BitmapFile wraps the canvas in
 * headers and a 66-colour palette. The canvas holds indices only; the colours live in the palette.
 */
#include "paths/create_path_preview.h"

#include "paths/work_path_trace.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The mask: 24 x 18 pixels, enlarged 4 times.
constexpr int kMaskWidth = 24;
constexpr int kMaskHeight = 18;
constexpr int kZoom = 4;
// The zoom must map the mask exactly onto the preview (24 x 4 = 96, 18 x 4 = 72), so canvas and
// trace coordinates differ by the factor kZoom alone.
static_assert(kMaskWidth * kZoom == kPreviewWidth && kMaskHeight * kZoom == kPreviewHeight);

// Palette: a ramp for the mask, then the path and the knots.
constexpr int kRampColours = 64;
// Indices 0..63 are the ramp from background to shape; the line and knot colours follow at 64 and
// 65, giving 66 palette entries.
constexpr uint8_t kLineIndex = kRampColours;
constexpr uint8_t kKnotIndex = kRampColours + 1;
constexpr int kColours = kRampColours + 2;

struct Rgb {
    uint8_t r, g, b;
};
constexpr Rgb kBackground{247, 247, 244};
constexpr Rgb kShape{164, 180, 198};
constexpr Rgb kLine{28, 56, 96};
constexpr Rgb kKnot{230, 112, 32};

// A five-petal flower whose edge falls from 255 to 0 over 4 pixels.
double FlowerValue(double y, double x) {
    const double cy = 9.0, cx = 12.0;
    const double dy = y - cy, dx = x - cx;
    const double r = std::hypot(dy, dx);
    const double angle = std::atan2(dy, dx);
    // The petal radius swings between 3.8 and 6.6 pixels around the centre (12, 9), with five
    // lobes from cos(5·angle).
    const double edge = 5.2 + 1.4 * std::cos(5 * angle + 0.6);
    // The value is 127.5 exactly on the edge, and each pixel inward adds 63.75, so it reaches 255
    // two pixels inside and 0 two pixels outside.
    return std::clamp(127.5 + (edge - r) * 255.0 / 4.0, 0.0, 255.0);
}

std::vector<uint8_t> FlowerMask() {
    std::vector<uint8_t> mask(size_t(kMaskWidth) * kMaskHeight);
    // Each pixel is sampled at its centre with the same function the enlarged background uses, so
    // the traced mask matches the picture.
    for (int r = 0; r < kMaskHeight; ++r)
        for (int c = 0; c < kMaskWidth; ++c)
            mask[size_t(r) * kMaskWidth + size_t(c)] =
                uint8_t(std::lround(FlowerValue(r + 0.5, c + 0.5)));
    return mask;
}

class Canvas {
public:
    Canvas() : pixels_(size_t(kPreviewWidth) * kPreviewHeight, 0) {}

    void Set(int x, int y, uint8_t index) {
        // Points outside the canvas are dropped, so knot squares near the border may be partly
        // drawn.
        if (x >= 0 && y >= 0 && x < kPreviewWidth && y < kPreviewHeight)
            pixels_[size_t(y) * kPreviewWidth + size_t(x)] = index;
    }

    // Integer Bresenham line with both ends included; each step moves x, y or both by one.
    void Line(int x0, int y0, int x1, int y1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        for (int error = dx + dy;;) {
            Set(x0, y0, kLineIndex);
            if (x0 == x1 && y0 == y1)
                break;
            const int twice = 2 * error;
            if (twice >= dy)
                error += dy, x0 += sx;
            if (twice <= dx)
                error += dx, y0 += sy;
        }
    }

    uint8_t At(int x, int y) const { return pixels_[size_t(y) * kPreviewWidth + size_t(x)]; }

private:
    std::vector<uint8_t> pixels_;
};

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

std::vector<uint8_t> BitmapFile(const Canvas& canvas) {
    // 14 bytes of file header, 40 of info header and 4 per palette entry: 318 bytes before the
    // pixels.
    const uint32_t headerBytes = 14 + 40 + 4 * kColours;
    const uint32_t pixelBytes = uint32_t(kPreviewWidth) * kPreviewHeight; // rows: 96, 4-aligned
    std::vector<uint8_t> out;
    out.reserve(headerBytes + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    Put32(out, headerBytes + pixelBytes);
    Put32(out, 0);
    Put32(out, headerBytes);
    Put32(out, 40); // BITMAPINFOHEADER
    Put32(out, kPreviewWidth);
    Put32(out, kPreviewHeight); // positive: bottom-up
    Put16(out, 1);              // planes
    Put16(out, 8);              // bits per pixel
    Put32(out, 0);              // uncompressed
    Put32(out, pixelBytes);
    Put32(out, 2835); // 72 dpi
    Put32(out, 2835);
    Put32(out, kColours);
    Put32(out, kColours);
    auto colour = [&out](Rgb c) {
        // Palette entries are stored blue, green, red, then a zero byte.
        out.push_back(c.b), out.push_back(c.g), out.push_back(c.r), out.push_back(0);
    };
    for (int i = 0; i < kRampColours; ++i) {
        auto mix = [i](uint8_t a, uint8_t b) {
            // Rounded linear mix: i = 0 gives the background and i = 63 the shape colour; the
            // half-divisor term rounds to nearest.
            return uint8_t((a * (kRampColours - 1 - i) + b * i + (kRampColours - 1) / 2) /
                           (kRampColours - 1));
        };
        colour({mix(kBackground.r, kShape.r), mix(kBackground.g, kShape.g),
                mix(kBackground.b, kShape.b)});
    }
    colour(kLine);
    colour(kKnot);
    // The last canvas row is written first, which matches the positive height.
    for (int y = kPreviewHeight - 1; y >= 0; --y)
        for (int x = 0; x < kPreviewWidth; ++x)
            out.push_back(canvas.At(x, y));
    return out;
}

} // namespace

std::vector<uint8_t> CreatePathPreviewBitmap(int chokeIndex, int toleranceIndex) {
    // Only the 5 x 9 stops exist; any other index throws.
    if (chokeIndex < 0 || chokeIndex > 4 || toleranceIndex < 0 || toleranceIndex > 8)
        throw std::out_of_range("create-path preview: no such stop");
    Canvas canvas;
    // The mask, smoothly enlarged.
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x) {
            // Each canvas pixel samples the flower at its centre in mask units, so the background
            // is smooth rather than made of 4 x 4 blocks.
            const double value = FlowerValue((y + 0.5) / kZoom, (x + 0.5) / kZoom);
            // Ramp index from the value: 255 maps to 63, 127.5 to lround(31.5) = 32, and 0 to 0.
            canvas.Set(x, y, uint8_t(std::lround(value * (kRampColours - 1) / 255.0)));
        }

    const std::vector<uint8_t> mask = FlowerMask();
    // Stop i stands for 25·i percent; for example, tolerance index 8 is 200 %.
    const TTraceSettings settings{TraceThreshold(25 * chokeIndex),
                                  TraceSquaredTolerance(25 * toleranceIndex)};
    const TTraceResult path =
        TraceMask(mask.data(), kMaskWidth, {0, 0, kMaskHeight, kMaskWidth}, settings);

    auto toCanvas = [](int32_t units) {
        // Converts trace units to canvas pixels by scaling by kZoom / kTraceScale and shifting
        // half a pixel: a point at mask x = 3 becomes 12 − 0.5 = 11.5, which rounds to 12.
        return int(std::lround(double(units) * kZoom / kTraceScale - 0.5));
    };
    for (const TTraceSubpath& subpath : path.subpaths)
        for (size_t i = 0; i < subpath.count; ++i) {
            const VPoint a = path.points[subpath.first + i];
            // The modulo joins the last point back to the first, closing each subpath.
            const VPoint b = path.points[subpath.first + (i + 1) % subpath.count];
            canvas.Line(toCanvas(a.h), toCanvas(a.v), toCanvas(b.h), toCanvas(b.v));
        }
    // Knots are drawn after all the lines, so their squares sit on top.
    for (const VPoint p : path.points)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                canvas.Set(toCanvas(p.h) + dx, toCanvas(p.v) + dy, kKnotIndex);
    return BitmapFile(canvas);
}
