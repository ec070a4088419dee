/*
 * Builds the benchmark's test shapes as closed polygons in pixel coordinates, turns them into
 * 0/255 masks by sampling pixel centres with an even-odd scanline fill, and measures how far an
 * outline strays from a shape's polygons. MakeShape sends each name to one generator; the curved
 * ones go through RadialPolygon, which picks the vertex count from the radius. Rasterize buckets
 * edges by the first row they cross and sweeps the rows with an active list. Deviation puts each
 * side's segments into a SegmentGrid and takes the larger of the two one-way maxima that OneWay
 * samples.
 */
#include "workpath_shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <unordered_map>

namespace workpath_bench {
namespace {

constexpr double kPi = std::numbers::pi;

// A closed curve r(angle) around a centre, with enough vertices that no chord strays more than
// about 1/1000 pixel from the curve.
template <class Radius>
Polygon RadialPolygon(Point centre, double maxRadius, Radius radius, bool clockwise = false) {
    // At least 64 vertices, else twice ceil(pi / sqrt(0.002 / maxRadius)). For maxRadius 1800 the
    // root is about 0.00105, pi over it about 2980.3, so n = 5962; each step is then about 0.00105
    // radians and a chord of a circle of radius 1800 sags about 1800 x 0.00105^2 / 8, roughly
    // 0.00025 pixel.
    const int n = std::max(64, int(std::ceil(kPi / std::sqrt(2 * 0.001 / maxRadius))) * 2);
    Polygon polygon;
    polygon.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // With `clockwise` the same angles are walked in reverse order, starting at 2 pi, which
        // gives the same point as angle 0.
        const double a = 2 * kPi * (clockwise ? n - i : i) / n;
        const double r = radius(a);
        // Points are {y, x}, so sine drives the row and cosine the column.
        polygon.push_back({centre.y + r * std::sin(a), centre.x + r * std::cos(a)});
    }
    return polygon;
}

Shape Disc(int32_t size) {
    Shape shape{"disc", size, size, {}};
    // For size 4000 the radius is 1800 around (2000, 2000), leaving a 200-pixel margin.
    const double r = size * 0.45;
    shape.polygons.push_back(RadialPolygon({size / 2.0, size / 2.0}, r, [r](double) { return r; }));
    return shape;
}

Shape Star(int32_t size) {
    Shape shape{"star", size, size, {}};
    // Ten vertices alternate outer and inner radius every 36 degrees from -pi/2, whose sine puts
    // the first one straight above the centre. For size 4000: outer 1880, inner 752, first vertex
    // (120, 2000).
    const double outer = size * 0.47, inner = outer * 0.4;
    Polygon star;
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double r = i % 2 ? inner : outer;
        star.push_back({size / 2.0 + r * std::sin(a), size / 2.0 + r * std::cos(a)});
    }
    shape.polygons.push_back(star);
    return shape;
}

