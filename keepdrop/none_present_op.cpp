/*
 * Builds everything the erase or restore test needs from the setup's threshold pair and the
 * reference colour: per channel, an inner and an outer interval, and a 256-entry score table that
 * Run then reads per pixel.
 */
#include "keepdrop/none_present_op.h"

#include <algorithm>
#include <cmath>

TNonePresentOp::TNonePresentOp(const TKeepDropSetup& setup, const TKeepDropColour& reference)
    : TKeepDropImp(setup), restore_(setup.mode == EditMode::Restore), inside_(restore_ ? 255 : 0),
      reference_(reference.Colour()) {
    const double lo = setup.low;
    const double hi = setup.high;
    // Erasing measures from 255 − hi and restoring from lo; for example lo = 0, hi = 255 while
    // erasing gives t = 0, w = 1, so T1 = 0 and T2 = 120.
    const double t = (restore_ ? lo : 255.0 - hi) / 255.0;
    const double w = (hi - lo) / 255.0;
    const double t1 = 120.0 * t;
    const double t2 = 120.0 * (t + w);
    for (int32_t c = 0; c < Channels(); ++c) {
        const TKeepDropColour::Range& range = reference.ChannelRange(c);
        const double mean = reference_[size_t(c)];
        // The floor of 10 keeps each interval at least 10 wide on either side of the mean, even
        // for a single-valued range.
        const double a = std::max(10.0, mean - range.minimum);
        const double b = std::max(10.0, double(range.end) - mean);
        auto clip = [](Interval i) {
            return Interval{std::max(i.low, 0.0), std::min(i.high, 256.0)};
        };
        const Interval inner = clip({mean + 0.5 - a - t1, mean + 0.5 + b + t1});
        const Interval outer = clip({mean + 0.5 - a - t2, mean + 0.5 + b + t2});
        inner_[size_t(c)] = inner;
        outer_[size_t(c)] = outer;
        for (int32_t value = 0; value < 256; ++value) {
            const double v = value;
            uint8_t& score = score_[size_t(c)][size_t(value)];
            // Checking outer before inner matters only at the clipped ends; elsewhere inner lies
            // within outer, because T1 ≤ T2 when hi ≥ lo.
            if (!outer.Holds(v)) {
                score = 255;
            } else if (inner.Holds(v)) {
                score = 0;
            } else {
                // Inside the outer interval but not the inner one: the denominators are
                // positive, since outer.low ≤ v < inner.low or inner.high ≤ v < outer.high.
                const double f = v < inner.low ? (inner.low - v) / (inner.low - outer.low)
                                               : (v - inner.high) / (outer.high - inner.high);
                // f is above 0 and at most 1, so the score runs up to 255; min only guards the
                // rounding at f = 1.
                score = uint8_t(std::min(255.0, std::floor(255.0 * f + 0.5)));
            }
        }
    }
}
