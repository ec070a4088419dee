// Draws the tools' cursors (32 × 32, one bit per pixel with a transparency mask, which every
// Windows version and Wine load alike) and writes them as .cur files, with the resource script
// that lists them, into the folder named by the first argument. A second argument names a PNG
// contact sheet of all cursors at 4× with their numbers, for looking at them. Run at build time
// by the native compiler, like the property-list generator.
//
// Every picture is white with a black outline, so that it reads on light and dark images. The
// pictures are built from a few parts: tools drawn along a 45° axis from a width profile, small
// pixel-art pieces, and a 9 × 9 badge that carries the mode (erase −, restore +, dual ±) or the
// pen's hit kind.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#if __has_include(<stb/stb_image_write.h>)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_OVERRIDE
#include <stb/stb_image_write.h>
#define CURSOR_GEN_HAS_PNG 1
#endif

namespace {

constexpr int kSize = 32;

enum class Ink : uint8_t { Clear, Black, White, Invert };

struct Point {
    int x = 0, y = 0;
};

class Canvas {
public:
    Ink At(int x, int y) const { return Inside(x, y) ? pixels_[y * kSize + x] : Ink::Clear; }
    void Set(int x, int y, Ink ink) {
        if (Inside(x, y))
            pixels_[y * kSize + x] = ink;
    }
    static bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kSize && y < kSize; }

    // Pixel art: '#' black, 'o' white, '~' inverted screen; anything else leaves the pixel.
    void Paste(std::initializer_list<const char*> rows, int left, int top) {
        int y = top;
        for (const char* row : rows) {
            for (int x = 0; row[x]; ++x) {
                const char c = row[x];
                if (c == '#')
                    Set(left + x, y, Ink::Black);
                else if (c == 'o')
                    Set(left + x, y, Ink::White);
                else if (c == '~')
                    Set(left + x, y, Ink::Invert);
            }
            ++y;
        }
    }

    // Gives every white pixel a black border: clear pixels next to white ones (diagonals
    // included) turn black.
    void Outline() {
        Canvas before = *this;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (before.At(x, y) != Ink::Clear)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (before.At(x + dx, y + dy) == Ink::White)
                            Set(x, y, Ink::Black);
            }
    }

    // Gives every black pixel a white border (for pictures drawn in black lines).
    void Halo() {
        Canvas before = *this;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (before.At(x, y) != Ink::Clear)
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (before.At(x + dx, y + dy) == Ink::Black)
                            Set(x, y, Ink::White);
            }
    }

    void Fill(const std::function<bool(double x, double y)>& inside, Ink ink) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (inside(x, y))
                    Set(x, y, ink);
    }

private:
    std::array<Ink, kSize * kSize> pixels_{};
};

// One piece of a tool drawn along an axis: from `from` to `to` pixels along it, with half
// widths changing linearly from `w0` to `w1`.
struct Piece {
    double from, to, w0, w1;
    Ink ink = Ink::White;
};

// Draws pieces along the axis that starts at pixel `origin` and runs in direction (dx, dy).
void DrawAlong(Canvas& c, Point origin, double dx, double dy, std::initializer_list<Piece> pieces) {
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    for (const Piece& p : pieces)
        c.Fill(
            [&](double x, double y) {
                const double rx = x - origin.x, ry = y - origin.y;
                const double along = rx * dx + ry * dy;
                const double across = std::fabs(-rx * dy + ry * dx);
                if (along < p.from - 0.5 || along > p.to + 0.5)
                    return false;
                const double t = p.to > p.from ? (along - p.from) / (p.to - p.from) : 0.0;
                const double w = p.w0 + (p.w1 - p.w0) * std::clamp(t, 0.0, 1.0);
                return across <= w + 0.25;
            },
            p.ink);
}

// ---- Badges: a 9 × 9 box, black border and white inside, with a 7 × 7 mark.

enum class Mark { Plus, Minus, PlusMinus, Circle, Caret, Square, FilledSquare, Handle, K, D };

