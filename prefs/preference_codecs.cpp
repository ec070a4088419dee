/*
 * Implements each record's fixed-size encoding. Encode fills a zero-initialised array, so unused
 * and padding bytes are written as 0. Decode accepts only a span of exactly that length and
 * rebuilds the value from the same offsets. A flag reads back true for any nonzero byte.
 */
#include "prefs/preference_codecs.h"

namespace {

// Lays a rectangle out as four 16-bit fields at offsets 0, 2, 4 and 6, in top, left, bottom, right
// order. GetRect reads them in the same order, which matches TScreenRect16's member order, so the
// braced initialiser fills it correctly.
void PutRect(uint8_t* p, const TScreenRect16& r) {
    PutI16(p, r.top);
    PutI16(p + 2, r.left);
    PutI16(p + 4, r.bottom);
    PutI16(p + 6, r.right);
}

TScreenRect16 GetRect(const uint8_t* p) {
    return {GetI16(p), GetI16(p + 2), GetI16(p + 4), GetI16(p + 6)};
}

} // namespace

std::array<uint8_t, 8> TToolboxRecord::Encode() const {
    std::array<uint8_t, 8> b{};
    PutI32(b.data(), toolId);
    // Mode goes in byte 4; bytes 5 to 7 stay 0.
    b[4] = mode;
    return b;
}

std::optional<TToolboxRecord> TToolboxRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 8)
        return std::nullopt;
    return TToolboxRecord{GetI32(data.data()), data[4]};
}

std::array<uint8_t, 10> TPaletteRecord::Encode() const {
    std::array<uint8_t, 10> b{};
    b[0] = shown ? 1 : 0;
    // Byte 1 is left 0; the rectangle occupies bytes 2 to 9.
    PutRect(b.data() + 2, client);
    return b;
}

std::optional<TPaletteRecord> TPaletteRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 10)
        return std::nullopt;
    return TPaletteRecord{data[0] != 0, GetRect(data.data() + 2)};
}

std::array<uint8_t, 8> TOptionsPaletteRecord::Encode() const {
    std::array<uint8_t, 8> b{};
    b[0] = shown ? 1 : 0;
    // Top goes at offset 2, left at 4 and the tablet flag at 6; byte 7 stays 0.
    PutI16(b.data() + 2, top);
    PutI16(b.data() + 4, left);
    b[6] = tabletSupport ? 1 : 0;
    return b;
}

std::optional<TOptionsPaletteRecord> TOptionsPaletteRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 8)
        return std::nullopt;
    return TOptionsPaletteRecord{data[0] != 0, GetI16(data.data() + 2), GetI16(data.data() + 4),
                                 data[6] != 0};
}

std::array<uint8_t, 6> TSmallPaletteRecord::Encode() const {
    std::array<uint8_t, 6> b{};
    b[0] = shown ? 1 : 0;
    PutI16(b.data() + 2, top);
    PutI16(b.data() + 4, left);
    return b;
}

std::optional<TSmallPaletteRecord> TSmallPaletteRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 6)
        return std::nullopt;
    return TSmallPaletteRecord{data[0] != 0, GetI16(data.data() + 2), GetI16(data.data() + 4)};
}

std::array<uint8_t, 1> TWorkWindowRecord::Encode() const {
    return {uint8_t(maximized ? 1 : 0)};
}

std::optional<TWorkWindowRecord> TWorkWindowRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 1)
        return std::nullopt;
    return TWorkWindowRecord{data[0] != 0};
}

std::array<uint8_t, 12> TMapWindowRecord::Encode() const {
    std::array<uint8_t, 12> b{};
    PutRect(b.data(), client);
    // The rectangle fills bytes 0 to 7, so the view mode goes at offset 8.
    PutI32(b.data() + 8, viewMode);
    return b;
}

std::optional<TMapWindowRecord> TMapWindowRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 12)
        return std::nullopt;
    return TMapWindowRecord{GetRect(data.data()), GetI32(data.data() + 8)};
}

std::array<uint8_t, 8> TTutorialRecord::Encode() const {
    std::array<uint8_t, 8> b{};
    b[0] = showWelcome ? 1 : 0;
    // Bytes 1 to 3 stay 0, so the 32-bit value sits at offset 4.
    PutI32(b.data() + 4, lastTutorial);
    return b;
}

std::optional<TTutorialRecord> TTutorialRecord::Decode(std::span<const uint8_t> data) {
    if (data.size() != 8)
        return std::nullopt;
    return TTutorialRecord{data[0] != 0, GetI32(data.data() + 4)};
}

std::array<uint8_t, 4> TChokeRecord::Encode() const {
    std::array<uint8_t, 4> b{};
    PutI32(b.data(), value);
    return b;
}

std::optional<TChokeRecord> TChokeRecord::Decode(std::span<const uint8_t> data) {
    // A record of 3 or 5 bytes yields nullopt rather than a partial read.
    if (data.size() != 4)
        return std::nullopt;
    return TChokeRecord{GetI32(data.data())};
}
