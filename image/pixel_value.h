#pragma once
// TPixelValue: the bytes of one pixel, one per channel, held by value.
//
// Uniform tiles keep one of these instead of pixels, and the "unmapped" lock exception carries
// one. Images have at most kMaxBytesPerPixel channels: the widest host mode has 6 and images
// that carry the mask as an extra plane add one.
//
// A value type; any thread.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

constexpr int32_t kMaxBytesPerPixel = 8;

struct TPixelValue {
    std::array<uint8_t, kMaxBytesPerPixel> bytes{};
    int32_t count = 0;

    TPixelValue() = default;
    // Throws std::length_error for more than kMaxBytesPerPixel bytes.
    explicit TPixelValue(std::span<const uint8_t> channels) : count(int32_t(channels.size())) {
        if (channels.size() > bytes.size())
            throw std::length_error("too many channels for one pixel");
        std::copy(channels.begin(), channels.end(), bytes.begin());
    }
    // `count` copies of one byte.
    static TPixelValue Repeat(uint8_t byte, int32_t count) {
        TPixelValue value;
        value.count = std::clamp(count, 0, kMaxBytesPerPixel);
        value.bytes.fill(byte);
        return value;
    }

    std::span<const uint8_t> Span() const { return {bytes.data(), size_t(count)}; }
    uint8_t operator[](int32_t channel) const { return bytes[size_t(channel)]; }

    friend bool operator==(const TPixelValue& a, const TPixelValue& b) {
        return a.count == b.count &&
               std::equal(a.bytes.begin(), a.bytes.begin() + a.count, b.bytes.begin());
    }
};
