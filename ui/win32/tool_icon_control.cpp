/*
 * Draws the toolbox pictures with GDI. Each picture is a fixed sequence of lines, polygons and
 * circles in 20-unit grid coordinates, issued through TIconCanvas, which converts them to pixels
 * and creates and selects a pen and brush for each shape. DrawSmooth renders a picture into a
 * memory bitmap four times the target side, averages each 4 × 4 block into one pixel of a bitmap
 * at the target side, and copies that bitmap into the centre of the box. DrawTool and DrawMode
 * choose the drawing for a tool id or an erase/restore mode. Later shapes paint over earlier ones,
 * so the order of calls inside each drawing decides what shows.
 */
#include "ui/win32/tool_icon_control.h"

#include "framework/tool_ids.h"
#include "ui/win32/palette_control.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

namespace ui::win32 {

namespace {

// Each output pixel is the average of kOversample × kOversample rendered pixels.
constexpr int kOversample = 4;
// The number of grid units across a picture; the canvas scale is the rendered side divided by
// this.
constexpr double kGrid = 20.0;
// The fill and outline colour of every sparkle, whatever the ink colour is.
constexpr COLORREF kSparkle = RGB(232, 168, 0);

// Drawing on the 20 × 20 grid of an icon, in the oversampled bitmap.
class TIconCanvas {
public:
    // Holds the device context without creating it. Every coordinate it receives is a grid unit,
    // multiplied by scale_ to get pixels.
    TIconCanvas(HDC dc, double scale, COLORREF background, COLORREF ink)
        : dc_(dc), scale_(scale), background_(background), ink_(ink) {}

    COLORREF Ink() const { return ink_; }
    COLORREF Background() const { return background_; }
    // Blends the background toward the ink by t. The blur, for example, passes 45, 95 and 160 from
    // its outer ring to its inner ring before its solid ink core.
    COLORREF Faint(int t) const { return MixColour(background_, ink_, t); }

    // Rounds to the nearest pixel. For a 30-pixel icon the rendered side is 120 and the scale is
    // 6, so grid point (4.5, 15.5) becomes (27, 93).
    POINT P(double x, double y) const {
        return {LONG(std::lround(x * scale_)), LONG(std::lround(y * scale_))};
    }

    // A polyline of `width` grid units with round ends.
    void Line(std::initializer_list<std::pair<double, double>> points, double width,
              COLORREF colour) {
        TPen pen(MakePen(width, colour));
        TSelectObject select(dc_, pen.Get());
        // Each grid point is converted here; Polyline then draws the joined segments with the
        // round-capped pen selected above.
        std::vector<POINT> p;
        for (auto [x, y] : points)
            p.push_back(P(x, y));
        Polyline(dc_, p.data(), int(p.size()));
    }

    void Polygon(std::initializer_list<std::pair<double, double>> points, COLORREF fill,
                 COLORREF outline, double width = 0) {
        std::vector<POINT> p;
        for (auto [x, y] : points)
            p.push_back(P(x, y));
        // GDI's Polygon fills with the brush and outlines with the pen, and Shape selects both
        // before the call.
        Shape(fill, outline, width, [&] { ::Polygon(dc_, p.data(), int(p.size())); });
    }

    void Circle(double cx, double cy, double r, COLORREF fill, COLORREF outline, double width = 0) {
        // The ellipse's bounding box is the circle's grid square, so r is the radius in grid
        // units.
        const POINT a = P(cx - r, cy - r), b = P(cx + r, cy + r);
        Shape(fill, outline, width, [&] { Ellipse(dc_, a.x, a.y, b.x, b.y); });
    }

    void RoundRect(double left, double top, double right, double bottom, double radius,
                   COLORREF fill) {
        const POINT a = P(left, top), b = P(right, bottom);
        // RoundRect takes the width and height of the corner ellipse, so the corner value is twice
        // the radius in pixels.
        const int r = int(std::lround(2 * radius * scale_));
        // The fill and the one-pixel outline share one colour, so the edge does not show as a
        // separate line.
        Shape(fill, fill, 0, [&] { ::RoundRect(dc_, a.x, a.y, b.x, b.y, r, r); });
    }

