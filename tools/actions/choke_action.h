#pragma once
// TChokeAction: moves the mask's edge inward (choke, distance d > 0) or outward (spread,
// d < 0) by a sub-pixel distance.
//
// With T = trunc(|d| × 256 + 0.5), W = T >> 8 whole pixels and F = T & 255: a running minimum
// (maximum for a spread) over 2W + 1 pixels, then one fractional step toward the smaller
// (larger) neighbour by F / 256, first along rows then along columns (progress caption 1222,
// twice the area). The horizontal pass covers the action's rectangle grown by W + 1 so that
// the vertical one has its margins; both read W + 1 replicated pixels beyond their source.
//
// Over the whole document the mask becomes the choked mask. Under a chisel stroke the choke is
// taken of the stroke's snapshot of the mask and blended over that same snapshot by the
// stroke's accumulated coverage: new = mix(snapshot, choked, c), the current value where c is
// 0. Blending over the snapshot rather than over the mask as the stroke left it means a pixel
// a later piece covers again is not choked a second time. Keep-area pixels never change. The
// difference is built under caption 1214.
//
// The buffers are only read during construction and stay the caller's.

#include "tools/actions/host_action.h"

class TChokeAction final : public THostOpacityAction {
public:
    static constexpr int kChokeCaptionIndex = 12;     // string 1222
    static constexpr int kDifferenceCaptionIndex = 4; // string 1214

    // The whole document choked by `distance` pixels; starts a stroke.
    explicit TChokeAction(double distance);
    // Under a stroke: `snapshot` choked, blended over `snapshot` by `coverage`. The snapshot
    // must hold the coverage's rectangle grown by Reach(distance).
    TChokeAction(const TBufferImage& snapshot, TBufferImage& coverage, double distance,
                 bool startsStroke);

    // The margin the choke reads beyond a rectangle: 2 × (W + 1).
    static int32_t Reach(double distance);

private:
    void Compute(const IOfflineImage& source, TBufferImage* coverage, double distance);
};

// One line of the choke: `length` output pixels from `in`, which has W + 1 extra pixels on both
// sides (tools/actions/separable_pass.h). Exposed for the tests.
void ChokeLine(const uint8_t* in, uint8_t* out, int32_t length, double distance);
