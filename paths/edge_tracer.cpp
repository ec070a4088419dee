/*
 * Follows an edge between two points for the magic pen. Init copies the pixels around the corridor
 * and seeds a bucket queue; Run settles pixels in cost order, with costs from oriented edge
 * measures, until the target is settled, then walks the recorded step codes back to the seed and
 * turns each pixel into a sub-pixel vertex. Insert, Unlink and Take keep the bucket lists and the
 * state map in step: a waiting pixel's state is its bucket, and a settled one's is the code of its
 * final step. The cost limits are file-level statics set by SetCostLimits and shared by every
 * tracer.
 */
#include "paths/edge_tracer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Measures compare a pixel with its neighbours, and each neighbour's raw measure reads one pixel
// further up or left, so two border pixels are needed.
constexpr int32_t kBorder = 2; // pixels copied beyond the region for the measures
constexpr int32_t kMinStraight = 12, kMinDiagonal = 17;
// These defaults equal SetCostLimits with zero attraction: 0 + 13 and 0 + 18.
int32_t maxStraight = 13, maxDiagonal = 18;

// dx, dy of a step code.
constexpr int StepX(uint8_t code) {
    // code − 251 = dx + 3·dy; adding 4 keeps the value non-negative before the %. For example, 249
    // gives −2 + 4 = 2, and 2 % 3 − 1 = 1.
    return (int(code) - 251 + 4) % 3 - 1;
}
constexpr int StepY(uint8_t code) {
    // Removing dx leaves exactly 3·dy; for 249, (−2 − 1) / 3 = −1.
    return (int(code) - 251 - StepX(code)) / 3;
}
static_assert(StepX(247) == -1 && StepY(247) == -1 && StepX(255) == 1 && StepY(255) == 1);
static_assert(StepX(250) == -1 && StepY(250) == 0 && StepX(249) == 1 && StepY(249) == -1);

// The order in which neighbours are relaxed; it also decides ties, since equal costs queue newest
// first.
constexpr uint8_t kRelaxOrder[] = {248, 254, 250, 252, 247, 255, 249, 253};

} // namespace

void TEdgeTracer::SetCostLimits(int attraction, int channels) {
    const double a = attraction / 255.0;
    const double w = channels * 65025.0 * a * a * a * a;
    // For example, a = 51 gives a/255 = 0.2 and w = 65025 · 0.0016 = 104.04 for one channel, so
    // maxStraight is 117 and maxDiagonal is trunc(147.1 + 18) = 165.
    maxStraight = int32_t(w + 13);
    maxDiagonal = int32_t(std::sqrt(2.0) * w + 18);
}

int32_t TEdgeTracer::MaxStraightCost() {
    return maxStraight;
}
int32_t TEdgeTracer::MaxDiagonalCost() {
    return maxDiagonal;
}

void TEdgeTracer::Init(const IOfflineImage& image, VPoint seed, VPoint end, double radius) {
    // A radius of 2.5 grows the box by ceil(3.5) = 4 pixels.
    const int32_t grow = int32_t(std::ceil(radius + 1));
    region_ = XRect(std::min(seed.v, end.v) - grow, std::min(seed.h, end.h) - grow,
                    std::max(seed.v, end.v) + 1 + grow, std::max(seed.h, end.h) + 1 + grow);
    origin_ = {region_.top, region_.left};
    width_ = region_.Width();
    height_ = region_.Height();
    channels_ = image.BytesPerPixel();
    const XRect copy(region_.top - kBorder, region_.left - kBorder, region_.bottom + kBorder,
                     region_.right + kBorder);
    // Zero fill, then Read with replicated padding, so pixels beyond the image repeat its edge.
    pixels_.assign(std::size_t(copy.PixelCount()) * std::size_t(channels_), 0);
    image.Read(copy, TPixelCursor{pixels_.data(), channels_, copy.Width() * channels_},
               pad::Replicate);

    // Every region pixel starts unreached; a node is created only when its pixel is first reached.
    state_.assign(std::size_t(width_) * std::size_t(height_), kUnreached);
    nodeAt_.assign(state_.size(), -1);
    nodes_.clear();
    buckets_.assign(kBuckets, -1);
    lastBucket_ = 0;
    lastCost_ = 0;
    taken_.clear();

    seedY_ = seed.v - origin_.v;
    seedX_ = seed.h - origin_.h;
    vy_ = seed.v - end.v;
    vx_ = seed.h - end.h;
    // The squared and scaled limits are rounded up so the corridor tests stay in integers.
    radius2_ = int64_t(std::ceil(radius * radius));
    length2_ = int64_t(vy_) * vy_ + int64_t(vx_) * vx_;
    radiusLength_ = int64_t(std::ceil(radius * std::sqrt(double(length2_))));

    // The seed costs 0 and carries the seed code, which stops the walk back in Run.
    TNode node{seedY_, seedX_, 0, 0, 0, kSeedCode, -1};
    Measures(node);
    nodes_.push_back(node);
    nodeAt_[std::size_t(seedY_) * std::size_t(width_) + std::size_t(seedX_)] = 0;
    Insert(0);
}

