#pragma once
// Path records as a host receives them from a selection plug-in, and an SVG drawing of them.
//
// Records are 26 bytes, big-endian: a 16-bit selector, then its data. Selectors: 0 closed
// subpath length and 3 open subpath length (int16 knot count), 1/2 closed subpath knot
// (linked/unlinked) and 4/5 open subpath knot, each three points (control before, anchor,
// control after) as int32 vertical then int32 horizontal fractions of the document's height and
// width with 24 fraction bits; 6 path fill rule, 7 clipboard, 8 initial fill rule (no points).
//
// Plain functions; any thread.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace hostapp {

struct PathKnot {
    double beforeV, beforeH; // pixels
    double v, h;
    double afterV, afterH;
};

struct PathSubpath {
    bool closed = true;
    std::vector<PathKnot> knots;
};

struct WorkPath {
    std::vector<PathSubpath> subpaths;
};

// Throws std::runtime_error describing the first malformed record.
WorkPath ReadWorkPath(std::span<const uint8_t> records, int32_t width, int32_t height);

// An SVG document of the document's size with the path stroked over nothing.
std::string WorkPathSvg(const WorkPath& path, int32_t width, int32_t height);

} // namespace hostapp
