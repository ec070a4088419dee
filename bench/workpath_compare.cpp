// Side-by-side figures for the work-path trace (bench/workpath_vs_potrace.sh drives it).
//
//   workpath_compare ours FOLDER
//       For every test shape (bench/workpath_shapes.h) at 4000 x 4000, and the disc and the
//       glyphs at 8000 x 8000 as well: writes FOLDER/<shape>_<size>.pbm (the binary mask for
//       the peer) and prints one tab-separated line: shape, size, megapixels, our trace time in
//       milliseconds (median of 5), milliseconds per megapixel, subpaths, points, and the
//       largest deviation in pixels between our path and the true outline. Choke 50 and
//       tolerance 30 %, the dialog's defaults.
//
//   workpath_compare peer SHAPE SIZE SVG
//       Reads the peer's SVG drawing of the same mask and prints its node count (one per
//       curve or line segment) and its largest deviation from the true outline, with its
//       curves flattened to pieces of at most 1/4 pixel.

#include "paths/work_path_trace.h"
#include "workpath_shapes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

using namespace workpath_bench;

namespace {

// Writes a binary (P4) PBM: a text header, then each row packed eight pixels to a byte, most
// significant bit first, with a bit set for every nonzero mask byte.
void WritePbm(const std::string& file, const Shape& shape, const std::vector<uint8_t>& mask) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "P4\n" << shape.width << ' ' << shape.height << '\n';
    // One byte per eight columns, rounded up: a width of 4000 gives 500 bytes, and a width of 10
    // gives 2 bytes whose last 6 bits stay zero as padding.
    std::vector<char> row(size_t(shape.width + 7) / 8);
    for (int32_t r = 0; r < shape.height; ++r) {
        // The row is rebuilt from zero each time because the loop below only sets bits, never
        // clears them.
        std::fill(row.begin(), row.end(), 0);
        // Column c lands in byte c / 8 under bit 0x80 >> (c % 8); for c = 10 that is byte 1, bit
        // 0x20.
        for (int32_t c = 0; c < shape.width; ++c)
            if (mask[size_t(r) * size_t(shape.width) + size_t(c)])
                row[size_t(c) / 8] = char(row[size_t(c) / 8] | (0x80 >> (c % 8)));
        out.write(row.data(), std::streamsize(row.size()));
    }
    // The stream is checked once, after every row: a failed open or any failed write leaves it
    // failed, and that surfaces here as an exception.
    if (!out)
        throw std::runtime_error("cannot write " + file);
}

// Each subpath is a run of `count` points starting at `first` in the trace's shared point array.
// Dividing by kTraceScale turns the trace's scaled integer coordinates into pixels.
std::vector<Polygon> OurOutline(const TTraceResult& trace) {
    std::vector<Polygon> outline;
    for (const TTraceSubpath& subpath : trace.subpaths) {
        Polygon& polygon = outline.emplace_back();
        for (size_t i = 0; i < subpath.count; ++i) {
            const VPoint p = trace.points[subpath.first + i];
            polygon.push_back({p.v / double(kTraceScale), p.h / double(kTraceScale)});
        }
    }
    return outline;
}

