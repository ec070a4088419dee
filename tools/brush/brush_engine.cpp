/*
 * Turns recorded mouse samples into brush coverage. Stamps are built lazily, one for each
 * sub-pixel offset, and cached until the size, edge or strength changes. Trace first computes the
 * box that the pending samples can reach, so the sink is opened only once over that box and only
 * if at least one stamp falls in it. Walk then yields stamp centres spaced along the path, and
 * StampAt writes each stamp into the sink, where TCoverageUnion mixes it toward full coverage.
 */
#include "tools/brush/brush_engine.h"

#include "image/image_mode.h"
#include "image/mix.h"
#include "image/tile_walk.h"
#include "image/brush_geometry.h"
#include "tools/brush/sample_ring.h"

#include <cmath>
#include <limits>

namespace {

// 256 fixed, uniformly distributed bytes: a full period of an 8-bit linear congruential
// sequence (every value once) scrambled by an odd multiplier.
constexpr std::array<uint8_t, 256> MakeDitherTable() {
    std::array<uint8_t, 256> table{};
    uint32_t x = 0x5A;
    for (uint8_t& byte : table) {
        x = (x * 137u + 59u) & 0xFFu;
        byte = uint8_t((x * 29u) & 0xFFu);
    }
    return table;
}
constexpr std::array<uint8_t, 256> kDither = MakeDitherTable();

int32_t Round(double t) {
    return int32_t(std::floor(t + 0.5));
}

int32_t FloorDiv(int32_t a, int32_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

TImagePoint ImageOf(const FToolView* view, TSampleRing::TEntry e) {
    return ViewToImage(view, VPoint{e.v, e.h});
}

} // namespace

// The table is read backwards, wrapping from 0 to 255, and the position persists between calls, so
// successive stamp pixels take successive entries.
uint8_t TBrushEngine::NextDither() {
    const uint8_t n = kDither[size_t(ditherPosition_)];
    ditherPosition_ = ditherPosition_ == 0 ? 255 : ditherPosition_ - 1;
    return n;
}

// Clearing the stamps empties the cache. There are n_ × n_ slots, one for each sub-pixel offset,
// and builtStrength_ lets Trace notice a strength change.
void TBrushEngine::PrepareBrush(int s, int e) {
    stamps_.clear();
    size_ = s;
    edge_ = e;
    builtStrength_ = strength_;
    inner_ = brush::CoreRadius(s);
    outer_ = brush::OuterRadius(s, e);
    coefficient_ = brush::GaussCoefficient(e);
    spacing_ = brush::StampSpacing(s, e);
    n_ = brush::SubPixelSteps(outer_);
    stamps_.resize(size_t(n_) * size_t(n_));
}

size_t TBrushEngine::BuiltStamps() const {
    size_t built = 0;
    for (const auto& stamp : stamps_)
        built += stamp.has_value();
    return built;
}

// Slot (i, j) is the stamp centred at (j/n_, i/n_) of a pixel. Example: with n_ = 4 and i = 1, the
// centre's h is 0.25.
const TStamp& TBrushEngine::Stamp(int i, int j) {
    std::optional<TStamp>& slot = stamps_[size_t(j) * size_t(n_) + size_t(i)];
    if (slot)
        return *slot;
    const double cx = double(i) / n_, cy = double(j) / n_;
    TStamp stamp;
    stamp.rect =
        XRect(Round(cy - outer_), Round(cx - outer_), Round(cy + outer_), Round(cx + outer_));
    stamp.pixels.resize(size_t(stamp.rect.PixelCount()));
    const double inner2 = inner_ * inner_, outer2 = outer_ * outer_;
    uint8_t* out = stamp.pixels.data();
    for (int32_t y = stamp.rect.top; y < stamp.rect.bottom; ++y) {
        // Distances are measured from pixel centres, which lie at +0.5.
        const double dy = y + 0.5 - cy;
        double dx = stamp.rect.left + 0.5 - cx;
        // d² along the row: (dx + 1)² = dx² + 2dx + 1.
        double d2 = dx * dx + dy * dy;
        for (int32_t x = stamp.rect.left; x < stamp.rect.right; ++x) {
            // A byte of noise is added before the low 8 bits are dropped, so the dropped fraction
            // rounds up or down by dither. Outside the outer radius, v is only the dither, which
            // shifts to 0.
            uint32_t v = NextDither();
            if (d2 <= inner2) {
                v += uint32_t(strength_);
            } else if (d2 < outer2) {
                const double d = std::sqrt(d2) - inner_;
                v += uint32_t(strength_ * std::exp(coefficient_ * d * d));
            }
            *out++ = uint8_t(v >> 8);
            d2 += 2.0 * dx + 1.0;
            dx += 1.0;
        }
    }
    // The cached stamp lives in stamps_, so the returned reference stays valid until PrepareBrush
    // clears it.
    slot = std::move(stamp);
    return *slot;
}

void TCoverageUnion::Row(int32_t v, int32_t h, std::span<const uint8_t> values) {
    // A row is a one-row block whose stride is its own length.
    Block(XRect(v, h, v + 1, h + int32_t(values.size())), values.data(), values.size());
}

void TCoverageUnion::Block(const XRect& rect, const uint8_t* values, std::size_t stride) {
    ForEachTileWrite(coverage_, rect, [&](TImageWriteLock& lock) {
        const XRect& r = lock.Rect();
        for (int32_t i = 0; i < r.Height(); ++i) {
            const TPixelRow row = lock.Row(i);
            const uint8_t* s =
                values + size_t(r.top + i - rect.top) * stride + size_t(r.left - rect.left);
            for (int32_t x = 0; x < row.width; ++x)
                row.data[x] = Mix(row.data[x], 255, s[x]);
        }
    });
}

void TBrushEngine::StampAt(ICoverageSink& sink, TImagePoint p, const XRect& clip) {
    // The position is quantised to n_-ths of a pixel and split into a whole pixel and an offset.
    // Example: with n_ = 4 and h = -1.3, X = -5 and ph = -2, so the offset is 3.
    const int32_t X = Round(p.h * n_), Y = Round(p.v * n_);
    const int32_t ph = FloorDiv(X, n_), pv = FloorDiv(Y, n_);
    const TStamp& stamp = Stamp(X - ph * n_, Y - pv * n_);
    const XRect placed = XRect(stamp.rect).Offset(VPoint{pv, ph});
    const XRect part = XRect::Intersection(placed, clip);
    if (part.IsEmpty())
        return;
    const size_t width = size_t(stamp.rect.Width());
    // The source pointer starts at the clipped part's corner inside the stamp, using the stamp's
    // full width as the stride.
    sink.Block(part,
               stamp.pixels.data() + size_t(part.top - placed.top) * width +
                   size_t(part.left - placed.left),
               width);
}

void TBrushEngine::StampAt(TBufferImage& coverage, TImagePoint p) {
    TCoverageUnion sink(coverage);
    StampAt(sink, p, XRect(coverage.Bounds()));
}

// Returns the next stamp centre, or nothing once the read position reaches readEnd_. When a stamp
// falls inside a segment, the read position and last_ stay put, so the next call continues along
// the same segment.
std::optional<TImagePoint> TBrushEngine::Walk(TSampleRing& ring, const FToolView* view) {
    for (;;) {
        const int32_t read = ring.ReadPosition();
        if (read == readEnd_)
            return std::nullopt;
        const TSampleRing::TEntry current = ring.Entry(read);
        const int32_t next = TSampleRing::Next(read);
        const TSampleRing::TEntry following = ring.Entry(next);
        if (current.IsMarker() && !(current.Shift() && hasLast_ && view == lastView_)) {
            // A new stroke: a stamp where the button went down.
            lastView_ = view;
            ring.SetReadPosition(next);
            last_ = ImageOf(view, following);
            hasLast_ = true;
            distanceLeft_ = spacing_;
            return last_;
        }
        // A marker that continues the previous stroke falls through: the click is the far end
        // of a straight segment from where that stroke ended.
        if (following.IsMarker() ||
            (!current.IsMarker() && following.h == current.h && following.v == current.v)) {
            ring.SetReadPosition(next);
            continue;
        }
        const TImagePoint p = ImageOf(view, following);
        const double d = std::hypot(p.v - last_.v, p.h - last_.h);
        // Example: with spacing 2, last_ at (0,0), p at (0,5) and distanceLeft_ 2, the calls yield
        // (0,2) and (0,4). Then 6 is not less than 5, so last_ becomes p, distanceLeft_ becomes 1,
        // and the read position advances.
        if (distanceLeft_ < d) {
            const double t = distanceLeft_ / d;
            distanceLeft_ += spacing_;
            return TImagePoint{last_.v * (1 - t) + p.v * t, last_.h * (1 - t) + p.h * t};
        }
        last_ = p;
        distanceLeft_ -= d;
        ring.SetReadPosition(next);
    }
}

std::unique_ptr<TBufferImage> TBrushEngine::TraceStroke(TSampleRing& ring, const FToolView* view,
                                                        int s, int e,
                                                        const TCoverageTarget& target) {
    // The buffer is made only when Trace opens the sink, so the result is null when nothing was
    // stamped.
    std::unique_ptr<TBufferImage> coverage;
    std::optional<TCoverageUnion> sink;
    Trace(ring, view, s, e, target.bounds, [&](const XRect& box) -> ICoverageSink& {
        coverage =
            std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), box, target.tileSize);
        return sink.emplace(*coverage);
    });
    return coverage;
}