const char* const* MarkRows(Mark mark) {
    static const char* const kPlus[] = {".......", "...#...", "...#...", ".#####.",
                                        "...#...", "...#...", "......."};
    static const char* const kMinus[] = {".......", ".......", ".......", ".#####.",
                                         ".......", ".......", "......."};
    static const char* const kPlusMinus[] = {".......", "...#...", ".#####.", "...#...",
                                             ".......", ".#####.", "......."};
    static const char* const kCircle[] = {".......", "..###..", ".#...#.", ".#...#.",
                                          ".#...#.", "..###..", "......."};
    static const char* const kCaret[] = {".......", "...#...", "..#.#..", ".#...#.",
                                         "#.....#", ".......", "......."};
    static const char* const kSquare[] = {".......", ".#####.", ".#...#.", ".#...#.",
                                          ".#...#.", ".#####.", "......."};
    static const char* const kFilled[] = {".......", ".#####.", ".#####.", ".#####.",
                                          ".#####.", ".#####.", "......."};
    static const char* const kHandle[] = {"##.....", "##.....", "..#....", "...#...",
                                          "....#..", ".....##", ".....##"};
    static const char* const kK[] = {".#...#.", ".#..#..", ".#.#...", ".##....",
                                     ".#.#...", ".#..#..", ".#...#."};
    static const char* const kD[] = {".####..", ".#...#.", ".#...#.", ".#...#.",
                                     ".#...#.", ".#...#.", ".####.."};
    switch (mark) {
    case Mark::Plus:
        return kPlus;
    case Mark::Minus:
        return kMinus;
    case Mark::PlusMinus:
        return kPlusMinus;
    case Mark::Circle:
        return kCircle;
    case Mark::Caret:
        return kCaret;
    case Mark::Square:
        return kSquare;
    case Mark::FilledSquare:
        return kFilled;
    case Mark::Handle:
        return kHandle;
    case Mark::K:
        return kK;
    case Mark::D:
        return kD;
    }
    return kPlus;
}

void Badge(Canvas& c, Mark mark, int left, int top) {
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool border = x == 0 || y == 0 || x == 8 || y == 8;
            c.Set(left + x, top + y, border ? Ink::Black : Ink::White);
        }
    const char* const* rows = MarkRows(mark);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (rows[y][x] == '#')
                c.Set(left + 1 + x, top + 1 + y, Ink::Black);
}

// A small plus without a box (the eyedroppers' "adding" mark), white with a black outline.
void SmallPlus(Canvas& c, int cx, int cy) {
    for (int d = -3; d <= 3; ++d) {
        c.Set(cx + d, cy, Ink::White);
        c.Set(cx, cy + d, Ink::White);
    }
}

// A four-pointed sparkle (the magic tools), white; Outline gives it its border.
void Sparkle(Canvas& c, int cx, int cy) {
    c.Paste({"...o...", "...o...", "..ooo..", "ooooooo", "..ooo..", "...o...", "...o..."}, cx - 3,
            cy - 3);
}

// ---- The tools' pictures. Each returns the hot spot.

// A paintbrush with its tip at the lower left.
Point Brush(Canvas& c) {
    const Point tip{3, 28};
    DrawAlong(c, tip, 1, -1, {{0, 7, 0.4, 2.6}, {7, 10, 2.6, 2.6, Ink::Black}, {10, 24, 1.6, 2.1}});
    return tip;
}

Point MagicBrush(Canvas& c) {
    const Point tip = Brush(c);
    Sparkle(c, 25, 5);
    return tip;
}

// An airbrush: nozzle at the lower left, body, and the paint cup on top.
Point Airbrush(Canvas& c) {
    const Point tip{5, 26};
    DrawAlong(c, tip, 1, -1, {{0, 5, 0.4, 2.0}, {5, 6, 2.4, 2.4, Ink::Black}, {6, 21, 2.6, 2.6}});
    DrawAlong(c, Point{14, 17}, -1, -1, {{1, 5, 0.8, 0.8}});
    c.Fill([](double x, double y) { return std::hypot(x - 9.5, y - 12.5) <= 3.3; }, Ink::White);
    c.Set(9, 12, Ink::Black);
    c.Paste({"o..", ".o.", "o.o"}, 0, 28);
    return tip;
}