// Block letters in a unit em box (y down), each a list of polygons (holes included).
std::vector<std::vector<Polygon>> Letters() {
    // n + 1 points on an ellipse from angle `from` to `to`, both ends included, so a reversed
    // range walks backward.
    auto arc = [](double cy, double cx, double ry, double rx, double from, double to, int n) {
        Polygon points;
        for (int i = 0; i <= n; ++i) {
            const double a = from + (to - from) * i / n;
            points.push_back({cy + ry * std::sin(a), cx + rx * std::cos(a)});
        }
        return points;
    };
    std::vector<std::vector<Polygon>> letters;
    // O: a ring.
    {
        Polygon outer = arc(0.5, 0.5, 0.45, 0.42, 0, 2 * kPi, 720);
        // A full turn repeats its first point at the end; polygons close implicitly, so the
        // duplicate is dropped.
        outer.pop_back();
        // The inner ring is its own polygon; under the even-odd fill it becomes a hole with no
        // connecting edge.
        Polygon inner = arc(0.5, 0.5, 0.30, 0.24, 0, 2 * kPi, 720);
        inner.pop_back();
        letters.push_back({outer, inner});
    }
    // C: a band of an arc.
    {
        // The outer arc runs from pi/4 to 7 pi/4 and the inner arc back again; joined they close
        // one band whose gap faces +x, the right.
        Polygon c = arc(0.5, 0.5, 0.45, 0.42, kPi / 4, 7 * kPi / 4, 540);
        Polygon back = arc(0.5, 0.5, 0.28, 0.24, 7 * kPi / 4, kPi / 4, 540);
        c.insert(c.end(), back.begin(), back.end());
        letters.push_back({c});
    }
    // Pairs are {y, x} in em units with y down; here the stem spans x 0.1..0.3 and the foot y
    // 0.78..0.95.
    letters.push_back(
        {{{0.05, 0.1}, {0.05, 0.3}, {0.78, 0.3}, {0.78, 0.85}, {0.95, 0.85}, {0.95, 0.1}}}); // L
    letters.push_back({{{0.05, 0.05},
                        {0.05, 0.95},
                        {0.22, 0.95},
                        {0.22, 0.6},
                        {0.95, 0.6},
                        {0.95, 0.4},
                        {0.22, 0.4},
                        {0.22, 0.05}}}); // T
    letters.push_back({{{0.05, 0.42},
                        {0.05, 0.58},
                        {0.95, 0.95},
                        {0.95, 0.75},
                        {0.72, 0.66},
                        {0.72, 0.34},
                        {0.95, 0.25},
                        {0.95, 0.05}},
                       {{0.28, 0.5}, {0.56, 0.4}, {0.56, 0.6}}}); // A with its hole
    letters.push_back({{{0.05, 0.05},
                        {0.05, 0.25},
                        {0.7, 0.5},
                        {0.05, 0.75},
                        {0.05, 0.95},
                        {0.95, 0.6},
                        {0.95, 0.4}}}); // V
    letters.push_back({{{0.05, 0.1},
                        {0.05, 0.9},
                        {0.2, 0.9},
                        {0.2, 0.3},
                        {0.42, 0.3},
                        {0.42, 0.8},
                        {0.57, 0.8},
                        {0.57, 0.3},
                        {0.8, 0.3},
                        {0.8, 0.9},
                        {0.95, 0.9},
                        {0.95, 0.1}}}); // E
    letters.push_back({{{0.05, 0.08},
                        {0.05, 0.92},
                        {0.2, 0.92},
                        {0.8, 0.35},
                        {0.8, 0.92},
                        {0.95, 0.92},
                        {0.95, 0.08},
                        {0.8, 0.08},
                        {0.2, 0.65},
                        {0.2, 0.08}}}); // Z
    // Eight letters, in the order O, C, L, T, A, V, E, Z; Glyphs picks among them by index.
    return letters;
}

Shape Glyphs(int32_t size) {
    Shape shape{"glyphs", size, size, {}};
    const std::vector<std::vector<Polygon>> letters = Letters();
    // For size 4000, em is about 153.8, the advance 161.5, the line pitch 207.7 and the margin
    // 92.3. The slant shifts x by 0.18 x (1 - y) em, so a letter's top leans right and its
    // baseline stays put.
    const double em = size / 26.0, advance = em * 1.05, line = em * 1.35, slant = 0.18;
    const double margin = em * 0.6;
    // A fixed seed gives the same page of letters on every run.
    std::mt19937 random(7);
    // A row fits while its em box stays above the bottom margin; a column also needs room for the
    // slant's extra 0.18 em.
    for (double top = margin; top + em < size - margin; top += line)
        for (double left = margin; left + em * (1 + slant) < size - margin; left += advance) {
            if (random() % 7 == 0)
                continue; // a space between words
            // Each polygon is taken by value, so the transform below leaves the letter table
            // untouched.
            for (Polygon polygon : letters[random() % letters.size()]) {
                for (Point& p : polygon) {
                    const double y = p.y, x = p.x;
                    p = {top + y * em, left + (x + slant * (1 - y)) * em};
                }
                shape.polygons.push_back(std::move(polygon));
            }
        }
    return shape;
}