// The jobs are every shape at 4000, then the disc and the glyphs again at 8000. Each job is
// rasterized, written as PBM and traced five times; the timing line reports the median.
int Ours(const std::string& folder) {
    struct Job {
        std::string shape;
        int32_t size;
    };
    std::vector<Job> jobs;
    for (const std::string& name : ShapeNames())
        jobs.push_back({name, 4000});
    jobs.push_back({"disc", 8000});
    jobs.push_back({"glyphs", 8000});

    const TTraceSettings settings{TraceThreshold(50), TraceSquaredTolerance(30)};
    for (const Job& job : jobs) {
        const Shape shape = MakeShape(job.shape, job.size);
        const std::vector<uint8_t> mask = Rasterize(shape);
        WritePbm(folder + "/" + job.shape + "_" + std::to_string(job.size) + ".pbm", shape, mask);
        // The trace bounds cover the whole mask, so nothing is clipped.
        const VRect bounds{0, 0, shape.height, shape.width};
        std::vector<double> times;
        TTraceResult trace;
        for (int run = 0; run < 5; ++run) {
            const auto start = std::chrono::steady_clock::now();
            trace = TraceMask(mask.data(), shape.width, bounds, settings);
            times.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        // After sorting the five times, index 2 is the median, which damps a single slow or fast
        // run.
        std::sort(times.begin(), times.end());
        // For example, 4000 x 4000 is 16.0 megapixels and 8000 x 8000 is 64.0.
        const double megapixels = double(shape.width) * shape.height / 1e6;
        // The deviation uses the trace from the last run; every run traces the same mask with the
        // same settings.
        const double deviation = Deviation(OurOutline(trace), shape.polygons);
        std::printf("%s\t%d\t%.1f\t%.1f\t%.2f\t%zu\t%zu\t%.3f\n", job.shape.c_str(), job.size,
                    megapixels, times[2], times[2] / megapixels, trace.subpaths.size(),
                    trace.points.size(), deviation);
        // Flushing after each line lets a reading script see each shape's result as soon as it is
        // done.
        std::fflush(stdout);
    }
    return 0;
}

// A small reader for the peer's SVG: the group transform "translate(tx,ty) scale(sx,sy)" and
// the path data (M, L, C, Z, absolute or relative, with implicit repeats).
struct PeerPath {
    std::vector<Polygon> outline;
    size_t nodes = 0;
};

// Reads the whole file, takes the first translate/scale pair (identity where it is absent or only
// partly parsed), then parses every d attribute in turn into polygons.
PeerPath ReadPeerSvg(const std::string& file) {
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double tx = 0, ty = 0, sx = 1, sy = 1;
    if (const size_t t = text.find("translate("); t != std::string::npos)
        std::sscanf(text.c_str() + t, "translate(%lf,%lf) scale(%lf,%lf)", &tx, &ty, &sx, &sy);

    PeerPath path;
    // Scales, then translates, and stores the result as (y, x). With translate(0,4000)
    // scale(0.1,-0.1), the SVG point (100, 200) maps to y = 4000 - 20 = 3980 and x = 10.
    auto map = [&](double x, double y) { return Point{ty + sy * y, tx + sx * x}; };
    // Each search restarts from `at`, which the end of the loop moves past the current path data,
    // so each attribute is read once.
    for (size_t at = text.find(" d=\""); at != std::string::npos; at = text.find(" d=\"", at)) {
        at += 4;
        const std::string data = text.substr(at, text.find('"', at) - at);
        size_t i = 0;
        auto skip = [&] {
            while (i < data.size() && (data[i] == ' ' || data[i] == ',' || data[i] == '\n'))
                ++i;
        };
        auto number = [&] {
            skip();
            size_t used = 0;
            // At most 32 characters are handed to stod, and `used` advances past exactly the
            // digits consumed. Text that is not a number throws, which main reports as a failure.
            const double value = std::stod(data.substr(i, 32), &used);
            i += used;
            return value;
        };
        auto startsNumber = [&] {
            skip();
            return i < data.size() && (std::isdigit(uint8_t(data[i])) || data[i] == '-' ||
                                       data[i] == '+' || data[i] == '.');
        };
        char command = 0;
        double x = 0, y = 0, startX = 0, startY = 0;
        Polygon* polygon = nullptr;
        while (true) {
            skip();
            if (i >= data.size())
                break;
            // A letter sets the command. Otherwise the previous command repeats with the next set
            // of numbers, as SVG's implicit repeats require.
            if (std::isalpha(uint8_t(data[i])))
                command = data[i++];
            const bool relative = std::islower(uint8_t(command));
            switch (std::tolower(uint8_t(command))) {
            case 'm':
                // A relative coordinate adds to the current point; an absolute one replaces it.
                x = (relative ? x : 0) + number();
                y = (relative ? y : 0) + number();
                startX = x, startY = y;
                polygon = &path.outline.emplace_back();
                polygon->push_back(map(x, y));
                command = relative ? 'l' : 'L'; // further pairs are lines
                break;
            case 'l':
                x = (relative ? x : 0) + number();
                y = (relative ? y : 0) + number();
                polygon->push_back(map(x, y));
                // Only lines and curves count as nodes; a moveto starts a polygon without adding
                // one.
                ++path.nodes;
                break;
            case 'c': {
                // Slot 0 is the current point. For a relative curve, all three following points
                // are offsets from that same start, because x and y change only after the curve.
                double px[4] = {x}, py[4] = {y};
                for (int k = 1; k < 4; ++k) {
                    px[k] = (relative ? x : 0) + number();
                    py[k] = (relative ? y : 0) + number();
                }
                Point p[4];
                for (int k = 0; k < 4; ++k)
                    p[k] = map(px[k], py[k]);
                // The control polygon is at least as long as the curve. So ceil(length * 4)
                // pieces, but never fewer than 4, keeps each piece within about 1/4 pixel; a
                // length of 10.3 gives 42 pieces. The start point is not pushed again, because it
                // is already the polygon's last point.
                double length = 0;
                for (int k = 0; k < 3; ++k)
                    length += std::hypot(p[k + 1].y - p[k].y, p[k + 1].x - p[k].x);
                const int pieces = std::max(4, int(std::ceil(length * 4)));
                for (int s = 1; s <= pieces; ++s) {
                    const double t = double(s) / pieces, u = 1 - t;
                    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                    polygon->push_back({a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y,
                                        a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x});
                }
                x = px[3], y = py[3];
                ++path.nodes;
                break;
            }
            // Closing returns to the subpath's start. When no number follows, the command is
            // cleared, so the next token must be a letter or the check below throws.
            case 'z':
                x = startX, y = startY;
                if (!startsNumber())
                    command = 0;
                break;
            default:
                throw std::runtime_error("unexpected path command in " + file);
            }
            if (command == 0 && i < data.size() && !std::isalpha(uint8_t(data[i])))
                throw std::runtime_error("stray number in " + file);
        }
        at += data.size();
    }
    // Closing repeats the start point: drop it where it is repeated.
    for (Polygon& polygon : path.outline)
        if (polygon.size() > 1 && std::hypot(polygon.front().y - polygon.back().y,
                                             polygon.front().x - polygon.back().x) < 1e-9)
            polygon.pop_back();
    return path;
}

// Rebuilds the same shape only for its true outline, then prints the peer's node count and
// deviation, tab-separated.
int Peer(const std::string& shapeName, int32_t size, const std::string& svg) {
    const Shape shape = MakeShape(shapeName, size);
    const PeerPath path = ReadPeerSvg(svg);
    std::printf("%zu\t%.3f\n", path.nodes, Deviation(path.outline, shape.polygons));
    return 0;
}

} // namespace

// Wrong arguments print the usage text and return 2. Any std::exception, such as a bad SIZE in
// stoi, a failed write or a malformed SVG, is reported and returns 1.
int main(int argc, char** argv) {
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "ours" && argc == 3)
            return Ours(argv[2]);
        if (mode == "peer" && argc == 5)
            return Peer(argv[2], std::stoi(argv[3]), argv[4]);
        std::fprintf(stderr, "usage: workpath_compare ours FOLDER\n"
                             "       workpath_compare peer SHAPE SIZE SVG\n");
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "workpath_compare: %s\n", error.what());
        return 1;
    }
}
