/*
 * Builds a synthetic picture and a session script to replay over it. A pixel loop blends a grainy
 * ellipse over a two-way gradient, with the grain taken from a position hash rather than a random
 * source. A string stream then writes the view size, six inner and six outer shift-clicks, and a
 * stroke of `drags` drag moves around the ellipse's outline, ending in an apply command.
 */
#include "host/testing/brush_session.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace hostapp {

namespace {

// Fixed pseudo-random texture: a 32-bit hash of the pixel's position.
uint32_t Hash(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Rounds to the nearest integer before clamping, so -3.2 gives 0 and 255.6 gives 255.
uint8_t Clamp8(double value) {
    return uint8_t(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

BrushSession MakeBrushSession(int32_t width, int32_t height, int drags) {
    BrushSession session;
    session.picture = Image{width, height, 3, {}};
    session.picture.pixels.reserve(size_t(width) * size_t(height) * 3);
    // A warm, grainy subject (an ellipse with a soft edge of a few pixels) on a cool gradient.
    const double cx = width * 0.5, cy = height * 0.5;
    const double rx = width * 0.3, ry = height * 0.3;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const double d = std::hypot((x - cx) / rx, (y - cy) / ry);
            // d is 1 on the ellipse's outline. The ramp is scaled by the smaller radius, so the
            // edge stays a few pixels wide at any size: with rx = ry = 30, alpha is 1 at d = 0.95,
            // 0.5 at d = 1 and 0 at d = 1.05.
            const double alpha = std::clamp((1.0 - d) * std::min(rx, ry) / 3.0 + 0.5, 0.0, 1.0);
            // The remainder is 0 to 40, so the grain runs from -20 to 20 and shifts all three
            // foreground channels together, blue by half.
            const int grain = int(Hash(uint32_t(x), uint32_t(y)) % 41) - 20;
            const double fg[3] = {200.0 + grain, 140.0 + grain, 70.0 + grain / 2.0};
            const double bg[3] = {40.0 + 60.0 * y / height, 90.0 + 40.0 * x / width, 170.0};
            for (int c = 0; c < 3; ++c)
                session.picture.pixels.push_back(Clamp8(alpha * fg[c] + (1 - alpha) * bg[c]));
        }

    std::ostringstream script;
    script << "view " << width << ' ' << height << '\n';
    // Keep colours inside the subject, drop colours on the background at its corners and sides.
    const auto click = [&](double x, double y) {
        const int px = int(std::lround(x)), py = int(std::lround(y));
        script << "mouse down " << px << ' ' << py << " shift\nmouse up " << px << ' ' << py
               << " shift\n";
    };
    // Key i comes before the six clicks at half the radii, well inside the subject; key o comes
    // before the six outer ones.
    script << "key down i\nkey up i\n";
    for (int k = 0; k < 6; ++k) {
        const double angle = 2 * std::numbers::pi * k / 6;
        click(cx + 0.5 * rx * std::cos(angle), cy + 0.5 * ry * std::sin(angle));
    }
    script << "key down o\nkey up o\n";
    for (int k = 0; k < 6; ++k) {
        // The outer clicks sit at 1.45 radii, past the soft edge, and are turned by 0.3 radians
        // from the inner six.
        const double angle = 2 * std::numbers::pi * k / 6 + 0.3;
        click(cx + 1.45 * rx * std::cos(angle), cy + 1.45 * ry * std::sin(angle));
    }
    // One magic-brush stroke along the edge, twice round, wobbling across it.
    script << "key down m\nkey up m\n";
    const auto edge = [&](int i) {
        // t runs from 0 to 4π over the drags, so the stroke circles twice. The radius swings 8% in
        // and out, 17 times per turn, so the brush keeps crossing the edge.
        const double t = 4 * std::numbers::pi * i / drags;
        const double r = 1.0 + 0.08 * std::sin(17.0 * t);
        return std::pair{int(std::lround(cx + r * rx * std::cos(t))),
                         int(std::lround(cy + r * ry * std::sin(t)))};
    };
    const auto [x0, y0] = edge(0);
    script << "mouse down " << x0 << ' ' << y0 << '\n';
    for (int i = 1; i <= drags; ++i) {
        const auto [x, y] = edge(i);
        script << "mouse drag " << x << ' ' << y << '\n';
    }
    // The button is released at edge(drags), the point of the last drag move.
    const auto [x1, y1] = edge(drags);
    script << "mouse up " << x1 << ' ' << y1 << "\ncommand apply\n";
    session.script = script.str();
    return session;
}

} // namespace hostapp
