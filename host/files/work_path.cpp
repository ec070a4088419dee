/*
 * Turns packed path records into subpaths of knots in pixel coordinates, and draws those subpaths
 * as a single SVG path. ReadWorkPath walks the records in order. A length record opens a subpath
 * and sets how many knot records must follow before the next length record or the end. Knot
 * records scale their fixed-point points by the document's height and width. WorkPathSvg reads
 * only the resulting WorkPath, so it can draw paths that were built in memory as well as parsed
 * ones.
 */
#include "host/files/work_path.h"

#include <cstdio>

namespace hostapp {

namespace {

// Assembles four bytes most significant first, then reinterprets them as signed, so FF FF FF FF
// reads as -1 rather than a large positive value.
int32_t Big32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
}

int16_t Big16(const uint8_t* p) {
    return int16_t(uint16_t(p[0]) << 8 | p[1]);
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out = text;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
    return out == "-0" ? "0" : out;
}

} // namespace

WorkPath ReadWorkPath(std::span<const uint8_t> records, int32_t width, int32_t height) {
    // Each record is 26 bytes: a 2-byte selector and three 8-byte points, even for records that
    // use less of it.
    constexpr size_t kRecord = 26;
    if (records.size() % kRecord != 0)
        throw std::runtime_error("path records: size " + std::to_string(records.size()) +
                                 " is not a multiple of 26");
    WorkPath path;
    int remaining = 0;
    // Fixed-point scale with 24 fraction bits. A raw value of 0x00800000 is 2^23, so it becomes
    // 0.5, which is half the height or width.
    const double scale = 1.0 / double(1 << 24);
    for (size_t at = 0; at < records.size(); at += kRecord) {
        const uint8_t* r = records.data() + at;
        const int16_t selector = Big16(r);
        // Built for every record so that any error names the record's index, counting from 0.
        const std::string where = "path record " + std::to_string(at / kRecord);
        switch (selector) {
        case 0:
        case 3: {
            // A new length record while knots are still owed means the previous subpath came up
            // short.
            if (remaining > 0)
                throw std::runtime_error(where + ": a subpath ends before its knots");
            const int16_t count = Big16(r + 2);
            if (count < 0)
                throw std::runtime_error(where + ": negative knot count");
            // The closed flag comes only from the length record's selector. A count of 0 leaves an
            // empty subpath, which the SVG drawing skips.
            path.subpaths.push_back(PathSubpath{selector == 0, {}});
            remaining = count;
            break;
        }
        case 1:
        case 2:
        case 4:
        case 5: {
            if (remaining <= 0)
                throw std::runtime_error(where + ": a knot outside any subpath");
            // Vertical comes before horizontal in each point. The vertical value scales by height
            // and the horizontal value by width.
            auto point = [&](int offset, double& v, double& h) {
                v = Big32(r + offset) * scale * height;
                h = Big32(r + offset + 4) * scale * width;
            };
            PathKnot knot;
            point(2, knot.beforeV, knot.beforeH);
            point(10, knot.v, knot.h);
            point(18, knot.afterV, knot.afterH);
            path.subpaths.back().knots.push_back(knot);
            --remaining;
            break;
        }
        // These records carry no points and are accepted without changing the path.
        case 6:
        case 7:
        case 8:
            break;
        default:
            throw std::runtime_error(where + ": unknown selector " + std::to_string(selector));
        }
    }
    // Catches a final subpath whose announced knot count was never reached.
    if (remaining > 0)
        throw std::runtime_error("path records: the last subpath lacks knots");
    return path;
}

// Writes x as h and y as v. The width and height set both the SVG size and the viewBox, so one
// unit equals one pixel.
std::string WorkPathSvg(const WorkPath& path, int32_t width, int32_t height) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) + "\">\n";
    svg += "<path fill=\"none\" stroke=\"#1e90ff\" stroke-width=\"1\" "
           "vector-effect=\"non-scaling-stroke\" d=\"";
    bool first = true;
    for (const PathSubpath& subpath : path.subpaths) {
        const auto& knots = subpath.knots;
        // This skip is needed because knots.size() - 1 would wrap around for an empty open
        // subpath.
        if (knots.empty())
            continue;
        if (!first)
            svg += ' ';
        first = false;
        svg += "M" + Number(knots[0].h) + "," + Number(knots[0].v);
        // A closed subpath of 3 knots gives 3 segments, the last one running from knot 2 back to
        // knot 0 through the modulo below. An open subpath of 3 knots gives 2 segments.
        const size_t segments = subpath.closed ? knots.size() : knots.size() - 1;
        for (size_t i = 0; i < segments; ++i) {
            const PathKnot& a = knots[i];
            const PathKnot& b = knots[(i + 1) % knots.size()];
            // When both inner control points sit exactly on their anchors, the segment is drawn as
            // a line. Otherwise it is drawn as a cubic curve through a's after-point and b's
            // before-point.
            const bool straight =
                a.afterV == a.v && a.afterH == a.h && b.beforeV == b.v && b.beforeH == b.h;
            if (straight)
                svg += " L" + Number(b.h) + "," + Number(b.v);
            else
                svg += " C" + Number(a.afterH) + "," + Number(a.afterV) + " " + Number(b.beforeH) +
                       "," + Number(b.beforeV) + " " + Number(b.h) + "," + Number(b.v);
        }
        if (subpath.closed)
            svg += " Z";
    }
    svg += "\"/>\n</svg>\n";
    return svg;
}

} // namespace hostapp