    // A four-pointed star: the "magic" of the magic tools.
    void Sparkle(double cx, double cy, double r) {
        // k places the four inner vertices at (±k, ±k). At 0.28 of r the waist is narrow, which
        // leaves four thin points.
        const double k = r * 0.28;
        Polygon({{cx, cy - r},
                 {cx + k, cy - k},
                 {cx + r, cy},
                 {cx + k, cy + k},
                 {cx, cy + r},
                 {cx - k, cy + k},
                 {cx - r, cy},
                 {cx - k, cy - k}},
                kSparkle, kSparkle);
    }

    // A small plus (keep) or minus (drop) at (cx, cy).
    void Sign(double cx, double cy, bool plus, COLORREF colour) {
        // Each arm reaches 2.4 grid units from the centre, drawn 1.7 units wide; the vertical bar
        // is added only for plus.
        Line({{cx - 2.4, cy}, {cx + 2.4, cy}}, 1.7, colour);
        if (plus)
            Line({{cx, cy - 2.4}, {cx, cy + 2.4}}, 1.7, colour);
    }

private:
    HPEN MakePen(double width, COLORREF colour) const {
        LOGBRUSH brush{BS_SOLID, colour, 0};
        // The width in pixels is at least 1, so thin strokes do not vanish after rounding; for
        // example, 0.05 units at scale 6 rounds to 0 and is raised to 1.
        const DWORD w = DWORD(std::max(1L, std::lround(width * scale_)));
        return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, w, &brush, 0,
                            nullptr);
    }

    // A width of 0 gives a one-pixel cosmetic outline, and a positive width gives the geometric
    // pen with round joins. The brush and pen are selected before draw runs, so draw only has to
    // issue the GDI call.
    template <typename Draw> void Shape(COLORREF fill, COLORREF outline, double width, Draw draw) {
        TBrush brush(CreateSolidBrush(fill));
        TPen pen(width > 0 ? MakePen(width, outline) : CreatePen(PS_SOLID, 1, outline));
        TSelectObject selectBrush(dc_, brush.Get());
        TSelectObject selectPen(dc_, pen.Get());
        draw();
    }