bool TEdgeTracer::Inside(VPoint q) const {
    return InsideRelative(q.v - origin_.v, q.h - origin_.h);
}

bool TEdgeTracer::InsideRelative(int32_t y, int32_t x) const {
    // d is the pixel minus S. The pixel is inside if it lies in the disc of radius R around S, in
    // the disc around E (via d + S − E), or in the band between them.
    const int64_t dy = y - seedY_, dx = x - seedX_;
    if (dy * dy + dx * dx < radius2_)
        return true;
    const int64_t ey = dy + vy_, ex = dx + vx_;
    if (ey * ey + ex * ex < radius2_)
        return true;
    const int64_t projection = -(dy * vy_ + dx * vx_); // d·(E − S)
    // As unsigned, a negative projection becomes huge, so one compare rejects pixels before S and
    // past E; when S equals E, length2_ is 0 and only the discs count.
    if (uint64_t(projection) >= uint64_t(length2_))
        return false;
    // |d × (S − E)| < R·|S − E| means the distance from the line through S and E is below R.
    return std::llabs(dy * vx_ - dx * vy_) < radiusLength_;
}

const uint8_t* TEdgeTracer::PixelAt(int32_t y, int32_t x) const {
    // The copy is the region grown by kBorder on each side, so relative pixel (−2, −2) is its
    // first pixel.
    const int32_t stride = (width_ + 2 * kBorder) * channels_;
    return pixels_.data() + std::ptrdiff_t(y + kBorder) * stride +
           std::ptrdiff_t(x + kBorder) * channels_;
}

int32_t TEdgeTracer::RawHVAt(int32_t y, int32_t x) const {
    const uint8_t *X = PixelAt(y, x), *L = PixelAt(y, x - 1), *U = PixelAt(y - 1, x),
                  *UL = PixelAt(y - 1, x - 1);
    int32_t sum = 0;
    for (int32_t c = 0; c < channels_; ++c)
        sum += (int32_t(U[c]) - L[c]) * (int32_t(X[c]) - UL[c]);
    return sum;
}

int32_t TEdgeTracer::RawDGAt(int32_t y, int32_t x) const {
    const uint8_t *X = PixelAt(y, x), *L = PixelAt(y, x - 1), *U = PixelAt(y - 1, x),
                  *UL = PixelAt(y - 1, x - 1);
    int32_t sum = 0;
    for (int32_t c = 0; c < channels_; ++c)
        sum += std::abs(int32_t(L[c]) - U[c]) - std::abs(int32_t(X[c]) - UL[c]);
    return sum;
}

void TEdgeTracer::Measures(TNode& node) const {
    const int32_t y = node.y, x = node.x;
    int32_t hv = RawHVAt(y, x);
    // Non-maximum suppression: a negative hv survives only as a minimum against the pixels above
    // and below, and a positive one only as a maximum against left and right. Being strict on one
    // side keeps at most one pixel of a flat run.
    if (hv < 0) {
        if (!(hv <= RawHVAt(y - 1, x) && hv < RawHVAt(y + 1, x)))
            hv = 0;
    } else if (!(hv >= RawHVAt(y, x - 1) && hv > RawHVAt(y, x + 1))) {
        hv = 0;
    }
    int32_t dg = RawDGAt(y, x);
    // The same test for dg, along the two diagonals.
    if (dg < 0) {
        if (!(dg <= RawDGAt(y - 1, x - 1) && dg < RawDGAt(y + 1, x + 1)))
            dg = 0;
    } else if (!(dg >= RawDGAt(y - 1, x + 1) && dg > RawDGAt(y + 1, x - 1))) {
        dg = 0;
    }
    node.hv = hv;
    // 181 / 256 is about 1/√2; for example, dg 100 becomes 18100 >> 8 = 70.
    node.dg = (dg * 181) >> 8;
}

