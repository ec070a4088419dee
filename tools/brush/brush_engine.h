#pragma once
// TBrushEngine: turns the sampled pointer path into coverage, a one-channel image over the
// stroke's bounding box in which each pixel says (0..255) how much the stroke covered it.
//
// Stamps. A brush (size s, edge e, strength) is rendered once per sub-pixel position: N × N
// stamps (image/brush_geometry.h) built on first use. A stamp for position (i, j) has its
// centre at (i / N, j / N) of pixel (0, 0), covers round(centre ± Ro) and holds, per pixel at
// distance d from the centre (pixel centres at +0.5), (n + value) >> 8 where n is the next byte of
// a fixed dither table and value is the strength inside the core, strength × exp(k (d − Rc)²) in
// the edge and 0 beyond Ro. The dither makes the rounding unbiased; since n < 256, outside the
// brush the stamp is always 0. The table is read from its last byte to its first, cyclically,
// and its position is never reset. Strength is 16-bit fixed point (value × 256): 65280 for
// every tool but the airbrush.
//
// Tracing (TraceStroke). The samples recorded since the last trace (tools/brush/sample_ring.h) are
// walked as a polyline; stamps fall at equal arc length, the spacing apart, and samples that
// repeat a position add nothing. A pen-up marker ends a stroke; the next click starts a new
// one with a stamp, or, with Shift held when the button went down and in the same view,
// continues straight from where the previous stroke ended. The stroke's box is the samples'
// bounding box grown by Ro, clipped to the image. Each stamp, clipped to the box, goes to a
// coverage sink (image/coverage_sink.h) as one block: the coverage buffer's sink
// (TCoverageUnion) merges it as c = mix(c, 255, s), the union of coverages; the buffer covers
// the box and lies on the mask's tile grid.
//
// One engine serves one stroke at a time (Engine()); it is not re-entrant. Host thread only.

#include "base/vrect.h"
#include "image/buffer_image.h"
#include "image/coverage_sink.h"
#include "tools/brush/view_mapping.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FToolView;
class TSampleRing;

// One sub-pixel rendering of the brush: pixels over `rect`, relative to the stamped pixel.
struct TStamp {
    XRect rect;
    std::vector<uint8_t> pixels; // rect.Height() rows of rect.Width() bytes
};

// Where the coverage goes: the image's bounds and the tile size of its grid.
struct TCoverageTarget {
    VRect bounds;
    VPoint tileSize;
};

// Merges the stamps it is given into a coverage buffer: c = mix(c, 255, s). Parts outside the
// buffer are dropped.
class TCoverageUnion final : public ICoverageSink {
public:
    explicit TCoverageUnion(TBufferImage& coverage) : coverage_(coverage) {}
    void Row(int32_t v, int32_t h, std::span<const uint8_t> values) override;
    void Block(const XRect& rect, const uint8_t* values, std::size_t stride) override;

private:
    TBufferImage& coverage_;
};

class TBrushEngine {
public:
    static constexpr int32_t kFullStrength = 65280;

    TBrushEngine() = default;
    TBrushEngine(const TBrushEngine&) = delete;
    TBrushEngine& operator=(const TBrushEngine&) = delete;

    // Strength = value × 256 (value 0..255).
    void SetStrength(int value) { strength_ = value * 256; }
    int32_t Strength() const { return strength_; }

    // Rebuilds the brush for size s and edge e at the current strength; the stamps are made
    // again as they are used.
    void PrepareBrush(int s, int e);
    int SubPixels() const { return n_; }
    double InnerRadius() const { return inner_; }
    double OuterRadius() const { return outer_; }
    // The stamp for sub-pixel position (i, j) (horizontal, vertical), built on first use.
    const TStamp& Stamp(int i, int j);
    size_t BuiltStamps() const;

    // Consumes the samples recorded so far and returns their coverage, or null when there is
    // nothing to paint (no new samples, or all of them off the image). `view` is the view the
    // samples' coordinates belong to.
    std::unique_ptr<TBufferImage> TraceStroke(TSampleRing& ring, const FToolView* view, int s,
                                              int e, const TCoverageTarget& target);
    // The same walk, handing each stamp to `sink` instead: the stroke's box, or nullopt when
    // nothing was stamped (the sink then saw nothing).
    std::optional<XRect> TraceStroke(TSampleRing& ring, const FToolView* view, int s, int e,
                                     const VRect& bounds, ICoverageSink& sink);

    // Forgets the previous stroke (a Shift-click then starts a new one).
    void ForgetStroke() { hasLast_ = false; }

    // Hands the stamp at image position p, clipped to `clip`, to `sink`.
    void StampAt(ICoverageSink& sink, TImagePoint p, const XRect& clip);
    // Merges the stamp at image position p into `coverage` (clipped to it).
    void StampAt(TBufferImage& coverage, TImagePoint p);

private:
    // The walk of both TraceStrokes: `open` gets the stroke's box before the first stamp and
    // gives the sink the stamps go to. False when nothing was stamped.
    bool Trace(TSampleRing& ring, const FToolView* view, int s, int e, const VRect& bounds,
               const std::function<ICoverageSink&(const XRect& box)>& open);
    // The next stamp position along the samples, or none at the read end.
    std::optional<TImagePoint> Walk(TSampleRing& ring, const FToolView* view);
    uint8_t NextDither();

    int size_ = -1, edge_ = -1;
    int32_t builtStrength_ = -1;
    int32_t strength_ = kFullStrength;
    double inner_ = 0, outer_ = 0, coefficient_ = 0, spacing_ = 1;
    int n_ = 0;
    std::vector<std::optional<TStamp>> stamps_; // N × N, row j, column i
    int ditherPosition_ = 255;

    // The walk.
    int32_t readEnd_ = 0;
    TImagePoint last_;
    double distanceLeft_ = 0;
    const FToolView* lastView_ = nullptr;
    bool hasLast_ = false;
};

// The engine of the brush family.
TBrushEngine& BrushEngine();