// A bucket tipped over to the left, its handle up, paint running down from the lower lip; the
// hot spot is the lower end of the paint. The bucket is drawn upright in its own coordinates
// (u across, v down from the middle of the rim) and turned.
Point Bucket(Canvas& c) {
    constexpr double kCx = 17.0, kCy = 10.0, kTurn = -0.85; // radians, to the left
    const double cs = std::cos(kTurn), sn = std::sin(kTurn);
    auto local = [&](double x, double y) {
        const double dx = x - kCx, dy = y - kCy;
        return std::pair{dx * cs + dy * sn, -dx * sn + dy * cs};
    };
    auto ellipse = [](double u, double v, double a, double b) {
        return (u / a) * (u / a) + (v / b) * (v / b) <= 1.0;
    };
    c.Fill(
        [&](double x, double y) {
            const auto [u, v] = local(x, y);
            const double r = std::hypot(u, v - 3.0);
            return r >= 8.0 && r <= 9.0 && v < 0.0;
        },
        Ink::White);
    c.Fill(
        [&](double x, double y) {
            const auto [u, v] = local(x, y);
            return (v >= 0 && v <= 11 && std::fabs(u) <= 7.0 - v * 0.2) ||
                   ellipse(u, v, 7.0, 2.6) || ellipse(u, v - 11, 4.8, 1.6);
        },
        Ink::White);
    c.Fill(
        [&](double x, double y) {
            const auto [u, v] = local(x, y);
            return ellipse(u, v, 5.5, 1.3);
        },
        Ink::Black);
    // The lip's lower end, and the paint below it.
    const int lipX = int(std::lround(kCx - 7.0 * cs)), lipY = int(std::lround(kCy - 7.0 * sn));
    DrawAlong(c, Point{lipX, lipY}, 0, 1, {{0, 7, 1.0, 1.0}, {7, 10, 1.7, 0.5}});
    return {lipX, lipY + 10};
}

Point MagicBucket(Canvas& c) {
    const Point hot = Bucket(c);
    Sparkle(c, 26, 4);
    return hot;
}

// A magic wand: the star at the upper left is the hot spot, the stick runs down to the right.
Point Wand(Canvas& c) {
    DrawAlong(c, Point{8, 8}, 1, 1, {{3, 18, 1.5, 1.5}});
    DrawAlong(c, Point{8, 8}, 1, 1, {{7, 18, 0.8, 0.8, Ink::Black}});
    c.Paste(
        {"....o....", "....o....", "...ooo...", "ooooooooo", "...ooo...", "....o....", "....o...."},
        1, 1);
    c.Paste({"o..", ".o.", "..."}, 11, 0);
    c.Paste({"o", ".", "."}, 1, 11);
    return {5, 4};
}

// An eyedropper with its tip at the lower left.
Point Eyedropper(Canvas& c) {
    const Point tip{2, 29};
    DrawAlong(
        c, tip, 1, -1,
        {{0, 8, 0.5, 1.2}, {8, 16, 2.0, 2.0}, {16, 18, 3.4, 3.4, Ink::Black}, {18, 24, 2.6, 2.6}});
    return tip;
}

// A black crosshair around (15, 15) with a white halo, a gap at the centre and an inverted dot
// on the hot spot. Drawn without the black outline (Make's `outline` false).
Point Crosshair(Canvas& c) {
    for (int d = 3; d <= 12; ++d)
        for (int s : {-1, 1}) {
            c.Set(15 + s * d, 15, Ink::Black);
            c.Set(15, 15 + s * d, Ink::Black);
        }
    c.Halo();
    c.Set(15, 15, Ink::Invert);
    return {15, 15};
}

// The eyedroppers' precise cursor: the crosshair with the sampled disc around its centre.
Point DiscCrosshair(Canvas& c) {
    c.Fill(
        [](double x, double y) {
            const double r = std::hypot(x - 15, y - 15);
            return r >= 5.0 && r <= 5.9;
        },
        Ink::Black);
    return Crosshair(c);
}

