#include "keepdrop/local_colours.h"

#include "keepdrop/integer_sqrt.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

struct Cell {
    int32_t ov = 0; // offset to the nearest sample, rows
    int32_t oh = 0; // and columns
    int32_t dist = kNone;
    TAreaColour colour{};
};

// Cell c takes neighbour n's sample when it is strictly nearer; (dv, dh) leads from c to n.
inline void Offer(Cell& c, const Cell& n, int32_t dv, int32_t dh) {
    if (n.dist == kNone)
        return;
    const int32_t ov = n.ov + dv;
    const int32_t oh = n.oh + dh;
    const int64_t length = int64_t(ov) * ov + int64_t(oh) * oh;
    if (length < c.dist) {
        c.ov = ov;
        c.oh = oh;
        c.dist = int32_t(length);
        c.colour = n.colour;
    }
}

// The largest r ≤ 64 with 4r² ≤ dist.
inline int32_t HalfWidth(int32_t dist) {
    constexpr int32_t kLimit = 4 * kLocalColourMargin * kLocalColourMargin;
    if (dist >= kLimit)
        return kLocalColourMargin;
    return int32_t(IntegerSqrt(uint32_t(dist) / 4));
}

// One line of the smoothing. Positions 1 .. end are walked; positions past `lastInner` read
// `lastInner`. colour(i) gives the line's colour bytes at i, dist(i) the squared distance
// there; put(i, means) receives the smoothed colour for every i ≥ from.
template <class Colour, class Dist, class Put>
void SmoothLine(int32_t channels, int32_t from, int32_t end, int32_t lastInner, Colour colour,
                Dist dist, Put put) {
    int32_t sums[4] = {0, 0, 0, 0};
    auto add = [&](int32_t i, int32_t sign) {
        const uint8_t* c = colour(std::min(i, lastInner));
        for (int32_t k = 0; k < channels; ++k)
            sums[k] += sign * c[k];
    };
    int32_t r = 0;
    int32_t lo = 1;
    int32_t hi = 1;
    add(1, 1);
    uint8_t means[4] = {0, 0, 0, 0};
    for (int32_t i = 1; i <= end; ++i) {
        if (i > 1) {
            const int32_t target = HalfWidth(dist(std::min(i, lastInner)));
            r += target > r ? 1 : target < r ? -1 : 0;
            while (hi < i + r)
                add(++hi, 1);
            while (lo < i - r)
                add(lo++, -1);
        }
        if (i >= from) {
            for (int32_t k = 0; k < channels; ++k)
                means[k] = uint8_t((sums[k] + r) / (2 * r + 1));
            put(i, means);
        }
    }
}

// a / b rounded down, for b > 0.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return q - (a % b != 0 && a < 0 ? 1 : 0);
}

// A sample that may be the nearest of some pixel of a tile, relative to the tile's top-left.
struct Candidate {
    int64_t v;
    int64_t h;
    TAreaColour colour;
};

// Whether `a` comes first among equally near samples: row first, then column.
inline bool RowMajor(const Candidate& a, const Candidate& b) {
    return a.v != b.v ? a.v < b.v : a.h < b.h;
}

