#pragma once
// TKeepAndDropPresentDecontaminateOp: the two-sided operator that also rewrites the colours of
// edge pixels, moving them away from the drop colours toward the keep colours by as much as
// the pixel is judged to belong to the drop side. Its output is always colour and opacity.
//
// Per pixel p (the source colour):
//   1. In the keep area: p with opacity 255; else in the drop area: p with opacity 0. The area
//      decides outright here, without the edit-mode combination.
//   2. Otherwise the pairwise scoring of TKeepAndDropPresentOp, and alongside, per drop colour
//      D: S[c] = Σ over keep colours K of (t + 1) × (K[c] − D[c]) and N = Σ (t + 1), t being
//      the pair's clamped projection (0..65536); after D's keep colours, with s_D its score,
//      w = 65537 − s_D, T[c] += (S[c] / N) × w and W += w (divisions truncate toward zero).
//   3. v and the opacity n as TKeepAndDropPresentOp computes them.
//   4. n = 0: the colour is p. Otherwise each channel is p[c] + (((T[c] / W) × (65536 − v))
//      >> 16) limited to 0..255, the shift rounding toward minus infinity.
//   5. The opacity is n combined with the old opacity by the edit mode.
// So each drop colour contributes the average direction from it to the keep colours (weighted
// toward the keep colours the pixel lies nearer to), drop colours the pixel lies nearer to
// weigh more, and the pixel is pushed along that direction in proportion to how far it sits
// on the drop side: a mix a·K + (1 − a)·D of one keep and one drop colour comes out near K.
//
// The sums are kept in 64 bits, so every colour count gives the result the formulas mean. N
// and W are never 0: every pair adds at least 1.
//
// Owned by the operator scope; one thread at a time (Clone for others).

#include "keepdrop/colour_cache.h"
#include "keepdrop/keep_and_drop_present_op.h"

class TKeepAndDropPresentDecontaminateOp : public TKeepAndDropPresentOp {
public:
    // Throws std::invalid_argument unless the setup has a colour output.
    TKeepAndDropPresentDecontaminateOp(const TKeepDropSetup& setup, TKeepDropContext keep,
                                       TKeepDropContext drop);

    void Process(const TKeepDropRow& row) override {
        ForChannels(Channels(), [&]<int N>() { Run<N>(row); });
    }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TKeepAndDropPresentDecontaminateOp>(*this);
    }

private:
    // The direction sums of one pixel (see the class comment).
    template <int N> struct TSums {
        static constexpr bool kSums = true;
        const TKeepAndDropPresentDecontaminateOp& op;
        int64_t S[4] = {0, 0, 0, 0};
        int64_t weights = 0; // N in the class comment
        int64_t T[4] = {0, 0, 0, 0};
        int64_t W = 0;

        void Pair(const TKeepAndDropPresentOp::Pair& pair, int32_t t) {
            for (int c = 0; c < N; ++c)
                S[c] += int64_t(t + 1) * pair.d[c];
            weights += t + 1;
        }
        void BlockSums(const int64_t* sums) {
            for (int c = 0; c < N; ++c)
                S[c] += sums[c];
            weights += sums[4];
        }
        void Drop(int32_t dropScore) {
            const int64_t w = 65537 - dropScore;
            for (int c = 0; c < N; ++c) {
                T[c] += Quotient(S[c], weights) * w;
                S[c] = 0;
            }
            W += w;
            weights = 0;
        }
    };

    // a / b truncated toward zero, for b > 0 and |a / b| ≤ 255 (what the sums here give).
    // Done in double precision, which is exact here and much cheaper than an integer
    // division: a and b are integers below 2^53, and when the true quotient lies just below
    // an integer k it lies at least 1 / b below it, far more than the rounding error of the
    // division (at most 255 × 2^-53), so the rounded quotient never reaches k and truncation
    // gives the integer quotient.
    static int64_t Quotient(int64_t a, int64_t b) { return int64_t(double(a) / double(b)); }

    template <int N> void Run(const TKeepDropRow& row) {
        const EditMode mode = Mode();
        const TKeepDropContext::Row keepArea = SideRow(0, row.position, row.width);
        const TKeepDropContext::Row dropArea = SideRow(1, row.position, row.width);
        for (int32_t x = 0; x < row.width; ++x) {
            const uint8_t* p = row.colour + ptrdiff_t(x) * row.colourStep;
            uint8_t* out = row.out + ptrdiff_t(x) * row.outStep;
            const uint8_t* old = row.old + ptrdiff_t(x) * row.oldStep;
            const uint8_t oldOpacity = old[N];
            const bool inKeep = keepArea.Inside(x);
            if (inKeep || dropArea.Inside(x)) {
                for (int c = 0; c < N; ++c)
                    out[c] = p[c];
                out[N] = inKeep ? 255 : 0;
                continue;
            }
            const uint8_t* keepLocal = keepArea.local ? keepArea.LocalColour(x) : nullptr;
            const uint8_t* dropLocal = dropArea.local ? dropArea.LocalColour(x) : nullptr;
            TResult result;
            if (keepLocal || dropLocal) {
                result = Compute<N>(p, keepLocal, dropLocal);
            } else {
                const uint32_t key = TColourCache<TResult>::Key<N>(p);
                if (const TResult* known = results_.Find(key)) {
                    result = *known;
                } else {
                    result = Compute<N>(p, nullptr, nullptr);
                    results_.Store(key, result);
                }
            }
            for (int c = 0; c < N; ++c)
                out[c] = result.colour[c];
            out[N] = CombineOpacity(mode, result.opacity, oldOpacity);
        }
    }

    // What a pixel's colour (and the local colours at it) give: the opacity and the
    // decontaminated colour.
    struct TResult {
        uint8_t colour[4] = {0, 0, 0, 0};
        uint8_t opacity = 0;
    };

    template <int N>
    TResult Compute(const uint8_t* p, const uint8_t* keepLocal, const uint8_t* dropLocal) {
        TSums<N> sums{*this};
        const int32_t v = Score<N>(p, keepLocal, dropLocal, sums);
        const int64_t* T = sums.T;
        const int64_t W = sums.W;
        TResult result;
        result.opacity = OpacityOf(v);
        if (result.opacity == 0) {
            for (int c = 0; c < N; ++c)
                result.colour[c] = p[c];
        } else {
            for (int c = 0; c < N; ++c) {
                const int32_t direction = int32_t(Quotient(T[c], W)); // −255 .. 255
                const int32_t shift = (direction * (65536 - v)) >> 16;
                result.colour[c] = uint8_t(std::clamp(int32_t(p[c]) + shift, 0, 255));
            }
        }
        return result;
    }

    TColourCache<TResult> results_; // of pixels without local colours
};