// An open hand (panning); the hot spot is the middle of the palm.
Point Hand(Canvas& c) {
    c.Paste({".......oo.......", "....oo.oo.oo....", "....oo.oo.oo....", "....oo.oo.oo.oo..",
             "....oo.oo.oo.oo..", "....oo.oo.oo.oo..", "....oo#oo#oo#oo..", ".oo.oooooooooooo.",
             ".ooooooooooooooo.", "..oooooooooooooo.", "..oooooooooooooo.", "...ooooooooooooo.",
             "....ooooooooooo..", ".....oooooooooo..", "......ooooooooo..", "......ooooooooo.."},
            7, 6);
    return {15, 16};
}

// A closed hand holding on (dragging the view).
Point GrabHand(Canvas& c) {
    c.Paste({"....oo.oo.oo....", "...oooooooooooo.", "...ooo#oo#oo#oo.", "..oooooooooooooo",
             ".ooooooooooooooo", ".ooooooooooooooo", "..oooooooooooooo", "...ooooooooooooo",
             "....ooooooooooo.", ".....oooooooooo.", ".....oooooooooo."},
            7, 10);
    return {15, 16};
}

// A magnifier: the lens centred on the hot spot, the handle down to the right.
Point Magnifier(Canvas& c, bool plus, bool minus) {
    const Point centre{12, 12};
    DrawAlong(c, centre, 1, 1, {{9, 18, 1.8, 2.2}});
    c.Fill([&](double x, double y) { return std::hypot(x - centre.x, y - centre.y) <= 8.4; },
           Ink::White);
    c.Outline();
    c.Fill(
        [&](double x, double y) {
            const double r = std::hypot(x - centre.x, y - centre.y);
            return r >= 6.6 && r <= 7.7;
        },
        Ink::Black);
    DrawAlong(c, centre, 1, 1, {{11, 18, 1.0, 1.3, Ink::Black}});
    for (int d = -3; d <= 3; ++d) {
        if (plus || minus)
            c.Set(centre.x + d, centre.y, Ink::Black);
        if (plus)
            c.Set(centre.x, centre.y + d, Ink::Black);
    }
    return centre;
}

// A pen nib with its point at the lower left.
Point PenNib(Canvas& c) {
    const Point tip{2, 29};
    DrawAlong(c, tip, 1, -1, {{0, 13, 0.2, 4.2}, {13, 15, 4.2, 4.2, Ink::Black}, {15, 21, 3, 3}});
    DrawAlong(c, tip, 1, -1, {{3, 8, 0, 0, Ink::Black}});
    c.Fill([&](double x, double y) { return std::hypot(x - 8.0, y - 23.0) <= 1.0; }, Ink::Black);
    return tip;
}

Point MagicPenNib(Canvas& c) {
    const Point tip = PenNib(c);
    Sparkle(c, 25, 5);
    return tip;
}

// The arrow pointer (moving points and handles); the hot spot is its tip.
Point Arrow(Canvas& c) {
    c.Paste({"o", "oo", "ooo", "oooo", "ooooo", "oooooo", "ooooooo", "oooooooo", "ooooooooo",
             "oooooooooo", "oooooo", "ooo.ooo", "oo..ooo", "o....ooo", ".....ooo", "......oo"},
            2, 2);
    return {2, 2};
}

// A chisel: the flat blade at the lower left, the handle up to the right.
Point Chisel(Canvas& c) {
    const Point tip{4, 27};
    DrawAlong(c, tip, 1, -1,
              {{0, 9, 2.6, 2.6},
               {9, 11, 1.0, 1.0, Ink::Black},
               {11, 13, 3.0, 3.0, Ink::Black},
               {13, 24, 2.6, 2.8}});
    DrawAlong(c, tip, 1, -1, {{3, 3, 2.6, 2.6, Ink::Black}});
    return tip;
}

// A highlighter: the wedge tip at the lower left (inked black), a wide body.
Point Highlighter(Canvas& c) {
    const Point tip{3, 28};
    DrawAlong(c, tip, 1, -1,
              {{0, 3, 1.4, 2.2, Ink::Black},
               {3, 6, 2.2, 3.0},
               {6, 7, 3.8, 3.8, Ink::Black},
               {7, 23, 3.8, 3.8}});
    return tip;
}