Shape Blob(int32_t size) {
    Shape shape{"blob", size, size, {}};
    // A fixed seed makes the rim and holes the same on every run; phases are drawn in call order,
    // so reordering the noisyRadius calls changes the shape.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> phase(0, 2 * kPi);
    // The radius is base x (1 + sum over k = 2..harmonics of roughness / k^1.2 x sin(k a +
    // phase_k)); whole harmonics keep r(0) equal to r(2 pi), so the curve closes without a seam.
    auto noisyRadius = [&](double base, int harmonics, double roughness) {
        std::vector<std::pair<double, double>> terms; // amplitude, phase
        for (int k = 2; k <= harmonics; ++k)
            terms.emplace_back(roughness / std::pow(k, 1.2), phase(random));
        return [base, terms](double a) {
            double r = 1;
            for (size_t i = 0; i < terms.size(); ++i)
                r += terms[i].first * std::sin(double(i + 2) * a + terms[i].second);
            return base * r;
        };
    };
    const double c = size / 2.0;
    // maxRadius 0.5 x size only sets the vertex count; the rim's base radius is 0.36 x size.
    shape.polygons.push_back(RadialPolygon({c, c}, size * 0.5, noisyRadius(size * 0.36, 90, 0.12)));
    const Point holes[] = {{c - size * 0.12, c - size * 0.1},
                           {c + size * 0.1, c + size * 0.14},
                           {c + size * 0.05, c - size * 0.16}};
    for (const Point centre : holes)
        shape.polygons.push_back(
            RadialPolygon(centre, size * 0.07, noisyRadius(size * 0.045, 40, 0.15), true));
    return shape;
}

// Segments in a uniform grid of square cells, for nearest-segment queries.
class SegmentGrid {
public:
    // Every edge, including the closing one from the last vertex to the first, is stored once and
    // its index is listed in each cell of its bounding box. A long diagonal is thus listed in more
    // cells than it crosses, which costs only extra distance checks.
    explicit SegmentGrid(const std::vector<Polygon>& polygons, double cell = 4.0) : cell_(cell) {
        for (const Polygon& polygon : polygons)
            for (size_t i = 0; i < polygon.size(); ++i) {
                const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
                const size_t index = segments_.size();
                segments_.push_back({a, b});
                const int32_t y0 = Cell(std::min(a.y, b.y)), y1 = Cell(std::max(a.y, b.y));
                const int32_t x0 = Cell(std::min(a.x, b.x)), x1 = Cell(std::max(a.x, b.x));
                for (int32_t y = y0; y <= y1; ++y)
                    for (int32_t x = x0; x <= x1; ++x)
                        cells_[Key(y, x)].push_back(index);
            }
    }

    // Distance from p to the nearest segment.
    double Nearest(Point p) const {
        const int32_t cy = Cell(p.y), cx = Cell(p.x);
        double best = INFINITY;
        // Rings are squares of cells at Chebyshev distance `ring` from p's cell; cells already
        // visited at smaller rings are skipped.
        for (int32_t ring = 0; ring < 100000; ++ring) {
            for (int32_t y = cy - ring; y <= cy + ring; ++y)
                for (int32_t x = cx - ring; x <= cx + ring; ++x) {
                    if (std::max(std::abs(y - cy), std::abs(x - cx)) != ring)
                        continue;
                    const auto it = cells_.find(Key(y, x));
                    if (it == cells_.end())
                        continue;
                    for (const size_t s : it->second)
                        best = std::min(best, Distance(p, segments_[s].first, segments_[s].second));
                }
            // Any segment not yet examined lies only in cells at ring + 1 or beyond, at least ring
            // x cell_ from p, so none can beat `best`. With no segment found after 100000 rings
            // the result stays INFINITY.
            if (best <= ring * cell_)
                return best;
        }
        return best;
    }

private:
    int32_t Cell(double v) const { return int32_t(std::floor(v / cell_)); }
    // Row in the high 32 bits, the column's bit pattern in the low 32, so a negative column cannot
    // spill into the row.
    static int64_t Key(int32_t y, int32_t x) { return (int64_t(y) << 32) ^ uint32_t(x); }
    // p is projected onto the segment and the parameter clamped to [0, 1]; a zero-length segment
    // uses a. For a = (0, 0), b = (0, 10), p = (3, 12): t = 1.2, clamped to 1, distance hypot(-3,
    // -2), about 3.61.
    static double Distance(Point p, Point a, Point b) {
        const double ey = b.y - a.y, ex = b.x - a.x;
        const double length2 = ey * ey + ex * ex;
        double t = length2 > 0 ? ((p.y - a.y) * ey + (p.x - a.x) * ex) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return std::hypot(a.y + t * ey - p.y, a.x + t * ex - p.x);
    }

