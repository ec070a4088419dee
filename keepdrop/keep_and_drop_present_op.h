#pragma once
// TKeepAndDropPresentOp: the operator when both keep and drop are present. Every keep colour
// K is paired with every drop colour D and the pixel p is projected onto the line from D to K.
//
// Per pair, with d = K − D per channel (32-bit signed sums over the channels):
//   B = Σ D·d,  A = Σ K·d,  P = Σ p·d,  L = Σ d²,  inv = 0xFFFFFFFF / L (0 when L = 0)
//   P ≤ B: the projection lies at or beyond D: K's keep score becomes 0;
//   P ≥ A: at or beyond K: D's drop score becomes 65536;
//   else t = ((P − B) × inv) >> 16 in unsigned 32 bits (0..65535, 16.16 fixed point):
//        D's drop score = max(itself, t), then K's keep score = min(itself, t).
// Keep scores start at 65536, drop scores at 0. Then
//   v = min(65536, the smallest drop score); if v < 32768, v = max(0, the largest keep score)
// and the opacity n is 0 for v ≤ t0, 255 for v ≥ t1, else ((v − t0) × factor + 0x800000) >> 24.
// The band, from the threshold pair lo..hi:
//   t0 = floor((255 − hi) / 255 × 65536 + 0.5),
//   t1 = floor(((255 − hi) / 255 + (hi − lo) / 255) × 65536 + 0.5),
//   factor = 0xFF000000 / (t1 − t0); when t0 ≥ t1 the band collapses to one step: t1 = t0 + 1
//   if t1 ≤ 32768, else t0 = t1 − 1.
// (Defaults 32 and 224: t0 = 7967, t1 = 57312, factor = 86699.) A pixel in the keep area gives
// 255, else one in the drop area 0 (keep wins). n is combined with the old opacity by the edit
// mode.
//
// In words: each drop colour is scored by the keep colour that pulls the pixel furthest from
// it; the worst-scored drop colour decides when it leaves the pixel at least half way to the
// keep side, and otherwise the best keep colour's worst pairing decides.
//
// The constants of the pairs of list colours are computed when the operator is built; pairs
// with an area's local colour (which changes from pixel to pixel) are computed per pixel.
//
// Owned by the operator scope; host thread only.

#include "keepdrop/keep_drop_context.h"
#include "keepdrop/keep_drop_imp.h"

#include <algorithm>
#include <vector>

class TKeepAndDropPresentOp : public TKeepDropImp {
public:
    TKeepAndDropPresentOp(const TKeepDropSetup& setup, TKeepDropContext keep,
                          TKeepDropContext drop);

    void BeginArea(const VRect& rect) override;
    void EndArea() override;
    void Process(const TKeepDropRow& row) override { RunRow<false>(row); }

    int32_t T0() const { return t0_; }
    int32_t T1() const { return t1_; }
    uint32_t Factor() const { return factor_; }
    // The opacity of score v (0..65536).
    uint8_t OpacityOf(int32_t v) const {
        if (v <= t0_)
            return 0;
        if (v >= t1_)
            return 255;
        return uint8_t((uint32_t(v - t0_) * factor_ + 0x800000u) >> 24);
    }

protected:
    // The constants of one (drop, keep) pair.
    struct Pair {
        int32_t d[4] = {0, 0, 0, 0}; // K − D
        int32_t b = 0;               // Σ D·d
        int32_t a = 0;               // Σ K·d
        uint32_t inv = 0;            // 0xFFFFFFFF / Σ d², or 0
    };

    template <int N> static Pair MakePair(const uint8_t* drop, const uint8_t* keep) {
        Pair pair;
        uint32_t length = 0;
        for (int c = 0; c < N; ++c) {
            const int32_t d = int32_t(keep[c]) - int32_t(drop[c]);
            pair.d[c] = d;
            pair.b += int32_t(drop[c]) * d;
            pair.a += int32_t(keep[c]) * d;
            length += uint32_t(d * d);
        }
        pair.inv = length ? 0xFFFFFFFFu / length : 0u;
        return pair;
    }

