/*
 * Accumulates pixel samples into one colour: AddSample and Merge keep a count, per-channel sums, a
 * truncated mean and half-open ranges, and FromPixel and FromPacked build one-sample colours.
 */
#include "keepdrop/keep_drop_colour.h"

#include <algorithm>

TKeepDropColour TKeepDropColour::FromPixel(const uint8_t pixel[kChannels]) {
    TKeepDropColour colour;
    colour.AddSample(pixel);
    return colour;
}

TKeepDropColour TKeepDropColour::FromPacked(uint32_t packed) {
    const uint8_t pixel[kChannels] = {uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16),
                                      uint8_t(packed >> 24)};
    return FromPixel(pixel);
}

uint32_t TKeepDropColour::Packed() const {
    return uint32_t(colour_[0]) | (uint32_t(colour_[1]) << 8) | (uint32_t(colour_[2]) << 16) |
           (uint32_t(colour_[3]) << 24);
}

void TKeepDropColour::AddSample(const uint8_t pixel[kChannels]) {
    ++count_;
    for (size_t c = 0; c < kChannels; ++c) {
        const int32_t v = pixel[c];
        Range& range = ranges_[c];
        // The first sample seeds the sum, mean and range directly; a value of 10 gives the range
        // {10, 11}.
        if (count_ == 1) {
            sums_[c] = uint64_t(v);
            colour_[c] = uint8_t(v);
            range = {v, v + 1};
            continue;
        }
        sums_[c] += uint64_t(v);
        // The mean truncates: samples 10 and 13 give sum 23 and count 2, so the colour is 11.
        colour_[c] = uint8_t(sums_[c] / count_);
        if (v < range.minimum)
            range.minimum = v;
        if (v >= range.end)
            range.end = v + 1;
    }
}

void TKeepDropColour::Merge(const TKeepDropColour& other) {
    if (other.IsEmpty())
        return;
    // Copying avoids a union with an empty colour's zeroed ranges, which would pull every minimum
    // down to 0.
    if (IsEmpty()) {
        *this = other;
        return;
    }
    count_ += other.count_;
    for (size_t c = 0; c < kChannels; ++c) {
        sums_[c] += other.sums_[c];
        colour_[c] = uint8_t(sums_[c] / count_);
        ranges_[c].minimum = std::min(ranges_[c].minimum, other.ranges_[c].minimum);
        ranges_[c].end = std::max(ranges_[c].end, other.ranges_[c].end);
    }
}
