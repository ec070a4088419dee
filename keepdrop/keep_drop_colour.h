#pragma once
// TKeepDropColour: one sampled colour of a keep or drop list: how many pixels were sampled,
// their per-channel sums, the per-channel mean (the colour the engine uses) and per-channel
// ranges [minimum, end), end being one above the largest sample.
//
// A colour with count 0 is an empty entry waiting for its first sample; the engine never sees
// it and it is never written to a file. Channels beyond the image's channel count are sampled
// as zero and carried along.
//
// The counts and sums are 64-bit so that no amount of sampling (a wide eyedropper drag at a
// small zoom adds hundreds of thousands of pixels per mouse event) can wrap them and corrupt
// the mean.
//
// A plain value; any thread may use its own copy.

#include <array>
#include <cstddef>
#include <cstdint>

class TKeepDropColour {
public:
    static constexpr int kChannels = 4;

    struct Range {
        int32_t minimum = 0;
        int32_t end = 0; // one above the largest sample
        friend constexpr bool operator==(const Range&, const Range&) = default;
    };

    TKeepDropColour() = default;
    // A colour holding one sample of `pixel`.
    static TKeepDropColour FromPixel(const uint8_t pixel[kChannels]);
    // A colour holding one sample of a packed colour (channel 0 in the lowest byte).
    static TKeepDropColour FromPacked(uint32_t colour);

    bool IsEmpty() const { return count_ == 0; }
    uint64_t Count() const { return count_; }
    uint64_t Sum(int channel) const { return sums_[size_t(channel)]; }
    // The mean per channel (sum / count, truncated); zeros while empty.
    const std::array<uint8_t, kChannels>& Colour() const { return colour_; }
    uint8_t Channel(int channel) const { return colour_[size_t(channel)]; }
    // The mean packed with channel 0 in the lowest byte.
    uint32_t Packed() const;
    const Range& ChannelRange(int channel) const { return ranges_[size_t(channel)]; }

    // Adds one pixel (four channel bytes).
    void AddSample(const uint8_t pixel[kChannels]);
    // Adds another colour's samples: nothing when it is empty, a copy of it when this one is
    // empty, else counts and sums add, the mean is recomputed and the ranges become their
    // union.
    void Merge(const TKeepDropColour& other);

    friend bool operator==(const TKeepDropColour&, const TKeepDropColour&) = default;

private:
    uint64_t count_ = 0;
    std::array<uint64_t, kChannels> sums_{};
    std::array<uint8_t, kChannels> colour_{};
    std::array<Range, kChannels> ranges_{};
};
