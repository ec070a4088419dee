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
// with an area's local colour (which changes from pixel to pixel) are computed per pixel. The
// score of a pixel without local colours depends on its colour alone and is remembered in a
// colour cache (keepdrop/colour_cache.h).
//
// Owned by the operator scope; one thread at a time (Clone for others).

#include "keepdrop/colour_cache.h"
#include "keepdrop/keep_drop_context.h"
#include "keepdrop/keep_drop_imp.h"

#include <algorithm>
#include <array>
#include <vector>

class TKeepAndDropPresentOp : public TKeepDropImp {
public:
    TKeepAndDropPresentOp(const TKeepDropSetup& setup, TKeepDropContext keep,
                          TKeepDropContext drop);

    void Process(const TKeepDropRow& row) override { RunRow<false>(row); }
    std::unique_ptr<TKeepDropImp> Clone() const override {
        return std::make_unique<TKeepAndDropPresentOp>(*this);
    }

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
    // Pairs of list colours are evaluated kLanes at a time, a drop colour against a run of keep
    // colours, in loops of fixed length that the compiler turns into vector code.
    static constexpr size_t kLanes = 4;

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

    // The clamped projection t (0..65536) of p on the pair's line. P ≤ B gives 0 and P ≥ A
    // 65536, so that "keep score = min(keep score, t), drop score = max(drop score, t)" is the
    // whole update: 0 zeroes the keep score and leaves the drop score, 65536 the other way
    // round.
    static int32_t Projection(int32_t P, int32_t b, int32_t a, uint32_t inv) {
        const int32_t rel = P - b;
        const int32_t t = int32_t((uint32_t(rel) * inv) >> 16); // meaningful when B < P < A
        return rel <= 0 ? 0 : P >= a ? 65536 : t;
    }
    template <int N> static int32_t Projection(const uint8_t* p, const Pair& pair) {
        int32_t P = 0;
        for (int c = 0; c < N; ++c)
            P += int32_t(p[c]) * pair.d[c];
        return Projection(P, pair.b, pair.a, pair.inv);
    }

    // The projections of p on a run of `count` pairs, each keep score updated with min; returns
    // the largest projection. Whole groups of kLanes pairs go through a loop of fixed length
    // (vector code), the rest one by one. The arrays do not overlap.
    //
    // With kSums it also adds up, for the decontamination, Σ (t + 1) × d per channel into
    // sums[0..N) and Σ (t + 1) into sums[4], in 64 bits: a term is at most 65537 × 255 in size,
    // so no list the engine can hold comes near overflowing them.

    template <int N, bool kSums>
    static int32_t ProjectBlock(const int32_t* __restrict d0, const int32_t* __restrict d1,
                                const int32_t* __restrict d2, const int32_t* __restrict d3,
                                const int32_t* __restrict b, const int32_t* __restrict a,
                                const uint32_t* __restrict inv, size_t count, const uint8_t* p,
                                int32_t* __restrict ks, int64_t* __restrict sums) {
        const int32_t p0 = p[0];
        const int32_t p1 = N > 1 ? p[1] : 0;
        const int32_t p2 = N > 2 ? p[2] : 0;
        const int32_t p3 = N > 3 ? p[3] : 0;
        int32_t lanesMax[kLanes] = {};
        int64_t lanesSum[5][kLanes] = {};
        const size_t whole = count / kLanes * kLanes;
        for (size_t j0 = 0; j0 < whole; j0 += kLanes)
            for (size_t l = 0; l < kLanes; ++l) {
                const size_t j = j0 + l;
                int32_t P = p0 * d0[j];
                if constexpr (N > 1)
                    P += p1 * d1[j];
                if constexpr (N > 2)
                    P += p2 * d2[j];
                if constexpr (N > 3)
                    P += p3 * d3[j];
                const int32_t t = Projection(P, b[j], a[j], inv[j]);
                ks[j] = std::min(ks[j], t);
                lanesMax[l] = std::max(lanesMax[l], t);
                if constexpr (kSums) {
                    const int64_t w = t + 1;
                    lanesSum[0][l] += w * d0[j];
                    if constexpr (N > 1)
                        lanesSum[1][l] += w * d1[j];
                    if constexpr (N > 2)
                        lanesSum[2][l] += w * d2[j];
                    if constexpr (N > 3)
                        lanesSum[3][l] += w * d3[j];
                    lanesSum[4][l] += w;
                }
            }
        int32_t largest = 0;
        for (size_t l = 0; l < kLanes; ++l)
            largest = std::max(largest, lanesMax[l]);
        if constexpr (kSums)
            for (size_t k = 0; k < 5; ++k)
                for (size_t l = 0; l < kLanes; ++l)
                    sums[k] += lanesSum[k][l];
        // The rest, one by one, the same way.
        for (size_t j = whole; j < count; ++j) {
            int32_t P = p0 * d0[j];
            if constexpr (N > 1)
                P += p1 * d1[j];
            if constexpr (N > 2)
                P += p2 * d2[j];
            if constexpr (N > 3)
                P += p3 * d3[j];
            const int32_t t = Projection(P, b[j], a[j], inv[j]);
            ks[j] = std::min(ks[j], t);
            largest = std::max(largest, t);
            if constexpr (kSums) {
                const int64_t w = t + 1;
                sums[0] += w * d0[j];
                if constexpr (N > 1)
                    sums[1] += w * d1[j];
                if constexpr (N > 2)
                    sums[2] += w * d2[j];
                if constexpr (N > 3)
                    sums[3] += w * d3[j];
                sums[4] += w;
            }
        }
        return largest;
    }