std::optional<XRect> TBrushEngine::TraceStroke(TSampleRing& ring, const FToolView* view, int s,
                                               int e, const VRect& bounds, ICoverageSink& sink) {
    std::optional<XRect> stroke;
    Trace(ring, view, s, e, bounds, [&](const XRect& box) -> ICoverageSink& {
        // Returns the stamped box, or nothing when no stamp fell inside the bounds.
        stroke = box;
        return sink;
    });
    return stroke;
}

bool TBrushEngine::Trace(TSampleRing& ring, const FToolView* view, int s, int e,
                         const VRect& bounds,
                         const std::function<ICoverageSink&(const XRect& box)>& open) {
    // Samples written after this snapshot wait for the next trace.
    readEnd_ = ring.WritePosition();
    int32_t read = ring.ReadPosition();
    if (read == readEnd_)
        return false;
    // When the entry after the read position is a marker, the read position moves onto it, so that
    // Walk sees the marker as its current entry.
    if (ring.Entry(TSampleRing::Next(read)).IsMarker()) {
        read = TSampleRing::Next(read);
        ring.SetReadPosition(read);
    }
    if (read == readEnd_)
        return false;
    // The stamps are rebuilt when the size, the edge or the strength changed, or when none were
    // ever prepared.
    if (s != size_ || e != edge_ || strength_ != builtStrength_ || stamps_.empty())
        PrepareBrush(s, e);

    // The bounding box of what the walk may stamp.
    double top = std::numeric_limits<double>::max(), left = top;
    double bottom = std::numeric_limits<double>::lowest(), right = bottom;
    const auto include = [&](TImagePoint p) {
        top = std::min(top, p.v);
        left = std::min(left, p.h);
        bottom = std::max(bottom, p.v);
        right = std::max(right, p.h);
    };
    const TSampleRing::TEntry first = ring.Entry(read);
    // A stroke continued with Shift starts its segment at last_, so that point is inside the box
    // too.
    if (first.IsMarker() && first.Shift() && hasLast_ && view == lastView_)
        include(last_);
    for (int32_t i = read;; i = TSampleRing::Next(i)) {
        const TSampleRing::TEntry entry = ring.Entry(i);
        if (!entry.IsMarker())
            include(ImageOf(view, entry));
        if (i == readEnd_)
            break;
    }
    // top > bottom means that no sample other than a marker was found.
    if (top > bottom)
        return false;
    // The box is padded by the outer radius so that whole stamps fit, then clipped to the bounds.
    XRect box(int32_t(std::floor(top - outer_)), int32_t(std::floor(left - outer_)),
              int32_t(std::ceil(bottom + outer_)) + 1, int32_t(std::ceil(right + outer_)) + 1);
    box.Intersect(bounds);
    if (box.IsEmpty()) {
        // Nothing of it can show: consume the samples all the same.
        while (Walk(ring, view)) {
        }
        return false;
    }

    // The first position is taken before opening, so the sink is opened only when at least one
    // stamp exists.
    std::optional<TImagePoint> position = Walk(ring, view);
    if (!position)
        return false;
    ICoverageSink& sink = open(box);
    do {
        // Every stamp is clipped to the box the sink was opened for.
        StampAt(sink, *position, box);
        position = Walk(ring, view);
    } while (position);
    return true;
}

TBrushEngine& BrushEngine() {
    // A single engine, created on first use, is shared by every caller.
    static TBrushEngine engine;
    return engine;
}