// Fills `buffer` (the tile, `height` x `width` pixels) with every pixel's nearest candidate,
// solved along lines of candidates: rows of the tile's candidates, or with `transposed` their
// columns. `candidates` must be sorted by line, then along the line. In what follows u is the
// coordinate across the lines and w the one along them; x walks the tile across the lines
// (its columns when not transposed) and q along them.
void SolveByLines(const std::vector<Candidate>& candidates, bool transposed, TPixelBuffer& buffer,
                  int64_t height, int64_t width) {
    auto across = [&](const Candidate& c) { return transposed ? c.h : c.v; };
    auto along = [&](const Candidate& c) { return transposed ? c.v : c.h; };
    const int64_t xs = transposed ? height : width;
    const int64_t qs = transposed ? width : height;
    const size_t pixelBytes = size_t(buffer.Cursor().bytesPerPixel);
    const size_t xStep = transposed ? size_t(buffer.RowBytes()) : pixelBytes;
    const size_t qStep = transposed ? pixelBytes : size_t(buffer.RowBytes());

    // The lines: each its candidates from `at` up to `end`, where `at` moves on to the one
    // nearest to x along the line (of two equally near the first, which is also the first in
    // row-major order).
    struct Line {
        int64_t u;
        size_t at;
        size_t end;
    };
    std::vector<Line> lines;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (lines.empty() || lines.back().u != across(candidates[i]))
            lines.push_back({across(candidates[i]), i, i});
        lines.back().end = i + 1;
    }

    // Per x, the lower envelope over q of the lines' parabolas (q - u)² + (x - w)²: `stack`
    // holds the lines that win somewhere, each from `from` on up to the next one's `from`.
    struct Piece {
        size_t line;
        int64_t lifted; // u² + (x - w)²
        int64_t from;
    };
    std::vector<Piece> stack(lines.size());
    for (int64_t x = 0; x < xs; ++x) {
        size_t n = 0;
        for (size_t l = 0; l < lines.size(); ++l) {
            Line& line = lines[l];
            auto away = [&](size_t i) {
                const int64_t d = along(candidates[i]) - x;
                return d < 0 ? -d : d;
            };
            while (line.at + 1 < line.end && away(line.at + 1) < away(line.at))
                ++line.at;
            const int64_t dw = along(candidates[line.at]) - x;
            const int64_t lifted = line.u * line.u + dw * dw;
            // Against an earlier line a, this line is nearer exactly where
            // q · 2(u - a.u) > lifted - a.lifted, and as near where the two are equal; there
            // the sample first in row-major order wins. Either way this line wins on a half
            // line of q, which is what keeps the envelope a stack.
            int64_t from = 0;
            while (n > 0) {
                const Piece& top = stack[n - 1];
                const int64_t gain = lifted - top.lifted;
                const int64_t span = 2 * (line.u - lines[top.line].u);
                const bool winsTies = RowMajor(candidates[line.at], candidates[lines[top.line].at]);
                auto winsAt = [&](int64_t q) {
                    return q * span > gain || (winsTies && q * span == gain);
                };
                if (winsAt(top.from)) {
                    --n; // this line wins all of top's part
                    continue;
                }
                if (!winsAt(qs - 1))
                    from = qs;
                else
                    from = winsTies ? -FloorDiv(-gain, span) : FloorDiv(gain, span) + 1;
                break;
            }
            if (from < qs)
                stack[n++] = {l, lifted, from};
        }
        for (size_t k = 0; k < n; ++k) {
            const int64_t to = k + 1 < n ? stack[k + 1].from : qs;
            const uint8_t* colour = candidates[lines[stack[k].line].at].colour.data();
            uint8_t* out = buffer.Data() + size_t(x) * xStep + size_t(stack[k].from) * qStep;
            for (int64_t q = stack[k].from; q < to; ++q, out += qStep)
                std::memcpy(out, colour, pixelBytes);
        }
    }
}

// Every pixel of `tile` in the colour of its own nearest sample; of equally near samples, the
// first in row-major order.
template <class Samples>
TPixelBuffer NearestSampleTile(const Samples& samples, const XRect& tile, int32_t channels) {
    const int64_t th = tile.Height();
    const int64_t tw = tile.Width();

    // s0, a sample nearest to the tile's centre; doubled coordinates keep the centre whole.
    const int64_t cv = int64_t(tile.top) + tile.bottom - 1;
    const int64_t ch = int64_t(tile.left) + tile.right - 1;
    VPoint nearest{};
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
    for (const auto& [at, colour] : samples) {
        const int64_t dv = 2 * int64_t(at.v) - cv;
        const int64_t dh = 2 * int64_t(at.h) - ch;
        const int64_t d = dv * dv + dh * dh;
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = at;
        }
    }
    // A sample s can be the nearest of a pixel only if that pixel is at least as near to s as to
    // s0. Such pixels make a half-plane, which holds a pixel of the tile exactly when it holds
    // one of the tile's corner pixels: the one that goes farthest along s - s0.
    const int64_t v0 = int64_t(nearest.v) - tile.top;
    const int64_t h0 = int64_t(nearest.h) - tile.left;
    std::vector<Candidate> candidates;
    int64_t minH = std::numeric_limits<int64_t>::max();
    int64_t maxH = std::numeric_limits<int64_t>::min();
    for (const auto& [at, colour] : samples) {
        const int64_t v = int64_t(at.v) - tile.top;
        const int64_t h = int64_t(at.h) - tile.left;
        const int64_t dv = v - v0;
        const int64_t dh = h - h0;
        // |c - s|² - |c - s0|² at that corner c.
        const int64_t lead = v * v + h * h - v0 * v0 - h0 * h0 -
                             2 * ((dv > 0 ? th - 1 : 0) * dv + (dh > 0 ? tw - 1 : 0) * dh);
        if (lead <= 0) {
            candidates.push_back({v, h, colour});
            minH = std::min(minH, h);
            maxH = std::max(maxH, h);
        }
    }
    if (!std::is_sorted(candidates.begin(), candidates.end(), RowMajor))
        std::sort(candidates.begin(), candidates.end(), RowMajor);

    // Work along whichever lines are fewer per pixel of the tile: rows of candidates cost
    // their number times the tile's width, columns their number times its height.
    size_t rowCount = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
        rowCount += i == 0 || candidates[i].v != candidates[i - 1].v ? 1 : 0;
    std::vector<bool> columnSeen(size_t(maxH - minH + 1));
    size_t columnCount = 0;
    for (const Candidate& c : candidates)
        if (!columnSeen[size_t(c.h - minH)]) {
            columnSeen[size_t(c.h - minH)] = true;
            ++columnCount;
        }
    const bool transposed = int64_t(columnCount) * th < int64_t(rowCount) * tw;
    if (transposed)
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.h != b.h ? a.h < b.h : a.v < b.v;
        });
    TPixelBuffer buffer(tile, channels);
    SolveByLines(candidates, transposed, buffer, th, tw);
    return buffer;
}

} // namespace