uint32_t TEdgeTracer::StepCost(const TNode& f, const TNode& g, uint8_t code) const {
    int64_t s = 0;
    switch (code) {
    // Up/down steps take hv, left/right steps take −hv, and the two diagonals take dg or −dg. The
    // smaller value of the two pixels rules, so both ends must lie on the edge.
    case 248:
    case 254:
        s = std::min(f.hv, g.hv);
        break;
    case 250:
    case 252:
        s = std::min(-int64_t(f.hv), -int64_t(g.hv));
        break;
    case 247:
    case 255:
        s = std::min(f.dg, g.dg);
        break;
    default: // 249, 253
        s = std::min(-int64_t(f.dg), -int64_t(g.dg));
        break;
    }
    const bool straight = code == 248 || code == 254 || code == 250 || code == 252;
    const int64_t high = straight ? maxStraight : maxDiagonal;
    const int64_t low = straight ? kMinStraight : kMinDiagonal;
    // A strong measure lowers the cost down to the floor: with maxStraight 117, s = 50 costs 67
    // and s = 200 costs 12, while a negative s is held at the maximum.
    return uint32_t(std::clamp(high - s, low, high));
}

void TEdgeTracer::Insert(int32_t index) {
    TNode& node = nodes_[std::size_t(index)];
    const int32_t bucket = int32_t(node.cost % kBuckets);
    // While a node is queued, the state map holds its bucket number, which is below kUnreached.
    state_[std::size_t(node.y) * std::size_t(width_) + std::size_t(node.x)] = uint8_t(bucket);
    // Before the first node costing as much or more: equal costs leave newest first.
    int32_t* link = &buckets_[std::size_t(bucket)];
    while (*link >= 0 && nodes_[std::size_t(*link)].cost < node.cost)
        link = &nodes_[std::size_t(*link)].next;
    node.next = *link;
    *link = index;
}

void TEdgeTracer::Unlink(int32_t index) {
    const TNode& node = nodes_[std::size_t(index)];
    // The bucket is found through the node's current cost, so Run must unlink a node before
    // lowering its cost.
    int32_t* link = &buckets_[node.cost % kBuckets];
    while (*link != index)
        link = &nodes_[std::size_t(*link)].next;
    *link = node.next;
}

int32_t TEdgeTracer::Take() {
    // Example: with lastCost_ 300 (bucket 54), a head costing 310 in bucket 64 qualifies, but one
    // costing 546 in bucket 54 would not.
    const uint64_t limit = uint64_t(lastCost_) + kBuckets;
    int32_t chosen = -1;
    for (int32_t k = 0; k < kBuckets && chosen < 0; ++k) {
        const int32_t b = (lastBucket_ + k) % kBuckets;
        const int32_t head = buckets_[std::size_t(b)];
        if (head >= 0 && nodes_[std::size_t(head)].cost < limit)
            chosen = b;
    }
    if (chosen < 0) {
        uint32_t best = 0;
        for (int32_t k = 0; k < kBuckets; ++k) {
            const int32_t b = (lastBucket_ + k) % kBuckets;
            const int32_t head = buckets_[std::size_t(b)];
            if (head >= 0 && (chosen < 0 || nodes_[std::size_t(head)].cost < best)) {
                chosen = b;
                best = nodes_[std::size_t(head)].cost;
            }
        }
    }
    if (chosen < 0)
        return -1;
    const int32_t index = buckets_[std::size_t(chosen)];
    TNode& node = nodes_[std::size_t(index)];
    // Popping the head leaves the rest of the list sorted.
    buckets_[std::size_t(chosen)] = node.next;
    lastBucket_ = chosen;
    lastCost_ = node.cost;
    // The pixel is now settled: its state holds the step code, 247..255, above every bucket
    // number.
    state_[std::size_t(node.y) * std::size_t(width_) + std::size_t(node.x)] = node.code;
    taken_.push_back({node.y + origin_.v, node.x + origin_.h});
    return index;
}

