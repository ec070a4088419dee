#pragma once
// TOnePresentOp, TKeepPresentOp, TDropPresentOp: the operators when only keep or only drop is
// present. A pixel's opacity follows its distance to the nearest colour of that side.
//
// Distance opacity of pixel p (0..255), with low and high the operator's band:
//   1. inside the side's area: 0;
//   2. d = the smallest squared distance Σ (colour − p)² over the side's colours (the area's
//      local colour first when it has one), D = 81 d;
//   3. D ≤ (2 low)² × channels: 0;  D ≥ (2 high)² × channels: 255;
//   4. otherwise (isqrt((65025 / channels) × d) × 9 − low × 510) / ((high − low) × 2).
// With s = 4.5 × the root-mean-square channel difference this is 0 up to s = low, 255 from
// s = high and a straight ramp between, in unsigned integers only. The integer square root and
// the truncated scale can put the ramp's first steps a hair below low × 510; those pixels get
// 0 (a plain unsigned subtraction would wrap them round to an arbitrary opacity).
//
// The result depends on d alone, so the ramp is tabulated for the few thousand values of d
// between the two thresholds when the operator is built.
//
// TKeepPresentOp (the keep side, band lo..hi): n = 255 − distance opacity, near a keep colour
// is opaque. TDropPresentOp (the drop side, band 255 − hi .. 255 − lo): n = distance opacity.
// Both combine n with the old opacity by the edit mode.
//
// Owned by the operator scope; one thread at a time (Clone for others).

#include "keepdrop/keep_drop_context.h"
#include "keepdrop/keep_drop_imp.h"

#include <algorithm>
#include <array>
#include <vector>

class TOnePresentOp : public TKeepDropImp {
public:
    uint32_t LowThreshold() const { return lowThreshold_; }
    uint32_t HighThreshold() const { return highThreshold_; }
    uint32_t Scale() const { return scale_; }
    uint32_t Divisor() const { return divisor_; }
    uint32_t Offset() const { return offset_; }
    // The distance opacity of squared distance d.
    uint8_t DistanceOpacity(uint32_t d) const {
        if (d <= lowD_)
            return 0;
        if (d >= highD_)
            return 255;
        return ramp_[d - lowD_ - 1];
    }

protected:
    TOnePresentOp(const TKeepDropSetup& setup, TKeepDropContext context, int32_t low, int32_t high);

    int32_t SideCount() const override { return 1; }
    const TKeepDropContext& Side(int32_t) const override { return context_; }

    template <bool kKeep, bool kColour> void RunSide(const TKeepDropRow& row) {
        ForChannels(Channels(), [&]<int N>() { Run<N, kKeep, kColour>(row); });
    }

private:
    template <int N> static uint32_t Distance(const uint8_t* colour, const uint8_t* p) {
        uint32_t d = 0;
        for (int c = 0; c < N; ++c) {
            const int32_t e = int32_t(colour[c]) - int32_t(p[c]);
            d += uint32_t(e * e);
        }
        return d;
    }

    // The smallest squared distance from p to the list's colours: whole groups of kLanes
    // colours in a loop of fixed length (vector code), the rest one by one.
    template <int N> uint32_t NearestListDistance(const uint8_t* p) const {
        const int32_t* c0 = colours_[0].data();
        const int32_t* c1 = colours_[1].data();
        const int32_t* c2 = colours_[2].data();
        const int32_t* c3 = colours_[3].data();
        auto distance = [&](size_t j) {
            int32_t e = c0[j] - p[0];
            int32_t d = e * e;
            if constexpr (N > 1) {
                e = c1[j] - p[1];
                d += e * e;
            }
            if constexpr (N > 2) {
                e = c2[j] - p[2];
                d += e * e;
            }
            if constexpr (N > 3) {
                e = c3[j] - p[3];
                d += e * e;
            }
            return d;
        };
        int32_t lanes[kLanes];
        std::fill_n(lanes, kLanes, 4 * 255 * 255 + 1);
        const size_t whole = listCount_ / kLanes * kLanes;
        for (size_t j0 = 0; j0 < whole; j0 += kLanes)
            for (size_t l = 0; l < kLanes; ++l)
                lanes[l] = std::min(lanes[l], distance(j0 + l));
        int32_t nearest = lanes[0];
        for (size_t l = 1; l < kLanes; ++l)
            nearest = std::min(nearest, lanes[l]);
        for (size_t j = whole; j < listCount_; ++j)
            nearest = std::min(nearest, distance(j));
        return uint32_t(nearest);
    }

    template <int N, bool kKeep, bool kColour> void Run(const TKeepDropRow& row) const {
        const EditMode mode = Mode();
        const TKeepDropContext::Row area = SideRow(0, row.position, row.width);
        for (int32_t x = 0; x < row.width; ++x) {
            const uint8_t* p = row.colour + ptrdiff_t(x) * row.colourStep;
            uint8_t opacity = 0;
            if (!area.Inside(x)) {
                uint32_t d = listCount_ ? NearestListDistance<N>(p) : 0xFFFFFFFFu;
                if (area.local)
                    d = std::min(d, Distance<N>(area.LocalColour(x), p));
                opacity = DistanceOpacity(d);
            }
            const uint8_t n = kKeep ? uint8_t(255 - opacity) : opacity;
            Finish<N, kColour>(row.out + ptrdiff_t(x) * row.outStep,
                               row.old + ptrdiff_t(x) * row.oldStep, p, n, mode);
        }
    }

    static constexpr size_t kLanes = 4;

    TKeepDropContext context_;
    // The list's colours by channel.
    std::array<std::vector<int32_t>, 4> colours_;
    size_t listCount_ = 0;
    uint32_t lowThreshold_;     // (2 low)² × channels
    uint32_t highThreshold_;    // (2 high)² × channels
    uint32_t scale_;            // 65025 / channels
    uint32_t divisor_;          // (high − low) × 2
    uint32_t offset_;           // low × 510
    uint32_t lowD_;             // the largest d with 81 d ≤ the low threshold
    uint32_t highD_;            // the smallest d with 81 d ≥ the high threshold
    std::vector<uint8_t> ramp_; // d = lowD_ + 1 .. highD_ − 1
};

class TKeepPresentOp : public TOnePresentOp {
public:
    // The keep side with the band (lo, hi).
    TKeepPresentOp(const TKeepDropSetup& setup, TKeepDropContext keep)
        : TOnePresentOp(setup, std::move(keep), setup.low, setup.high) {}
    void Process(const TKeepDropRow& row) override { RunRow<false>(row); }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TKeepPresentOp>(*this);
    }

protected:
    template <bool kColour> void RunRow(const TKeepDropRow& row) { RunSide<true, kColour>(row); }
};

class TDropPresentOp : public TOnePresentOp {
public:
    // The drop side with the band (255 − hi, 255 − lo).
    TDropPresentOp(const TKeepDropSetup& setup, TKeepDropContext drop)
        : TOnePresentOp(setup, std::move(drop), 255 - setup.high, 255 - setup.low) {}
    void Process(const TKeepDropRow& row) override { RunRow<false>(row); }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TDropPresentOp>(*this);
    }

protected:
    template <bool kColour> void RunRow(const TKeepDropRow& row) { RunSide<false, kColour>(row); }
};