    // The score v of pixel p (see the class comment). keepLocal and dropLocal are the areas'
    // local colours at the pixel, or null. onPair(pair, t) is told the clamped projection t
    // (0..65536) of every pair, drop colour by drop colour; onDrop(score) each drop colour's
    // final score after its pairs.
    template <int N, class OnPair, class OnDrop>
    int32_t Score(const uint8_t* p, const uint8_t* keepLocal, const uint8_t* dropLocal,
                  OnPair&& onPair, OnDrop&& onDrop) {
        const std::vector<TAreaColour>& keeps = keep_.ListColours();
        const std::vector<TAreaColour>& drops = drop_.ListColours();
        const size_t keepCount = keeps.size() + (keepLocal ? 1 : 0);
        const size_t dropCount = drops.size() + (dropLocal ? 1 : 0);
        std::fill_n(keepScores_.begin(), keepCount, 65536);
        int32_t smallestDrop = 65536;
        for (size_t i = 0; i < dropCount; ++i) {
            const bool localDrop = dropLocal && i == 0;
            const uint8_t* D = localDrop ? dropLocal : drops[i - (dropLocal ? 1 : 0)].data();
            int32_t dropScore = 0;
            for (size_t j = 0; j < keepCount; ++j) {
                const bool localKeep = keepLocal && j == 0;
                Pair made;
                const Pair* pair;
                if (localDrop || localKeep) {
                    made = MakePair<N>(D, localKeep ? keepLocal
                                                    : keeps[j - (keepLocal ? 1 : 0)].data());
                    pair = &made;
                } else {
                    pair = &pairs_[(i - (dropLocal ? 1 : 0)) * keeps.size() +
                                   (j - (keepLocal ? 1 : 0))];
                }
                int32_t P = 0;
                for (int c = 0; c < N; ++c)
                    P += int32_t(p[c]) * pair->d[c];
                int32_t t;
                if (P <= pair->b) {
                    keepScores_[j] = 0;
                    t = 0;
                } else if (P >= pair->a) {
                    dropScore = 65536;
                    t = 65536;
                } else {
                    t = int32_t((uint32_t(P - pair->b) * pair->inv) >> 16);
                    dropScore = std::max(dropScore, t);
                    keepScores_[j] = std::min(keepScores_[j], t);
                }
                onPair(*pair, t);
            }
            onDrop(dropScore);
            smallestDrop = std::min(smallestDrop, dropScore);
        }
        int32_t v = smallestDrop;
        if (v < 32768) {
            int32_t largestKeep = 0;
            for (size_t j = 0; j < keepCount; ++j)
                largestKeep = std::max(largestKeep, keepScores_[j]);
            v = largestKeep;
        }
        return v;
    }

    template <bool kColour> void RunRow(const TKeepDropRow& row) {
        ForChannels(Channels(), [&]<int N>() { Run<N, kColour>(row); });
    }

    const TKeepDropContext& Keep() const { return keep_; }
    const TKeepDropContext& Drop() const { return drop_; }

private:
    template <int N, bool kColour> void Run(const TKeepDropRow& row) {
        const EditMode mode = Mode();
        const TKeepDropContext::Row keepArea = keep_.RowAt(row.position, row.width);
        const TKeepDropContext::Row dropArea = drop_.RowAt(row.position, row.width);
        for (int32_t x = 0; x < row.width; ++x) {
            const uint8_t* p = row.colour + ptrdiff_t(x) * row.colourStep;
            uint8_t n;
            if (keepArea.Inside(x)) {
                n = 255;
            } else if (dropArea.Inside(x)) {
                n = 0;
            } else {
                const uint8_t* keepLocal = keepArea.local ? keepArea.LocalColour(x) : nullptr;
                const uint8_t* dropLocal = dropArea.local ? dropArea.LocalColour(x) : nullptr;
                n = OpacityOf(Score<N>(
                    p, keepLocal, dropLocal, [](const Pair&, int32_t) {}, [](int32_t) {}));
            }
            Finish<N, kColour>(row.out + ptrdiff_t(x) * row.outStep,
                               row.old + ptrdiff_t(x) * row.oldStep, p, n, mode);
        }
    }

    TKeepDropContext keep_;
    TKeepDropContext drop_;
    std::vector<int32_t> keepScores_; // one per keep colour (the area's first)
    int32_t t0_;
    int32_t t1_;
    uint32_t factor_ = 0;
    std::vector<Pair> pairs_; // list colours: drop-major, keep-minor
};