// A drop of water for the blur; the hot spot is the middle of its round part.
Point Drop(Canvas& c) {
    const Point centre{15, 18};
    c.Fill(
        [&](double x, double y) {
            const double dx = x - centre.x, dy = y - centre.y;
            if (std::hypot(dx, dy) <= 7.4)
                return true;
            // The point: a cone up to y = 4.
            if (dy < 0 && y >= 4) {
                const double w = 7.0 * (y - 4) / (centre.y - 4);
                return std::fabs(dx) <= w * 0.75;
            }
            return false;
        },
        Ink::White);
    c.Paste({"#", "#.", ".#", ".#"}, 10, 17);
    c.Set(centre.x, centre.y, Ink::Black);
    return centre;
}

// A closed loop beside the arrow (applying a closed path to the mask).
Point PathFill(Canvas& c) {
    const Point hot = Arrow(c);
    c.Fill(
        [](double x, double y) {
            const double r = std::hypot((x - 21) / 1.2, y - 14);
            return r >= 4.2 && r <= 5.4;
        },
        Ink::White);
    return hot;
}

// A dashed frame beside the crosshair (dragging a rectangle in the navigator).
Point FrameCrosshair(Canvas& c) {
    const Point hot = Crosshair(c);
    for (int i = 0; i <= 10; ++i) {
        const Ink ink = (i / 2) % 2 == 0 ? Ink::Black : Ink::White;
        for (const Point p :
             {Point{19 + i, 19}, Point{19 + i, 29}, Point{19, 19 + i}, Point{29, 19 + i}})
            c.Set(p.x, p.y, ink);
    }
    return hot;
}

// ---- The cursors.

struct Cursor {
    int number;
    Canvas canvas;
    Point hot;
};

using Picture = std::function<Point(Canvas&)>;

// Draws `picture`, outlines it and adds the badges (each at its top-left pixel).
Cursor Make(int number, const Picture& picture,
            std::initializer_list<std::pair<Mark, Point>> badges = {}, bool outline = true) {
    Cursor cursor{number, {}, {}};
    cursor.hot = picture(cursor.canvas);
    if (outline)
        cursor.canvas.Outline();
    for (const auto& [mark, at] : badges)
        Badge(cursor.canvas, mark, at.x, at.y);
    return cursor;
}

constexpr Point kCorner{22, 22};      // the usual badge place, lower right
constexpr Point kUpperCorner{22, 12}; // above it

