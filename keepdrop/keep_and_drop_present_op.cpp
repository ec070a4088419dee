#include "keepdrop/keep_and_drop_present_op.h"

#include <cmath>
#include <stdexcept>

TKeepAndDropPresentOp::TKeepAndDropPresentOp(const TKeepDropSetup& setup, TKeepDropContext keep,
                                             TKeepDropContext drop)
    : TKeepDropImp(setup), keep_(std::move(keep)), drop_(std::move(drop)),
      keepScores_(std::max<size_t>(keep_.ColourCount(), 1)) {
    if ((keep_.ColourCount() == 0 && !keep_.HasArea()) ||
        (drop_.ColourCount() == 0 && !drop_.HasArea()))
        throw std::logic_error("a two-sided operator without colours or area on one side");
    const double lo = setup.low;
    const double hi = setup.high;
    t0_ = int32_t(std::floor((255.0 - hi) / 255.0 * 65536.0 + 0.5));
    t1_ = int32_t(std::floor(((255.0 - hi) / 255.0 + (hi - lo) / 255.0) * 65536.0 + 0.5));
    if (t0_ < t1_) {
        factor_ = 0xFF000000u / uint32_t(t1_ - t0_);
    } else if (t1_ <= 32768) {
        t1_ = t0_ + 1;
    } else {
        t0_ = t1_ - 1;
    }

    const std::vector<TAreaColour>& keeps = keep_.ListColours();
    const std::vector<TAreaColour>& drops = drop_.ListColours();
    pairs_.reserve(keeps.size() * drops.size());
    for (const TAreaColour& d : drops)
        for (const TAreaColour& k : keeps)
            ForChannels(Channels(),
                        [&]<int N>() { pairs_.push_back(MakePair<N>(d.data(), k.data())); });
}

void TKeepAndDropPresentOp::BeginArea(const VRect& rect) {
    keep_.BeginArea(rect, Channels(), Setup().colourTileSize);
    drop_.BeginArea(rect, Channels(), Setup().colourTileSize);
}

void TKeepAndDropPresentOp::EndArea() {
    keep_.EndArea();
    drop_.EndArea();
}