TPixelBuffer ComputeLocalColours(const TEdgeSamples& samples, const XRect& tile, int32_t channels,
                                 std::span<const TSamplePoint> flat) {
    if (tile.IsEmpty() || samples.empty())
        throw std::invalid_argument("local colours need a tile and samples");
    if (channels < 1 || channels > 4)
        throw std::invalid_argument("local colours have 1 to 4 channels");

    constexpr int32_t m = kLocalColourMargin;
    const int32_t tw = tile.Width();
    const int32_t th = tile.Height();
    const int32_t W = tw + 2 * m;
    const int32_t H = th + 2 * m;
    const int32_t gTop = tile.top - m;
    const int32_t gLeft = tile.left - m;
    // 1. Seeds: the samples in the inner cells; with none, every pixel's nearest sample.
    auto rowStart = [&](int32_t y) { return samples.lower_bound(VPoint{gTop + y, gLeft + 1}); };
    auto inRow = [&](TEdgeSamples::const_iterator it, int32_t y) {
        return it != samples.end() && it->first.v == gTop + y && it->first.h < gLeft + W - 1;
    };
    bool seeded = false;
    for (int32_t y = 1; y < H - 1 && !seeded; ++y)
        seeded = inRow(rowStart(y), y);
    if (!seeded)
        return flat.empty() ? NearestSampleTile(samples, tile, channels)
                            : NearestSampleTile(flat, tile, channels);
    std::vector<Cell> cells(size_t(W) * size_t(H));
    auto at = [&](int32_t y, int32_t x) -> Cell& {
        return cells[size_t(y) * size_t(W) + size_t(x)];
    };
    for (int32_t y = 1; y < H - 1; ++y)
        for (auto it = rowStart(y); inRow(it, y); ++it) {
            Cell& c = at(y, it->first.h - gLeft);
            c.dist = 0;
            c.colour = it->second;
        }

    // 2. Propagation.
    for (int32_t y = 1; y < H - 1; ++y) {
        for (int32_t x = 1; x < W - 1; ++x) {
            Offer(at(y, x), at(y, x - 1), 0, -1);
            Offer(at(y, x), at(y - 1, x), -1, 0);
        }
        for (int32_t x = W - 2; x >= 1; --x)
            Offer(at(y, x), at(y, x + 1), 0, 1);
    }
    for (int32_t y = H - 2; y >= 1; --y) {
        for (int32_t x = 1; x < W - 1; ++x) {
            Offer(at(y, x), at(y, x - 1), 0, -1);
            Offer(at(y, x), at(y + 1, x), 1, 0);
        }
        for (int32_t x = W - 2; x >= 1; --x)
            Offer(at(y, x), at(y, x + 1), 0, 1);
    }

    // 3. Smoothing: rows (over the tile's columns of every inner row), then columns.
    const size_t rowBytes = size_t(tw) * size_t(channels);
    std::vector<uint8_t> rows(size_t(H) * rowBytes);
    for (int32_t y = 1; y < H - 1; ++y) {
        uint8_t* out = rows.data() + size_t(y) * rowBytes;
        SmoothLine(
            channels, m, m + tw - 1, W - 2, [&](int32_t i) { return at(y, i).colour.data(); },
            [&](int32_t i) { return at(y, i).dist; },
            [&](int32_t i, const uint8_t* means) {
                std::memcpy(out + size_t(i - m) * size_t(channels), means, size_t(channels));
            });
    }
    TPixelBuffer result(tile, channels);
    for (int32_t j = 0; j < tw; ++j) {
        SmoothLine(
            channels, m, m + th - 1, H - 2,
            [&](int32_t i) {
                return rows.data() + size_t(i) * rowBytes + size_t(j) * size_t(channels);
            },
            [&](int32_t i) { return at(i, m + j).dist; },
            [&](int32_t i, const uint8_t* means) {
                std::memcpy(result.Cursor().At(i - m, j).pixel, means, size_t(channels));
            });
    }
    return result;
}