std::vector<Cursor> AllCursors() {
    std::vector<Cursor> all;
    auto add = [&](Cursor c) { all.push_back(std::move(c)); };
    const auto eyedropper = [](bool adding) {
        return [adding](Canvas& c) {
            const Point hot = Eyedropper(c);
            if (adding)
                SmallPlus(c, 5, 5);
            return hot;
        };
    };

    // The precise cursors (Caps Lock).
    add(Make(3200, Crosshair, {}, false));
    add(Make(3201, DiscCrosshair, {}, false));
    // Eyedroppers: keep +, drop −; Shift or the right button adds a colour (small plus).
    add(Make(3230, eyedropper(false), {{Mark::Plus, kCorner}}));
    add(Make(3231, eyedropper(true), {{Mark::Plus, kCorner}}));
    add(Make(3250, eyedropper(false), {{Mark::Minus, kCorner}}));
    add(Make(3251, eyedropper(true), {{Mark::Minus, kCorner}}));
    // The mode badges: dual ±, restore +, erase −.
    add(Make(3260, MagicBrush, {{Mark::PlusMinus, kCorner}}));
    add(Make(3261, MagicBrush, {{Mark::Plus, kCorner}}));
    add(Make(3262, MagicBrush, {{Mark::Minus, kCorner}}));
    add(Make(3271, Brush, {{Mark::Plus, kCorner}}));
    add(Make(3272, Brush, {{Mark::Minus, kCorner}}));
    add(Make(3280, MagicBucket, {{Mark::PlusMinus, kCorner}}));
    add(Make(3281, MagicBucket, {{Mark::Plus, kCorner}}));
    add(Make(3282, MagicBucket, {{Mark::Minus, kCorner}}));
    add(Make(3291, Bucket, {{Mark::Plus, kCorner}}));
    add(Make(3292, Bucket, {{Mark::Minus, kCorner}}));
    add(Make(3301, Wand, {{Mark::Plus, kCorner}}));
    add(Make(3302, Wand, {{Mark::Minus, kCorner}}));
    add(Make(3311, Airbrush, {{Mark::Plus, kCorner}}));
    add(Make(3312, Airbrush, {{Mark::Minus, kCorner}}));
    // The view tools.
    add(Make(3315, Hand));
    add(Make(3316, GrabHand));
    add(Make(3320, [](Canvas& c) { return Magnifier(c, true, false); }));
    add(Make(3321, [](Canvas& c) { return Magnifier(c, false, true); }));
    add(Make(3322, FrameCrosshair, {}, false));
    add(Make(3515, [](Canvas& c) { return Magnifier(c, false, false); }));
    add(Make(3331, Chisel, {{Mark::Plus, kCorner}}));
    add(Make(3332, Chisel, {{Mark::Minus, kCorner}}));
    // Highlighters: K keep, D drop at the upper left; erase −, fill ■ at the lower right.
    for (const auto& [base, letter] : {std::pair{3341, Mark::K}, std::pair{3350, Mark::D}}) {
        add(Make(base, Highlighter, {{letter, Point{2, 2}}}));
        add(Make(base + 1, Highlighter, {{letter, Point{2, 2}}, {Mark::Minus, kCorner}}));
        add(Make(base + 2, Highlighter, {{letter, Point{2, 2}}, {Mark::FilledSquare, kCorner}}));
    }
    add(Make(3360, Drop));
    // The pen: the plain nib adds a point at an empty place; the marks name the hit kind.
    add(Make(3375, PenNib));
    add(Make(3401, PenNib, {{Mark::Plus, kCorner}}));
    add(Make(3402, PenNib, {{Mark::Minus, kCorner}}));
    add(Make(3403, PenNib, {{Mark::Handle, kCorner}}));
    add(Make(3404, PenNib, {{Mark::Circle, kCorner}}));
    add(Make(3405, PenNib, {{Mark::Caret, kCorner}}));
    add(Make(3407, Arrow, {{Mark::FilledSquare, Point{14, 18}}}));
    add(Make(3408, PenNib, {{Mark::Square, kCorner}}));
    add(Make(3409, PenNib, {{Mark::Caret, kUpperCorner}, {Mark::Square, kCorner}}));
    // The magic pen likewise.
    add(Make(3376, MagicPenNib));
    add(Make(3501, MagicPenNib, {{Mark::Plus, kCorner}}));
    add(Make(3502, MagicPenNib, {{Mark::Minus, kCorner}}));
    add(Make(3504, MagicPenNib, {{Mark::Circle, kCorner}}));
    add(Make(3507,
             [](Canvas& c) {
                 const Point hot = Arrow(c);
                 Sparkle(c, 25, 5);
                 return hot;
             },
             {{Mark::FilledSquare, Point{14, 18}}}));
    add(Make(3508, MagicPenNib, {{Mark::Square, kCorner}}));
    // Applying a closed path: restore +, erase −.
    add(Make(3513, PathFill, {{Mark::Plus, kCorner}}));
    add(Make(3514, PathFill, {{Mark::Minus, kCorner}}));
    return all;
}

// ---- Output.

void Put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A .cur file with one 32 × 32 monochrome image: the XOR mask (colour) and the AND mask
// (transparency), rows bottom-up. AND 1 with XOR 0 keeps the screen, AND 1 with XOR 1 inverts it.
std::vector<uint8_t> CurFile(const Cursor& cursor) {
    constexpr uint32_t kMaskBytes = kSize * kSize / 8;
    constexpr uint32_t kImageBytes = 40 + 8 + 2 * kMaskBytes;
    std::vector<uint8_t> out;
    Put16(out, 0); // reserved
    Put16(out, 2); // cursor
    Put16(out, 1); // one image
    out.push_back(kSize);
    out.push_back(kSize);
    out.push_back(0); // colour count
    out.push_back(0);
    Put16(out, unsigned(cursor.hot.x));
    Put16(out, unsigned(cursor.hot.y));
    Put32(out, kImageBytes);
    Put32(out, 6 + 16);
    // BITMAPINFOHEADER; the height counts both masks.
    Put32(out, 40);
    Put32(out, kSize);
    Put32(out, 2 * kSize);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, 0);
    Put32(out, 2 * kMaskBytes);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    Put32(out, 0x00000000); // palette: black, white
    Put32(out, 0x00FFFFFF);
    for (const bool andMask : {false, true})
        for (int y = kSize - 1; y >= 0; --y)
            for (int byte = 0; byte < kSize / 8; ++byte) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const Ink ink = cursor.canvas.At(byte * 8 + bit, y);
                    const bool on = andMask ? (ink == Ink::Clear || ink == Ink::Invert)
                                            : (ink == Ink::White || ink == Ink::Invert);
                    if (on)
                        bits |= uint8_t(0x80 >> bit);
                }
                out.push_back(bits);
            }
    return out;
}

