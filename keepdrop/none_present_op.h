#pragma once
// TNonePresentOp: the operator when neither keep nor drop is present. Every pixel is measured
// against the clicked-colour sample (keepdrop/clicked_colour.h).
//
// Per channel, with c the sample's mean, [min, end) its range, lo and hi the threshold pair:
//   t = (restore ? lo : 255 − hi) / 255,  w = (hi − lo) / 255,  T1 = 120 t,  T2 = 120 (t + w)
//   a = max(10, c − min),  b = max(10, end − c)
//   inner = [c + 0.5 − a − T1, c + 0.5 + b + T1),  outer = [c + 0.5 − a − T2, c + 0.5 + b + T2)
// each clipped to [0, 256). A pixel is near (every channel inside its inner interval), far (a
// channel outside its outer interval) or in the transition. Near gives the inside value (0, or
// 255 in restore mode), far its opposite; in the transition the channel farthest out of its
// inner interval, by the fraction f of the way to the outer edge, gives n = floor(255 f + 0.5)
// (255 − that in restore mode). So erasing makes pixels like the sample transparent, restoring
// makes them opaque.
//
// Everything per channel value is decided when the operator is built: one table per channel
// gives 0 near, 255 far and floor(255 f + 0.5) in the transition, and a pixel's opacity is the
// largest entry over its channels (or 255 minus that when restoring), which is the same
// decision.
//
// Owned by the operator scope; one thread at a time (Clone for others).

#include "keepdrop/edge_samples.h"
#include "keepdrop/keep_drop_colour.h"
#include "keepdrop/keep_drop_imp.h"

#include <algorithm>
#include <array>

class TNonePresentOp : public TKeepDropImp {
public:
    struct Interval {
        double low = 0;
        double high = 0;
        bool Holds(double v) const { return low <= v && v < high; }
    };

    TNonePresentOp(const TKeepDropSetup& setup, const TKeepDropColour& reference);

    void Process(const TKeepDropRow& row) override { RunRow<false>(row); }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TNonePresentOp>(*this);
    }

    bool RestoreFlag() const { return restore_; }
    uint8_t InsideValue() const { return inside_; }
    const Interval& Inner(int32_t channel) const { return inner_[size_t(channel)]; }
    const Interval& Outer(int32_t channel) const { return outer_[size_t(channel)]; }

protected:
    template <bool kColour> void RunRow(const TKeepDropRow& row) {
        ForChannels(Channels(), [&]<int N>() { Run<N, kColour>(row); });
    }

private:
    template <int N, bool kColour> void Run(const TKeepDropRow& row) const {
        const EditMode mode = Mode();
        for (int32_t x = 0; x < row.width; ++x) {
            const uint8_t* p = row.colour + ptrdiff_t(x) * row.colourStep;
            uint8_t s = 0;
            for (int c = 0; c < N; ++c)
                s = std::max(s, score_[size_t(c)][p[c]]);
            const uint8_t n = restore_ ? uint8_t(255 - s) : s;
            Finish<N, kColour>(row.out + ptrdiff_t(x) * row.outStep,
                               row.old + ptrdiff_t(x) * row.oldStep, p, n, mode);
        }
    }

    bool restore_;
    uint8_t inside_;
    TAreaColour reference_;
    std::array<Interval, 4> inner_;
    std::array<Interval, 4> outer_;
    // Per channel and value: 0 near, 255 far, floor(255 f + 0.5) in the transition.
    std::array<std::array<uint8_t, 256>, 4> score_{};
};
