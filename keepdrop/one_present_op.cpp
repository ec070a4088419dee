/*
 * Turns a side's colour list into per-channel arrays and fixes the integer band: the two
 * thresholds, the ramp's constants and a table of the ramp for every d strictly between lowD_ and
 * highD_.
 */
#include "keepdrop/one_present_op.h"

#include "keepdrop/integer_sqrt.h"

#include <stdexcept>

TOnePresentOp::TOnePresentOp(const TKeepDropSetup& setup, TKeepDropContext context, int32_t low,
                             int32_t high)
    : TKeepDropImp(setup), context_(std::move(context)) {
    if (context_.ColourCount() == 0 && !context_.HasArea())
        throw std::logic_error("a one-sided operator without colours or area");
    const std::vector<TAreaColour>& list = context_.ListColours();
    listCount_ = list.size();
    for (size_t c = 0; c < 4; ++c) {
        colours_[c].resize(listCount_);
        for (size_t j = 0; j < listCount_; ++j)
            colours_[c][j] = list[j][c];
    }
    const uint32_t channels = uint32_t(Channels());
    // For example low = 10 with 3 channels gives (20)² × 3 = 1200, so lowD_ = 1200 / 81 = 14.
    lowThreshold_ = uint32_t(2 * low) * uint32_t(2 * low) * channels;
    highThreshold_ = uint32_t(2 * high) * uint32_t(2 * high) * channels;
    scale_ = 65025u / channels;
    divisor_ = uint32_t(high - low) * 2u;
    offset_ = uint32_t(low) * 510u;
    lowD_ = lowThreshold_ / 81u;
    // Adding 80 rounds up, so highD_ is the smallest d whose 81 d reaches the high threshold.
    highD_ = (highThreshold_ + 80u) / 81u;
    if (highD_ > lowD_ + 1) {
        ramp_.resize(highD_ - lowD_ - 1);
        // Here low < high (else the two thresholds leave no d between them), so the divisor
        // is not 0.
        for (uint32_t d = lowD_ + 1; d < highD_; ++d) {
            // The factor 9 is √81, which turns √(scale × d) into √(scale × D).
            const uint32_t root = IntegerSqrt(scale_ * d) * 9u;
            const uint32_t value = root > offset_ ? (root - offset_) / divisor_ : 0u;
            ramp_[d - lowD_ - 1] = uint8_t(std::min(value, 255u));
        }
    }
}
