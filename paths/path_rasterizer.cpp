/*
 * Rasterizes a polygon by exact area coverage. The constructor splits the outline into chains
 * monotone in y, weights them ±255 by orientation and sorts them by top. RasterizeTile walks the
 * tile's scanlines, adds each chain's clipped pieces as per-column differences into a cell row,
 * and turns their running sum into bytes. IsInsidePolygon is a separate crossing test used for the
 * click.
 */
#include "paths/path_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds one piece of a chain within a scanline (ya < yb) to the accumulation row of the tile
// whose columns are [left, left + width).
void AddPiece(double xa, double ya, double xb, double yb, double w, int32_t left, int32_t width,
              double* cells) {
    const double dyTotal = yb - ya;
    // Pieces with no vertical extent add no area.
    if (dyTotal <= 0)
        return;
    const double xmin = std::min(xa, xb), xmax = std::max(xa, xb);
    const double right = double(left) + width;
    if (xmin >= right)
        return;
    // A piece wholly left of the tile adds everything to column 0, since the running sum carries
    // it across the whole row.
    if (xmax <= left) {
        cells[0] += w * dyTotal;
        return;
    }
    // Splits a slice between column c and c + 1 by the midpoint's fraction: f = 0.25 sends 75% to
    // c and 25% to c + 1. cells has width + 1 entries, so c + 1 stays in range.
    const auto add = [&](int64_t column, double dy, double xm) {
        const int64_t c = column - left;
        if (c < 0) {
            cells[0] += w * dy;
        } else if (c < width) {
            const double f = xm - double(column);
            cells[c] += w * dy * (1 - f);
            cells[c + 1] += w * dy * f;
        }
    };
    const int64_t first = int64_t(std::floor(xmin));
    // The whole piece lies in one column, so it is added once at its midpoint.
    if (xmax <= double(first + 1)) {
        add(first, dyTotal, (xa + xb) / 2);
        return;
    }
    // Vertical extent per unit of x: a piece from x 2 to 4 with dy 1 gives 0.5, so each column
    // gets 0.5.
    const double perX = dyTotal / (xmax - xmin);
    // Columns past the tile's right edge are skipped; their area falls right of every pixel in the
    // row.
    const int64_t last = std::min(int64_t(std::ceil(xmax)) - 1, int64_t(left) + width - 1);
    // Everything left of the tile at once.
    int64_t column = first;
    if (column < left) {
        const double cut = std::min(double(left), xmax);
        cells[0] += w * (cut - xmin) * perX;
        column = left;
    }
    for (; column <= last; ++column) {
        const double x0 = std::max(xmin, double(column));
        const double x1 = std::min(xmax, double(column + 1));
        if (x1 > x0)
            add(column, (x1 - x0) * perX, (x0 + x1) / 2);
    }
}

// The absolute value lets either weight sign give positive coverage; −127.6 rounds to 128, and
// anything from 255 up becomes 255.
uint8_t CoverageByte(double sum) {
    const double magnitude = std::floor(std::fabs(sum) + 0.5);
    return magnitude >= 255 ? 255 : uint8_t(magnitude);
}

} // namespace

TPathRasterizer::TPathRasterizer(std::span<const TDPoint> polygon) {
    const std::size_t n = polygon.size();
    if (n == 0)
        return;
    double top = polygon[0].y, bottom = top, left = polygon[0].x, right = left;
    for (std::size_t i = 0; i < n; ++i) {
        const TDPoint a = polygon[(i + n - 1) % n], b = polygon[i];
        // Shoelace sum: twice the signed area, whose sign gives the orientation.
        doubleArea_ += a.y * b.x - b.y * a.x;
        top = std::min(top, b.y);
        bottom = std::max(bottom, b.y);
        left = std::min(left, b.x);
        right = std::max(right, b.x);
    }
    bounds_ = XRect(int32_t(std::floor(top)), int32_t(std::floor(left)), int32_t(std::ceil(bottom)),
                    int32_t(std::ceil(right)));
    // Reversing the polygon flips both this sign and every chain's direction, so each edge keeps
    // the same weight whichever way the outline runs.
    const int32_t s = doubleArea_ <= 0 ? 255 : -255;

    // Maximal runs of edges going the same way vertically.
    TEdgeChain current;
    int direction = 0;
    // Upward chains are reversed so every chain's y increases along its points.
    const auto finish = [&] {
        if (current.points.size() >= 2) {
            if (direction < 0) {
                std::reverse(current.points.begin(), current.points.end());
                current.reversed = true;
                current.weight = s;
            } else {
                current.weight = -s;
            }
            chains_.push_back(std::move(current));
        }
        current = TEdgeChain();
        direction = 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        const TDPoint a = polygon[i], b = polygon[(i + 1) % n];
        // A horizontal edge ends the current chain and adds no point, since it encloses no area.
        const int d = b.y > a.y ? 1 : b.y < a.y ? -1 : 0;
        if (d != direction)
            finish();
        if (d == 0)
            continue;
        if (current.points.empty())
            current.points.push_back(a);
        current.points.push_back(b);
        direction = d;
    }
    finish();
    // Sorting by top lets RasterizeTile admit chains with a single forward cursor; stable sort
    // keeps the outline order among equal tops.
    std::stable_sort(chains_.begin(), chains_.end(),
                     [](const TEdgeChain& a, const TEdgeChain& b) { return a.Top() < b.Top(); });
}