    double cell_;
    std::vector<std::pair<Point, Point>> segments_;
    // Cell key to indices into segments_.
    std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

// The largest distance from a point of `from` (walked every 1/8 pixel) to `to`.
double OneWay(const std::vector<Polygon>& from, const SegmentGrid& to) {
    double worst = 0;
    for (const Polygon& polygon : from)
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            // ceil(length x 8) samples per edge, at least one so a zero-length edge still samples
            // a; b is sampled as the next edge's start. An edge of length 1.3 gets 11 samples
            // about 0.118 apart.
            const int steps = std::max(1, int(std::ceil(std::hypot(b.y - a.y, b.x - a.x) * 8)));
            for (int k = 0; k < steps; ++k) {
                const double t = double(k) / steps;
                worst = std::max(worst, to.Nearest({a.y + t * (b.y - a.y), a.x + t * (b.x - a.x)}));
            }
        }
    return worst;
}

} // namespace

const std::vector<std::string>& ShapeNames() {
    // Built on first call.
    static const std::vector<std::string> names = {"disc", "star", "glyphs", "blob"};
    return names;
}

// `size` is both width and height.
Shape MakeShape(const std::string& name, int32_t size) {
    if (name == "disc")
        return Disc(size);
    if (name == "star")
        return Star(size);
    if (name == "glyphs")
        return Glyphs(size);
    if (name == "blob")
        return Blob(size);
    throw std::invalid_argument("unknown shape " + name);
}

std::vector<uint8_t> Rasterize(const Shape& shape) {
    struct Edge {
        double y0, x0, slope; // x at y = x0 + (y - y0) * slope
        int32_t lastRow;      // rows first..last have their centre within the edge's span
    };
    // Edges by the first row whose centre they span (centre y = row + 0.5 in [ymin, ymax)).
    std::vector<std::vector<Edge>> starting(size_t(shape.height));
    for (const Polygon& polygon : shape.polygons)
        for (size_t i = 0; i < polygon.size(); ++i) {
            Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            // A horizontal edge never crosses a row's centre line, and its slope would divide by
            // zero.
            if (a.y == b.y)
                continue;
            // Oriented downward so that a holds the smaller y.
            if (a.y > b.y)
                std::swap(a, b);
            // Rows whose centre row + 0.5 lies in [a.y, b.y), clamped to the image. For a.y 2.5
            // and b.y 5.5: first = ceil(2.0) = 2, last = ceil(5.0) - 1 = 4, so centres 2.5, 3.5
            // and 4.5; a vertex shared by two edges is counted for only one of them.
            const int32_t first = std::max(0, int32_t(std::ceil(a.y - 0.5)));
            const int32_t last = std::min(shape.height - 1, int32_t(std::ceil(b.y - 0.5)) - 1);
            if (first > last)
                continue;
            starting[size_t(first)].push_back({a.y, a.x, (b.x - a.x) / (b.y - a.y), last});
        }
    std::vector<uint8_t> mask(size_t(shape.width) * size_t(shape.height), 0);
    std::vector<Edge> active;
    std::vector<double> crossings;
    for (int32_t row = 0; row < shape.height; ++row) {
        // Edges that ended above this row are dropped before the edges starting here are added.
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [row](const Edge& e) { return e.lastRow < row; }),
                     active.end());
        active.insert(active.end(), starting[size_t(row)].begin(), starting[size_t(row)].end());
        const double y = row + 0.5;
        crossings.clear();
        for (const Edge& e : active)
            crossings.push_back(e.x0 + (y - e.y0) * e.slope);
        // After sorting, crossing pairs (0, 1), (2, 3) and so on bound the inside runs: the
        // even-odd rule.
        std::sort(crossings.begin(), crossings.end());
        uint8_t* line = mask.data() + size_t(row) * size_t(shape.width);
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // Columns whose centre c + 0.5 lies in [from, to).
            const int32_t from = std::max(0, int32_t(std::ceil(crossings[k] - 0.5)));
            // For crossings 10.2 and 13.7: from = ceil(9.7) = 10, to = ceil(13.2) = 14, so columns
            // 10..13 (centres 10.5..13.5) are filled.
            const int32_t to = std::min(shape.width, int32_t(std::ceil(crossings[k + 1] - 0.5)));
            if (from < to)
                std::fill(line + from, line + to, uint8_t(255));
        }
    }
    return mask;
}

double Deviation(const std::vector<Polygon>& outline, const std::vector<Polygon>& truth) {
    const SegmentGrid truthGrid(truth), outlineGrid(outline);
    // Taking both directions catches a missing stretch of outline as well as a stray one.
    return std::max(OneWay(outline, truthGrid), OneWay(truth, outlineGrid));
}

} // namespace workpath_bench