    HDC dc_;
    double scale_;
    COLORREF background_;
    COLORREF ink_;
};

void DrawEyedropper(TIconCanvas& c, bool keep) {
    // The keep variant draws a plus in the keep colour and the drop variant a minus in the drop
    // colour, on both the drop at the tip and the sign.
    const COLORREF side = keep ? kKeepColour : kDropColour;
    c.Line({{4.5, 15.5}, {12.5, 7.5}}, 3.0, c.Ink());
    c.Line({{10.5, 5.0}, {15.0, 9.5}}, 2.2, c.Ink());
    c.Circle(15.0, 5.0, 3.0, c.Ink(), c.Ink());
    c.Line({{2.6, 17.4}, {4.5, 15.5}}, 1.6, c.Ink());
    c.Circle(3.2, 17.6, 1.9, side, side);
    c.Sign(15.5, 15.5, keep, side);
}

void DrawHighlighter(TIconCanvas& c, bool keep) {
    const COLORREF side = keep ? kKeepColour : kDropColour;
    // The ink body comes first, then the fainter collar and the coloured tip drawn over its lower
    // edge, and last the coloured stroke and the sign.
    c.Polygon({{7.5, 11.0}, {14.0, 4.5}, {18.0, 8.5}, {11.5, 15.0}}, c.Ink(), c.Ink());
    c.Polygon({{7.5, 11.0}, {11.5, 15.0}, {9.0, 16.5}, {6.0, 13.5}}, c.Faint(150), c.Faint(150));
    c.Polygon({{6.0, 13.5}, {9.0, 16.5}, {4.0, 18.0}}, side, side);
    c.Line({{2.0, 19.2}, {9.0, 19.2}}, 1.4, side);
    c.Sign(15.5, 15.5, keep, side);
}

// Three concentric discs, from the widest and faintest to solid ink at r, each painted over the
// one before to give a soft edge.
void DrawBrush(TIconCanvas& c, double cx, double cy, double r) {
    c.Circle(cx, cy, r + 3.0, c.Faint(70), c.Faint(70));
    c.Circle(cx, cy, r + 1.5, c.Faint(140), c.Faint(140));
    c.Circle(cx, cy, r, c.Ink(), c.Ink());
}

void DrawAirbrush(TIconCanvas& c) {
    // A spray, densest in the middle.
    static constexpr double kDots[][3] = {
        {10, 10, 1.6},    {7, 8, 1.2},       {13, 8, 1.2},     {8, 13, 1.2},      {12.5, 12.5, 1.2},
        {10, 5.5, 1.0},   {14.5, 10.5, 1.0}, {10, 14.5, 1.0},  {5.5, 10.5, 1.0},  {4.5, 6, 0.8},
        {15.5, 5.5, 0.8}, {16, 15, 0.8},     {4.5, 15.5, 0.8}, {10, 2.5, 0.7},    {17.5, 10, 0.7},
        {10, 17.5, 0.7},  {2.5, 10, 0.7},    {7, 3.8, 0.6},    {13.5, 16.8, 0.6}, {3.5, 13, 0.6}};
    // Each entry holds x, y and a radius in grid units. All the dots are solid ink, so the spray's
    // density comes only from their sizes and spacing.
    for (const auto& d : kDots)
        c.Circle(d[0], d[1], d[2], c.Ink(), c.Ink());
}

void DrawBlur(TIconCanvas& c) {
    // Four discs from the widest and faintest to a small ink core, each drawn over the one before.
    c.Circle(10, 10, 8.0, c.Faint(45), c.Faint(45));
    c.Circle(10, 10, 6.2, c.Faint(95), c.Faint(95));
    c.Circle(10, 10, 4.4, c.Faint(160), c.Faint(160));
    c.Circle(10, 10, 2.6, c.Ink(), c.Ink());
}

void DrawChisel(TIconCanvas& c) {
    // The faint handle is drawn before the ink blade so that the blade overlaps its end.
    c.Line({{13.0, 7.0}, {17.5, 2.5}}, 3.2, c.Faint(150));
    c.Polygon({{3.0, 17.0}, {5.0, 11.0}, {13.5, 4.5}, {15.5, 6.5}, {9.0, 15.0}}, c.Ink(), c.Ink());
}

void DrawMagicFill(TIconCanvas& c) {
    c.Line({{3, 5}, {3, 17}, {15, 17}}, 1.4, c.Ink());
    c.Line({{3, 5}, {7, 5}}, 1.4, c.Ink());
    c.Line({{15, 13}, {15, 17}}, 1.4, c.Ink());
    c.Circle(7.0, 10.0, 1.3, c.Ink(), c.Ink());
    c.Circle(11.0, 13.0, 1.0, c.Ink(), c.Ink());
    c.Circle(8.5, 14.0, 0.8, c.Ink(), c.Ink());
    c.Sparkle(14.5, 5.5, 4.5);
}

void DrawBucket(TIconCanvas& c) {
    // The diamond is first filled with the background inside an ink outline, then its lower half
    // is filled with ink, then the spill is added at the right.
    c.Polygon({{3.5, 9.0}, {10.0, 2.5}, {16.5, 9.0}, {10.0, 15.5}}, c.Background(), c.Ink(), 1.6);
    c.Polygon({{3.5, 9.0}, {16.5, 9.0}, {10.0, 15.5}}, c.Ink(), c.Ink());
    c.Polygon({{16.5, 9.0}, {18.0, 13.5}, {17.2, 15.5}, {15.5, 15.0}, {15.3, 12.0}}, c.Ink(),
              c.Ink());
}

void DrawWand(TIconCanvas& c) {
    c.Line({{3.0, 17.0}, {12.0, 8.0}}, 2.6, c.Ink());
    c.Sparkle(14.5, 5.5, 5.0);
}

// The shape is laid out on a 16-unit nib grid, scaled by size/16, with its tip at (cx, top). The
// pen uses size 16 at (10, 1), and the magic pen uses 14 at (8.5, 3), which leaves room for its
// sparkle.
void DrawNib(TIconCanvas& c, double cx, double top, double size) {
    const double s = size / 16.0;
    auto x = [&](double v) { return cx + v * s; };
    auto y = [&](double v) { return top + v * s; };
    c.Polygon({{x(0), y(0)}, {x(5.5), y(7)}, {x(3.5), y(15)}, {x(-3.5), y(15)}, {x(-5.5), y(7)}},
              c.Ink(), c.Ink());
    // The slit and the hole are painted in the background colour over the ink body, so they must
    // come after the polygon.
    c.Line({{x(0), y(1.5)}, {x(0), y(7.5)}}, 1.0 * s, c.Background());
    c.Circle(x(0), y(8.5), 1.3 * s, c.Background(), c.Background());
    c.Line({{x(-3.5), y(17.5)}, {x(3.5), y(17.5)}}, 1.6 * s, c.Ink());
}

void DrawHand(TIconCanvas& c) {
    // The four fingers and the thumb are thick round-capped lines; the palm drawn last covers
    // their lower ends.
    c.Line({{6.6, 10.0}, {6.6, 5.0}}, 2.3, c.Ink());
    c.Line({{9.2, 10.0}, {9.2, 3.0}}, 2.3, c.Ink());
    c.Line({{11.8, 10.0}, {11.8, 3.6}}, 2.3, c.Ink());
    c.Line({{14.4, 10.5}, {14.4, 5.6}}, 2.3, c.Ink());
    c.Line({{5.8, 14.0}, {2.8, 10.4}}, 2.3, c.Ink());
    c.RoundRect(5.4, 8.6, 15.6, 18.4, 2.6, c.Ink());
}

void DrawZoom(TIconCanvas& c) {
    // The handle is drawn first, and the lens, filled with the background, then covers its inner
    // end; the plus goes on top.
    c.Line({{12.5, 12.5}, {17.5, 17.5}}, 3.2, c.Ink());
    c.Circle(8.5, 8.5, 5.6, c.Background(), c.Ink(), 2.0);
    c.Line({{6.0, 8.5}, {11.0, 8.5}}, 1.4, c.Ink());
    c.Line({{8.5, 6.0}, {8.5, 11.0}}, 1.4, c.Ink());
}

void DrawTool(TIconCanvas& c, int id) {
    switch (id) {
    case tool_id::kKeepEyedropper:
        return DrawEyedropper(c, true);
    case tool_id::kDropEyedropper:
        return DrawEyedropper(c, false);
    case tool_id::kKeepHighlighter:
        return DrawHighlighter(c, true);
    case tool_id::kDropHighlighter:
        return DrawHighlighter(c, false);
    case tool_id::kMagicBrush:
        DrawBrush(c, 8.5, 11.5, 3.6);
        return c.Sparkle(15.5, 4.5, 4.2);
    case tool_id::kBrush:
        return DrawBrush(c, 10, 10, 4.5);
    case tool_id::kAirbrush:
        return DrawAirbrush(c);
    case tool_id::kBlur:
        return DrawBlur(c);
    case tool_id::kChisel:
        return DrawChisel(c);
    case tool_id::kMagicFill:
        return DrawMagicFill(c);
    case tool_id::kBucketFill:
        return DrawBucket(c);
    case tool_id::kMagicWand:
        return DrawWand(c);
    case tool_id::kPen:
        return DrawNib(c, 10, 1.0, 16);
    case tool_id::kMagicPen:
        DrawNib(c, 8.5, 3.0, 14);
        return c.Sparkle(15.5, 4.5, 4.2);
    case tool_id::kHand:
        return DrawHand(c);
    case tool_id::kZoom:
        return DrawZoom(c);
    // An unknown id leaves the bitmap as DrawSmooth filled it, so only the background shows.
    default:
        break;
    }
}

void DrawMode(TIconCanvas& c, int mode) {
    // A mask disc: erasing takes opacity away (an outline and a minus), restoring brings it
    // back (a filled disc and a plus), dual does both (half and half, plus and minus).
    switch (mode) {
    case 0:
        c.Circle(10, 10, 7.5, c.Background(), c.Ink(), 1.6);
        c.Line({{6.5, 10}, {13.5, 10}}, 2.0, c.Ink());
        break;
    case 1:
        c.Circle(10, 10, 8.3, c.Ink(), c.Ink());
        c.Line({{6.5, 10}, {13.5, 10}}, 2.0, c.Background());
        c.Line({{10, 6.5}, {10, 13.5}}, 2.0, c.Background());
        break;
    // Any mode other than 0 or 1 draws the dual picture.
    default:
        c.Circle(10, 10, 7.5, c.Background(), c.Ink(), 1.6);
        // A seven-point polygon fills the left half of the disc with ink. A plus in the background
        // colour goes on that half, and an ink minus goes on the right half.
        c.Polygon(
            {{10, 2.5}, {10, 17.5}, {5.5, 16.0}, {2.9, 13.0}, {2.5, 10}, {2.9, 7.0}, {5.5, 4.0}},
            c.Ink(), c.Ink());
        c.Line({{4.3, 10}, {8.2, 10}}, 1.8, c.Background());
        c.Line({{6.25, 8.05}, {6.25, 11.95}}, 1.8, c.Background());
        c.Line({{11.8, 10}, {15.7, 10}}, 1.8, c.Ink());
        break;
    }
}

// Draws `draw` on the grid, four times oversampled, and averages it into `box` of `dc`.
void DrawSmooth(HDC dc, const RECT& box, COLORREF background, COLORREF ink,
                const std::function<void(TIconCanvas&)>& draw) {
    // The picture is always square: it uses the box's shorter side and is centred along the longer
    // one.
    const int side = std::min(box.right - box.left, box.bottom - box.top);
    // An empty or inverted box draws nothing.
    if (side <= 0)
        return;
    // For example, a 20-pixel side renders at 80 × 80 with a canvas scale of 80 / 20 = 4.
    const int big = side * kOversample;
    TDib large(dc, big, big);
    {
        TBrush fill(CreateSolidBrush(background));
        const RECT all{0, 0, big, big};
        FillRect(large.DC(), &all, fill.Get());
        TIconCanvas canvas(large.DC(), big / kGrid, background, ink);
        draw(canvas);
    }
    // GdiFlush makes sure all batched GDI drawing has reached the bitmap's memory before the loop
    // below reads it directly.
    GdiFlush();
    TDib small(dc, side, side);
    // Both bitmaps are read as rows of 32-bit pixels, big and side pixels wide, with row y
    // starting at y times the width.
    const uint32_t* in = large.Bits();
    uint32_t* out = small.Bits();
    constexpr int kSamples = kOversample * kOversample;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < kOversample; ++dy) {
                const uint32_t* row = in + size_t(y * kOversample + dy) * size_t(big);
                for (int dx = 0; dx < kOversample; ++dx) {
                    const uint32_t p = row[x * kOversample + dx];
                    // The low three bytes are summed separately over the 16 samples; the top byte
                    // is ignored and written back as 0.
                    sum[0] += int(p & 0xFF);
                    sum[1] += int((p >> 8) & 0xFF);
                    sum[2] += int((p >> 16) & 0xFF);
                }
            }
            // Adding half the sample count before dividing rounds to the nearest value: sums of 24
            // and 23 over 16 samples give 2 and 1.
            out[size_t(y) * size_t(side) + size_t(x)] =
                uint32_t((sum[0] + kSamples / 2) / kSamples) |
                uint32_t((sum[1] + kSamples / 2) / kSamples) << 8 |
                uint32_t((sum[2] + kSamples / 2) / kSamples) << 16;
        }
    }
    // The square is centred in the box; for example, a 40 × 30 box gives a side of 30 and a left
    // offset of 5.
    const int left = box.left + (box.right - box.left - side) / 2;
    const int top = box.top + (box.bottom - box.top - side) / 2;
    BitBlt(dc, left, top, side, side, small.DC(), 0, 0, SRCCOPY);
}

} // namespace

// The result is copied over the box with SRCCOPY, so background should match the face around the
// box for the picture to blend in.
void DrawToolIcon(HDC dc, const RECT& box, int toolId, COLORREF background, COLORREF ink) {
    DrawSmooth(dc, box, background, ink, [toolId](TIconCanvas& c) { DrawTool(c, toolId); });
}

void DrawModeIcon(HDC dc, const RECT& box, int mode, COLORREF background, COLORREF ink) {
    DrawSmooth(dc, box, background, ink, [mode](TIconCanvas& c) { DrawMode(c, mode); });
}

} // namespace ui::win32