    // What Score tells a sink, besides the opacity: Pair(pair, t) for each pair with a local
    // colour; when the sink has kSums, BlockSums(sums) with the sums of ProjectBlock for each
    // list drop colour against the list keep colours; Drop(score) after each drop colour.
    struct TNoSink {
        static constexpr bool kSums = false;
        void Pair(const Pair&, int32_t) {}
        void BlockSums(const int64_t*) {}
        void Drop(int32_t) {}
    };

    // The score v of pixel p (see the class comment). keepLocal and dropLocal are the areas'
    // local colours at the pixel, or null.
    template <int N, class Sink>
    int32_t Score(const uint8_t* p, const uint8_t* keepLocal, const uint8_t* dropLocal,
                  Sink& sink) {
        const std::vector<TAreaColour>& keeps = keep_.ListColours();
        const std::vector<TAreaColour>& drops = drop_.ListColours();
        const size_t first = keepLocal ? 1 : 0; // keep score of list colour j: first + j
        int32_t* ks = keepScores_.data();
        std::fill_n(ks, first + keepList_, 65536);
        int32_t smallestDrop = 65536;

        auto single = [&](const uint8_t* D, const uint8_t* K, size_t j, int32_t& dropScore) {
            const Pair pair = MakePair<N>(D, K);
            const int32_t t = Projection<N>(p, pair);
            dropScore = std::max(dropScore, t);
            ks[j] = std::min(ks[j], t);
            sink.Pair(pair, t);
        };
        auto endDrop = [&](int32_t dropScore) {
            sink.Drop(dropScore);
            smallestDrop = std::min(smallestDrop, dropScore);
        };

        if (dropLocal) {
            int32_t dropScore = 0;
            if (keepLocal)
                single(dropLocal, keepLocal, 0, dropScore);
            for (size_t j = 0; j < keeps.size(); ++j)
                single(dropLocal, keeps[j].data(), first + j, dropScore);
            endDrop(dropScore);
        }
        for (size_t i = 0; i < drops.size(); ++i) {
            int32_t dropScore = 0;
            if (keepLocal)
                single(drops[i].data(), keepLocal, 0, dropScore);
            if (keepList_ != 0) {
                const size_t base = i * keepList_;
                int64_t sums[5] = {0, 0, 0, 0, 0};
                const int32_t largest = ProjectBlock<N, Sink::kSums>(
                    blockD_[0].data() + base, blockD_[1].data() + base, blockD_[2].data() + base,
                    blockD_[3].data() + base, blockB_.data() + base, blockA_.data() + base,
                    blockInv_.data() + base, keepList_, p, ks + first, sums);
                dropScore = std::max(dropScore, largest);
                if constexpr (Sink::kSums)
                    sink.BlockSums(sums);
            }
            endDrop(dropScore);
        }
        int32_t v = smallestDrop;
        if (v < 32768) {
            int32_t largestKeep = 0;
            for (size_t j = 0; j < first + keepList_; ++j)
                largestKeep = std::max(largestKeep, ks[j]);
            v = largestKeep;
        }
        return v;
    }

    template <bool kColour> void RunRow(const TKeepDropRow& row) {
        ForChannels(Channels(), [&]<int N>() { Run<N, kColour>(row); });
    }

    const TKeepDropContext& Keep() const { return keep_; }
    const TKeepDropContext& Drop() const { return drop_; }
    int32_t SideCount() const override { return 2; }
    const TKeepDropContext& Side(int32_t side) const override { return side == 0 ? keep_ : drop_; }

private:
    template <int N, bool kColour> void Run(const TKeepDropRow& row) {
        const EditMode mode = Mode();
        const TKeepDropContext::Row keepArea = SideRow(0, row.position, row.width);
        const TKeepDropContext::Row dropArea = SideRow(1, row.position, row.width);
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
                TNoSink none;
                if (keepLocal || dropLocal) {
                    n = OpacityOf(Score<N>(p, keepLocal, dropLocal, none));
                } else {
                    const uint32_t key = TColourCache<uint8_t>::Key<N>(p);
                    if (const uint8_t* known = opacities_.Find(key)) {
                        n = *known;
                    } else {
                        n = OpacityOf(Score<N>(p, nullptr, nullptr, none));
                        opacities_.Store(key, n);
                    }
                }
            }
            Finish<N, kColour>(row.out + ptrdiff_t(x) * row.outStep,
                               row.old + ptrdiff_t(x) * row.oldStep, p, n, mode);
        }
    }

    TKeepDropContext keep_;
    TKeepDropContext drop_;
    int32_t t0_;
    int32_t t1_;
    uint32_t factor_ = 0;
    // The pairs of list colours, one block of keepList_ entries (one per list keep colour) per
    // list drop colour.
    size_t keepList_ = 0;
    std::array<std::vector<int32_t>, 4> blockD_;
    std::vector<int32_t> blockB_;
    std::vector<int32_t> blockA_;
    std::vector<uint32_t> blockInv_;
    std::vector<int32_t> keepScores_; // the area's first, then the list's
    TColourCache<uint8_t> opacities_; // of pixels without local colours
};
