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

// Every pixel of `tile` in the colour of the sample nearest to its centre.
template <class Samples>
TPixelBuffer NearestColourTile(const Samples& samples, const XRect& tile, int32_t channels) {
    // Doubled coordinates keep the centre of an even-sized tile whole.
    const int64_t cv = int64_t(tile.top) + tile.bottom - 1;
    const int64_t ch = int64_t(tile.left) + tile.right - 1;
    const TAreaColour* best = nullptr;
    int64_t bestDistance = std::numeric_limits<int64_t>::max();
    for (const auto& [at, colour] : samples) {
        const int64_t dv = 2 * int64_t(at.v) - cv;
        const int64_t dh = 2 * int64_t(at.h) - ch;
        const int64_t d = dv * dv + dh * dh;
        if (d < bestDistance) {
            bestDistance = d;
            best = &colour;
        }
    }
    TPixelBuffer buffer(tile, channels);
    TPixelValue value(std::span<const uint8_t>(best->data(), size_t(channels)));
    buffer.Cursor().Fill(tile.Size(), value);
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
    // 1. Seeds: the samples in the inner cells; with none, the nearest sample anywhere.
    auto rowStart = [&](int32_t y) { return samples.lower_bound(VPoint{gTop + y, gLeft + 1}); };
    auto inRow = [&](TEdgeSamples::const_iterator it, int32_t y) {
        return it != samples.end() && it->first.v == gTop + y && it->first.h < gLeft + W - 1;
    };
    bool seeded = false;
    for (int32_t y = 1; y < H - 1 && !seeded; ++y)
        seeded = inRow(rowStart(y), y);
    if (!seeded)
        return flat.empty() ? NearestColourTile(samples, tile, channels)
                            : NearestColourTile(flat, tile, channels);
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
