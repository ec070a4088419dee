/*
 * Builds the two-sided operator. Each side must have colours or an area. The threshold pair
 * becomes the opacity band t0..t1 and its factor, and the constants of every (drop, keep)
 * list-colour pair go into parallel arrays that Score reads one drop colour's block at a time.
 */
#include "keepdrop/keep_and_drop_present_op.h"

#include <cmath>
#include <stdexcept>

TKeepAndDropPresentOp::TKeepAndDropPresentOp(const TKeepDropSetup& setup, TKeepDropContext keep,
                                             TKeepDropContext drop)
    : TKeepDropImp(setup), keep_(std::move(keep)), drop_(std::move(drop)) {
    if ((keep_.ColourCount() == 0 && !keep_.HasArea()) ||
        (drop_.ColourCount() == 0 && !drop_.HasArea()))
        throw std::logic_error("a two-sided operator without colours or area on one side");
    const double lo = setup.low;
    const double hi = setup.high;
    t0_ = int32_t(std::floor((255.0 - hi) / 255.0 * 65536.0 + 0.5));
    t1_ = int32_t(std::floor(((255.0 - hi) / 255.0 + (hi - lo) / 255.0) * 65536.0 + 0.5));
    // Only a positive band width is divided by. A collapsed band is one step wide, so no v lies
    // strictly inside it and OpacityOf never uses the factor, which stays 0.
    if (t0_ < t1_) {
        factor_ = 0xFF000000u / uint32_t(t1_ - t0_);
    } else if (t1_ <= 32768) {
        t1_ = t0_ + 1;
    } else {
        t0_ = t1_ - 1;
    }

    const std::vector<TAreaColour>& keeps = keep_.ListColours();
    const std::vector<TAreaColour>& drops = drop_.ListColours();
    keepList_ = keeps.size();
    const size_t entries = drops.size() * keepList_;
    for (auto& d : blockD_)
        d.assign(entries, 0);
    blockB_.assign(entries, 0);
    blockA_.assign(entries, 0);
    blockInv_.assign(entries, 0);
    for (size_t i = 0; i < drops.size(); ++i)
        for (size_t j = 0; j < keepList_; ++j) {
            const TAreaColour& k = keeps[j];
            Pair pair;
            ForChannels(Channels(),
                        [&]<int N>() { pair = MakePair<N>(drops[i].data(), k.data()); });
            // Pairs are stored drop-major, so each drop colour's pairs form one contiguous run for
            // ProjectBlock; with 3 keeps, drop 1 against keep 2 is entry 1 × 3 + 2 = 5.
            const size_t e = i * keepList_ + j;
            for (size_t c = 0; c < 4; ++c)
                blockD_[c][e] = pair.d[c];
            blockB_[e] = pair.b;
            blockA_[e] = pair.a;
            blockInv_[e] = pair.inv;
        }
    // One slot for a keep-area local colour comes first, then one per list keep colour; Score
    // reuses this buffer for every pixel.
    keepScores_.assign(1 + keepList_, 0);
}