#ifdef CURSOR_GEN_HAS_PNG
// Digits 3 × 5 for the sheet's labels.
const char* const kDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", "###", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"}};

// All cursors at 4× on a light left half and a dark right half, each with its number below and
// its hot spot framed in red.
bool WriteSheet(const std::vector<Cursor>& cursors, const std::string& path) {
    constexpr int kScale = 4, kCell = kSize * kScale, kPad = 12, kLabel = 24, kColumns = 8;
    const int rows = int(cursors.size() + kColumns - 1) / kColumns;
    const int width = kColumns * (kCell + kPad) + kPad;
    const int height = rows * (kCell + kPad + kLabel) + kPad;
    std::vector<uint8_t> rgb(size_t(width) * height * 3, 255);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        p[0] = r;
        p[1] = g;
        p[2] = b;
    };
    for (size_t i = 0; i < cursors.size(); ++i) {
        const Cursor& cursor = cursors[i];
        const int left = kPad + int(i % kColumns) * (kCell + kPad);
        const int top = kPad + int(i / kColumns) * (kCell + kPad + kLabel);
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                const uint8_t background = x < kCell / 2 ? 200 : 60;
                uint8_t v = background;
                switch (cursor.canvas.At(x / kScale, y / kScale)) {
                case Ink::Clear:
                    break;
                case Ink::Black:
                    v = 0;
                    break;
                case Ink::White:
                    v = 255;
                    break;
                case Ink::Invert:
                    v = uint8_t(255 - background);
                    break;
                }
                put(left + x, top + y, v, v, v);
            }
        for (int d = -1; d <= kScale; ++d)
            for (const auto& [x, y] :
                 {std::pair{d, -1}, std::pair{d, kScale}, std::pair{-1, d}, std::pair{kScale, d}})
                put(left + cursor.hot.x * kScale + x, top + cursor.hot.y * kScale + y, 230, 0, 0);
        const std::string label = std::to_string(cursor.number);
        for (size_t k = 0; k < label.size(); ++k)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x)
                    if (kDigits[label[k] - '0'][y][x] == '#')
                        for (int sy = 0; sy < 3; ++sy)
                            for (int sx = 0; sx < 3; ++sx)
                                put(left + int(k) * 12 + x * 3 + sx, top + kCell + 4 + y * 3 + sy,
                                    0, 0, 0);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const auto write = [](void* context, void* data, int size) {
        static_cast<std::ofstream*>(context)->write(static_cast<const char*>(data), size);
    };
    return stbi_write_png_to_func(write, &file, width, height, 3, rgb.data(), width * 3) != 0 &&
           bool(file);
}
#endif

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: cursor_gen OUTPUT_FOLDER [SHEET.png]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::vector<Cursor> cursors = AllCursors();
    std::ofstream script(folder / "cursors.rc", std::ios::trunc);
    script << "// Generated by cursor_gen: the tools' cursors.\n";
    for (const Cursor& cursor : cursors) {
        const std::string name = "cursor_" + std::to_string(cursor.number) + ".cur";
        const auto bytes = CurFile(cursor);
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file)
            return 1;
        script << cursor.number << " CURSOR \"" << name << "\"\n";
    }
    if (argc == 3) {
#ifdef CURSOR_GEN_HAS_PNG
        if (!WriteSheet(cursors, argv[2]))
            return 1;
#else
        std::fprintf(stderr, "cursor_gen: built without stb_image_write, no sheet written\n");
#endif
    }
    return script ? 0 : 1;
}
