#pragma once
// TEdgeTracer: the edge follower of the magic pen, a shortest-path search on the pixel grid
// (eight neighbours) whose step costs fall where an oriented edge measure is strong.
//
// Init reads a region around the two end points S (the seed) and E: their bounding box grown
// by ceil(R + 1), copied with two more pixels on every side (edge pixels repeated beyond the
// image) so that the edge measures and their suppression of every corridor pixel read inside
// the copy. The search is confined to the corridor: the capsule of radius R around S–E
// (Inside). Run settles pixels in order of cost from S until the target is reached, then walks
// back and places one vertex per pixel between them, shifted to the sub-pixel peak of the edge
// measure across the step.
//
// Step codes: a step by (dx, dy) has code 251 + dx + 3·dy (247 up-left … 255 down-right);
// 251 marks the seed. The state map holds 0..245 for a pixel waiting in that bucket, 246 for
// one not reached, 247..255 for a settled pixel (the code of the step that reached it).
//
// Queue: 246 buckets (cost mod 246), each a list sorted by cost with equal costs newest
// first; the next node is the head of the first bucket, from the last one taken, whose head
// costs less than the last cost taken + 246, or else the cheapest head.
//
// Costs: straight steps cost clamp(maxStraight − s, 12, maxStraight), diagonal ones
// clamp(maxDiagonal − s, 17, maxDiagonal), s the smaller oriented measure of the two pixels;
// the maxima come from the edge attraction (SetCostLimits), process-wide.
//
// Points are (v, h) pixels in document coordinates. Built on the stack for one retrace; host
// thread only (it reads the image through the host).

#include "image/offline_image.h"
#include "paths/path_point.h"

#include <cstdint>
#include <vector>

class TEdgeTracer {
public:
    static constexpr uint8_t kSeedCode = 251;
    static constexpr uint8_t kUnreached = 246;
    static constexpr int kBuckets = 246;

    // maxStraight = trunc(w + 13), maxDiagonal = trunc(√2·w + 18), w = k·65025·(a/255)⁴ for
    // attraction a (0..144) and k colour channels.
    static void SetCostLimits(int attraction, int channels);
    static int32_t MaxStraightCost();
    static int32_t MaxDiagonalCost();

    void Init(const IOfflineImage& image, VPoint seed, VPoint end, double radius);
    // The corridor test of a document pixel.
    bool Inside(VPoint q) const;
    // The vertices from next to `target` to next to the seed (neither end itself); empty when
    // the target is the seed or cannot be reached.
    std::vector<TTraceVertex> Run(VPoint target);

    // For tests: the raw measures of a document pixel (before suppression and scaling).
    int32_t RawHV(VPoint p) const { return RawHVAt(p.v - origin_.v, p.h - origin_.h); }
    int32_t RawDG(VPoint p) const { return RawDGAt(p.v - origin_.v, p.h - origin_.h); }
    XRect Region() const { return region_; }
    // The settled pixels in the order they were taken (tests of the queue's order).
    const std::vector<VPoint>& TakenOrder() const { return taken_; }

private:
    struct TNode {
        int32_t y, x; // region-relative
        uint32_t cost;
        int32_t hv, dg;
        uint8_t code;
        int32_t next; // index of the next node of the bucket, −1 at the end
    };

    int32_t RawHVAt(int32_t y, int32_t x) const;
    int32_t RawDGAt(int32_t y, int32_t x) const;
    const uint8_t* PixelAt(int32_t y, int32_t x) const;
    bool InsideRelative(int32_t y, int32_t x) const;
    void Measures(TNode& node) const;
    uint32_t StepCost(const TNode& from, const TNode& to, uint8_t code) const;
    void Insert(int32_t node);
    void Unlink(int32_t node);
    int32_t Take();
    TTraceVertex Vertex(int32_t y, int32_t x, uint8_t out, uint8_t in) const;

    XRect region_;  // document pixels searched
    VPoint origin_; // region_'s top-left
    int32_t width_ = 0, height_ = 0;
    int32_t channels_ = 0;
    std::vector<uint8_t> pixels_; // the region grown by kBorder, interleaved
    std::vector<uint8_t> state_;
    std::vector<int32_t> nodeAt_;
    std::vector<TNode> nodes_;
    std::vector<int32_t> buckets_;
    int32_t lastBucket_ = 0;
    uint32_t lastCost_ = 0;
    int32_t seedY_ = 0, seedX_ = 0;
    int32_t vy_ = 0, vx_ = 0; // S − E
    int64_t radius2_ = 0, length2_ = 0, radiusLength_ = 0;
    std::vector<VPoint> taken_;
};