std::vector<TTraceVertex> TEdgeTracer::Run(VPoint target) {
    const int32_t ty = target.v - origin_.v, tx = target.h - origin_.h;
    std::vector<TTraceVertex> vertices;
    if (ty < 0 || tx < 0 || ty >= height_ || tx >= width_)
        return vertices;
    const auto stateAt = [&](int32_t y, int32_t x) -> uint8_t& {
        return state_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    };
    // A state below 247 means waiting or unreached; the loop ends once the target is settled.
    while (stateAt(ty, tx) < 247) {
        const int32_t taken = Take();
        if (taken < 0)
            return vertices; // the queue ran dry: nothing to follow
        for (uint8_t code : kRelaxOrder) {
            // Copied rather than referenced, because the push_back below may reallocate nodes_.
            const TNode f = nodes_[std::size_t(taken)];
            const int32_t y = f.y + StepY(code), x = f.x + StepX(code);
            if (y < 0 || x < 0 || y >= height_ || x >= width_ || !InsideRelative(y, x))
                continue;
            const uint8_t state = stateAt(y, x);
            // Settled pixels are final.
            if (state > kUnreached)
                continue;
            int32_t index;
            if (state == kUnreached) {
                TNode g{y, x, 0, 0, 0, code, -1};
                Measures(g);
                g.cost = f.cost + StepCost(f, g, code);
                index = int32_t(nodes_.size());
                nodes_.push_back(g);
                nodeAt_[std::size_t(y) * std::size_t(width_) + std::size_t(x)] = index;
            } else {
                index = nodeAt_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
                const uint32_t cost = f.cost + StepCost(f, nodes_[std::size_t(index)], code);
                // Only a strictly cheaper path replaces the queued one; ties keep the earlier
                // step.
                if (cost >= nodes_[std::size_t(index)].cost)
                    continue;
                // Unlink needs the old cost to find the bucket, so it must come before the update.
                Unlink(index);
                nodes_[std::size_t(index)].cost = cost;
            }
            nodes_[std::size_t(index)].code = code;
            Insert(index);
        }
    }
    // The target is the seed itself, so there are no vertices.
    if (stateAt(ty, tx) == kSeedCode)
        return vertices;
    int32_t y = ty, x = tx;
    for (;;) {
        const uint8_t code = stateAt(y, x);
        // Undoing the step that reached (y, x) gives its predecessor.
        const int32_t py = y - StepY(code), px = x - StepX(code);
        const uint8_t in = stateAt(py, px);
        if (in == kSeedCode)
            break;
        // code is the step leaving the predecessor toward the target, and in is the step that
        // reached the predecessor.
        vertices.push_back(Vertex(py, px, code, in));
        y = py;
        x = px;
    }
    return vertices;
}

TTraceVertex TEdgeTracer::Vertex(int32_t y, int32_t x, uint8_t out, uint8_t in) const {
    struct TPeak {
        bool found = false;
        double m = 0;
        TDPoint offset;
    };
    const auto evaluate = [&](uint8_t code) {
        TPeak peak;
        int32_t m, ma, mb;
        double dx, dy; // offset direction per unit of t
        switch (code) {
        case 248:
        case 254:
            // For up/down steps the peak is sought across the step, along x.
            m = RawHVAt(y, x), ma = RawHVAt(y, x - 1), mb = RawHVAt(y, x + 1), dx = 1, dy = 0;
            break;
        case 250:
        case 252:
            m = -RawHVAt(y, x), ma = -RawHVAt(y - 1, x), mb = -RawHVAt(y + 1, x), dx = 0, dy = 1;
            break;
        case 247:
        case 255:
            m = RawDGAt(y, x), ma = RawDGAt(y - 1, x + 1), mb = RawDGAt(y + 1, x - 1), dx = -1,
            dy = 1;
            break;
        default:
            m = -RawDGAt(y, x), ma = -RawDGAt(y - 1, x - 1), mb = -RawDGAt(y + 1, x + 1), dx = 1,
            dy = 1;
            break;
        }
        peak.m = m;
        // Not a peak (strict on the b side), so there is no offset and the vertex stays on the
        // pixel centre grid.
        if (!(mb < m && ma <= m))
            return peak;
        peak.found = true;
        if ((code == 247 || code == 255) && ma == m) {
            peak.offset = {0.49999, -0.5};
            return peak;
        }
        const double toB = double(m) - mb, toA = double(m) - ma;
        // The vertex shifts toward the stronger neighbour by at most 0.5. For example, m 10, ma 6
        // and mb 8 give toB 2 and toA 4, so t = 0.5 − 2/8 = 0.25 toward b.
        const double t = toB < toA ? 0.5 - toB / (2 * toA) : toA / (2 * toB) - 0.5;
        peak.offset = {dx * t, dy * t};
        return peak;
    };
    TPeak peak = evaluate(out);
    // At a turn, the stronger of the two peaks wins.
    if (in != out) {
        const TPeak second = evaluate(in);
        if (second.found && (!peak.found || second.m > peak.m))
            peak = second;
    }
    const int32_t row = y + origin_.v, column = x + origin_.h;
    // The position is built as column then row, so the offset's dx moves the column and dy the
    // row.
    TDPoint position{double(column), double(row)};
    if (peak.found)
        position = position + peak.offset;
    return {row, column, position};
}