void TPathRasterizer::RasterizeTile(const XRect& tile, ICoverageSink& sink) const {
    if (tile.IsEmpty())
        return;
    const int32_t width = tile.Width();
    // The extra cell takes the right half of a split in the last column and is cleared after each
    // row.
    std::vector<double> cells(std::size_t(width) + 1, 0.0);
    std::vector<uint8_t> row(static_cast<std::size_t>(width));

    struct TActive {
        const TEdgeChain* chain;
        std::size_t segment; // the first segment that may reach below the current scanline
    };
    std::vector<TActive> active;
    auto next = chains_.begin();
    const auto end = chains_.end();

    for (int32_t y = tile.top; y < tile.bottom; ++y) {
        const double y0 = y, y1 = y + 1.0;
        // Chains starting above the scanline's bottom join (clipped at the top by the walk).
        for (; next != end && next->Top() < y1; ++next)
            if (next->Bottom() > y0)
                active.push_back({&*next, 0});
        for (TActive& a : active) {
            const std::vector<TDPoint>& p = a.chain->points;
            const double w = a.chain->weight;
            // Segments ending at or above the scanline top are passed for good, since rows only
            // move down.
            while (a.segment + 1 < p.size() && p[a.segment + 1].y <= y0)
                ++a.segment;
            for (std::size_t k = a.segment; k + 1 < p.size() && p[k].y < y1; ++k) {
                const TDPoint s = p[k], e = p[k + 1];
                if (e.y <= y0)
                    continue;
                const double ya = std::max(s.y, y0), yb = std::min(e.y, y1);
                const double slope = (e.x - s.x) / (e.y - s.y);
                // An unclipped end uses the exact vertex; a clipped one is interpolated along the
                // slope.
                const double xa = ya == s.y ? s.x : s.x + (ya - s.y) * slope;
                const double xb = yb == e.y ? e.x : s.x + (yb - s.y) * slope;
                AddPiece(xa, ya, xb, yb, w, tile.left, width, cells.data());
            }
        }
        // A chain ending by this scanline's bottom cannot reach later rows.
        std::erase_if(active, [y1](const TActive& a) { return a.chain->Bottom() <= y1; });

        double sum = 0;
        // The running sum turns the per-column differences into coverage, and each cell is zeroed
        // for the next row.
        for (int32_t x = 0; x < width; ++x) {
            sum += cells[std::size_t(x)];
            cells[std::size_t(x)] = 0;
            row[std::size_t(x)] = CoverageByte(sum);
        }
        cells[std::size_t(width)] = 0;
        sink.Row(y, tile.left, row);
    }
}

bool IsInsidePolygon(std::span<const TDPoint> polygon, TDPoint p) {
    const std::size_t n = polygon.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const TDPoint a = polygon[(i + n - 1) % n], b = polygon[i];
        // c's sign tells which side of edge a→b the point is on; the half-open y test counts a
        // vertex shared by two edges only once.
        const double c = (p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x);
        if ((a.y <= p.y && p.y < b.y && c <= 0) || (b.y <= p.y && p.y < a.y && c >= 0))
            inside = !inside;
    }
    return inside;
}
