/*
 * Builds the keep/drop details: rows for each list's heading, its sets and their colours, and text
 * for a packed colour's channels in the image's mode. It also builds a 64-bit FNV-1a signature of
 * exactly the content the rows show, so a caller can compare signatures to tell whether the rows
 * would change.
 */
#include "ui/keep_drop_details.h"

#include "image/image_mode.h"

namespace {

// Channel 0 is the lowest byte.
uint8_t Byte(uint32_t packed, int channel) {
    return uint8_t(packed >> (8 * channel));
}

// `value` of 255 as a whole percentage, rounded half up.
int Percent(int value) {
    // Example: 128 gives (12800 + 127) / 255 = 50, and 255 gives 100.
    return (value * 100 + 127) / 255;
}

void AddListRows(std::vector<TDetailsRow>& rows, const TKeepDropList& list, bool keep) {
    // The heading is kept by index rather than by reference, because push_back may reallocate. Its
    // counts are filled in after the loop.
    const size_t heading = rows.size();
    rows.push_back({.kind = TDetailsRow::Heading, .keep = keep});
    size_t on = 0, total = 0;
    const std::vector<TKeepDropSet>& sets = list.Sets();
    for (size_t s = 0; s < sets.size(); ++s) {
        const TKeepDropSet& set = sets[s];
        // Skipped sets still keep their original index in `.set`.
        if (!set.HasColour())
            continue;
        rows.push_back({.kind = TDetailsRow::Set, .keep = keep, .set = s, .enabled = set.enabled});
        for (const TKeepDropColour& colour : set.colours) {
            if (colour.IsEmpty())
                continue;
            rows.push_back({.kind = TDetailsRow::Colour,
                            .keep = keep,
                            .set = s,
                            .enabled = set.enabled,
                            .colour = colour.Packed()});
            ++total;
            // `on` counts colours in enabled sets, while `total` counts every non-empty colour
            // shown.
            if (set.enabled)
                ++on;
        }
    }
    rows[heading].on = on;
    rows[heading].total = total;
}

// 64-bit FNV-1a.
class THash {
public:
    void Add(uint64_t value) {
        // The value's eight bytes are fed in, lowest first.
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xFF;
            hash_ *= 0x100000001B3ull;
        }
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

// What AddListRows takes from a list: each set with colours, by its place, with its flag and
// its colours.
void AddList(THash& hash, const TKeepDropList& list) {
    const std::vector<TKeepDropSet>& sets = list.Sets();
    for (size_t s = 0; s < sets.size(); ++s) {
        const TKeepDropSet& set = sets[s];
        size_t colours = 0;
        for (const TKeepDropColour& colour : set.colours)
            colours += colour.IsEmpty() ? 0 : 1;
        if (!colours)
            continue;
        hash.Add(s);
        // The flag goes in bit 32 above the colour count, so one value carries both.
        hash.Add(uint64_t(set.enabled) << 32 | colours);
        for (const TKeepDropColour& colour : set.colours) {
            if (!colour.IsEmpty())
                hash.Add(colour.Packed());
        }
    }
    // Where one list ends and the other begins.
    hash.Add(~uint64_t(0));
}

} // namespace

std::vector<std::string> ChannelTexts(int32_t mode, uint32_t packed) {
    std::vector<std::string> texts;
    switch (mode) {
    case mode::RGB:
        for (int c = 0; c < 3; ++c)
            texts.push_back(std::to_string(Byte(packed, c)));
        break;
    case mode::Grayscale:
    case mode::Duotone:
        texts.push_back(std::to_string(Byte(packed, 0)));
        break;
    case mode::CMYK:
        // The channels hold 255 less the ink.
        for (int c = 0; c < 4; ++c)
            texts.push_back(std::to_string(Percent(255 - Byte(packed, c))) + "%");
        break;
    case mode::Lab:
        texts.push_back(std::to_string(Percent(Byte(packed, 0))));
        // The a and b bytes are offset by 128, so a byte of 0 shows as -128.
        texts.push_back(std::to_string(int(Byte(packed, 1)) - 128));
        texts.push_back(std::to_string(int(Byte(packed, 2)) - 128));
        break;
    default:
        // Modes not listed give no texts.
        break;
    }
    return texts;
}

std::vector<TDetailsRow> DetailsRows(const TKeepDropList& keep, const TKeepDropList& drop) {
    std::vector<TDetailsRow> rows;
    AddListRows(rows, keep, true);
    AddListRows(rows, drop, false);
    return rows;
}

uint64_t DetailsSignature(const TKeepDropList& keep, const TKeepDropList& drop) {
    THash hash;
    // Keep is hashed before drop, and the end marker keeps a set moving between the two lists from
    // hashing the same.
    AddList(hash, keep);
    AddList(hash, drop);
    return hash.Value();
}
