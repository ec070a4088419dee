#pragma once
// Test shapes for the work-path benchmarks: binary masks with a known true outline.
//
// A shape is a set of closed polygons filled by the even-odd rule (holes are polygons inside
// polygons), in pixel coordinates with (0, 0) at the top-left corner of the image, so pixel
// (row r, column c) has its centre at (r + 0.5, c + 0.5). The mask holds 255 where that centre
// is inside and 0 elsewhere. Curved outlines are polygons fine enough (at most 1/1000 pixel
// from the curve) to stand for the curve itself.
//
// Shapes: "disc", "star", "glyphs" (lines of slanted block letters with curves, diagonals and
// holes) and "blob" (a disc with a noisy rim and noisy holes).
//
// Deviation measures the symmetric distance between an outline and the shape's true outline:
// the largest distance from any point of one to the other (both walked every 1/8 pixel).
//
// Benchmark support only; single-threaded.

#include <cstdint>
#include <string>
#include <vector>

namespace workpath_bench {

struct Point {
    double y, x; // pixels
};
using Polygon = std::vector<Point>;

struct Shape {
    std::string name;
    int32_t width = 0, height = 0;
    std::vector<Polygon> polygons;
};

// Throws std::invalid_argument for an unknown name.
Shape MakeShape(const std::string& name, int32_t size);
const std::vector<std::string>& ShapeNames();

// The binary mask, rows of `width` bytes.
std::vector<uint8_t> Rasterize(const Shape& shape);

// Closed polylines in pixel coordinates (our path or a peer's, flattened).
double Deviation(const std::vector<Polygon>& outline, const std::vector<Polygon>& truth);

} // namespace workpath_bench
