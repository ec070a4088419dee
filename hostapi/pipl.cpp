/*
 * Builds and parses PiPL resources as little-endian bytes. Encode feeds one table entry's
 * properties through Writer in a fixed order: kind, name, category, version, entry point, modes,
 * then filter cases where the entry has them. Writer::Finish puts a ten-byte header in front of
 * the records: a 16-bit 1, a 32-bit version 0 and the record count. Each record is a 16-byte head
 * (vendor, key, id, length) followed by data padded to four bytes. Decode walks the same layout
 * back into Property records.
 */
#include "hostapi/pipl.h"

#include "hostapi/host_api.h"

#include <cstring>
#include <string_view>

namespace pipl {

namespace {

// Only the filter entry carries filter case information; the two selection entries share a kind
// and version and differ in name, resource id and entry point.
constexpr PluginInfo kPlugins[] = {
    {16000, FourCC("8BFM"), "Selvage 4...", "Quillhaven", 0x00040000, "SELVAGEFILTER", true},
    {16001, FourCC("8BSM"), "Selvage 4 Select...", "Quillhaven", 0x00010000, "SELVAGESELECTION",
     false},
    {16002, FourCC("8BSM"), "Selvage 4: Make Work Path...", "Quillhaven", 0x00010000,
     "MAKEWORKPATHSELECTION", false},
};

// Supported modes, most significant bit first: grayscale, RGB and CMYK in the first byte,
// Lab in the second.
constexpr uint8_t kModes[4] = {0x58, 0x40, 0x00, 0x00};

// Filter case information: for each of the seven filter cases, straight data in and out,
// works with blank data and filters layer masks.
constexpr uint8_t kFilterCase[4] = {1, 1, 0x06, 0};

class Writer {
public:
    void Int16(int16_t value) {
        Byte(uint8_t(value));
        Byte(uint8_t(uint16_t(value) >> 8));
    }
    void Int32(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            Byte(uint8_t(value >> shift));
    }
    void Byte(uint8_t value) { bytes_.push_back(value); }

    // A property record; `data` is padded with zeros to a multiple of four bytes and the length
    // field holds the padded length, which satisfies both readings hosts make of it.
    void PropertyRecord(uint32_t key, std::vector<uint8_t> data) {
        // Example: the 12-character name "Selvage 4..." becomes a 13-byte Pascal string, padded
        // here to 16 bytes, and 16 goes into the length field.
        while (data.size() % 4 != 0)
            data.push_back(0);
        Int32(FourCC("8BIM"));
        Int32(key);
        Int32(0);
        Int32(uint32_t(data.size()));
        bytes_.insert(bytes_.end(), data.begin(), data.end());
        // The count is what Finish writes into the header.
        ++count_;
    }

    // The header goes in a separate Writer because the record count is known only after every
    // record has been written.
    std::vector<uint8_t> Finish() {
        std::vector<uint8_t> out;
        Writer head;
        head.Int16(1);
        head.Int32(0);
        head.Int32(count_);
        out = std::move(head.bytes_);
        out.insert(out.end(), bytes_.begin(), bytes_.end());
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
    uint32_t count_ = 0;
};

// Example: a version of 0x00040000 (major 4, minor 0) is stored as the bytes 00 00 04 00.
std::vector<uint8_t> LittleEndian(uint32_t value) {
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// A length byte and then the text, with no terminator; PropertyRecord adds the padding.
std::vector<uint8_t> PascalString(std::string_view text) {
    std::vector<uint8_t> data(text.size() + 1);
    data[0] = uint8_t(text.size());
    std::memcpy(data.data() + 1, text.data(), text.size());
    return data;
}

// The text and one zero terminator: "SELVAGEFILTER" takes 14 bytes, which PropertyRecord pads to
// 16.
std::vector<uint8_t> CString(std::string_view text) {
    std::vector<uint8_t> data(text.size() + 1, 0);
    std::memcpy(data.data(), text.data(), text.size());
    return data;
}

} // namespace

const std::span<const PluginInfo> Plugins() {
    return kPlugins;
}

std::vector<uint8_t> Encode(const PluginInfo& plugin, Architecture architecture) {
    Writer writer;
    writer.PropertyRecord(FourCC("kind"), LittleEndian(plugin.kind));
    writer.PropertyRecord(FourCC("name"), PascalString(plugin.name));
    writer.PropertyRecord(FourCC("catg"), PascalString(plugin.category));
    writer.PropertyRecord(FourCC("vers"), LittleEndian(plugin.version));
    writer.PropertyRecord(architecture == Architecture::X86 ? FourCC("wx86") : FourCC("8664"),
                          CString(plugin.entryPoint));
    writer.PropertyRecord(FourCC("mode"), std::vector<uint8_t>(kModes, kModes + 4));
    if (plugin.hasFilterCaseInfo) {
        std::vector<uint8_t> cases;
        // 28 bytes: the same four-byte case record once for each of the seven filter cases.
        for (int i = 0; i < 7; ++i)
            cases.insert(cases.end(), kFilterCase, kFilterCase + 4);
        writer.PropertyRecord(FourCC("fici"), cases);
    }
    return writer.Finish();
}

// On a false return, `properties` keeps the records read before the failure.
bool Decode(std::span<const uint8_t> bytes, std::vector<Property>& properties) {
    properties.clear();
    auto read32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    // Only the 32-bit version at offset 2 is checked; the leading 16-bit field is not read.
    if (bytes.size() < 10)
        return false;
    if (read32(2) != 0) // version
        return false;
    const uint32_t count = read32(6);
    size_t at = 10;
    for (uint32_t i = 0; i < count; ++i) {
        // `at` never passes the size here, so this subtraction stays in range where `at + 16`
        // could wrap.
        if (bytes.size() - at < 16)
            return false;
        Property property;
        property.vendor = read32(at);
        property.key = read32(at + 4);
        property.id = int32_t(read32(at + 8));
        const uint32_t length = read32(at + 12);
        // Rounds up to a multiple of four: a length of 5 reads 8 bytes, and a length of 16 stays
        // 16.
        const size_t padded = (size_t(length) + 3) & ~size_t(3);
        at += 16;
        if (bytes.size() - at < padded)
            return false;
        property.data.assign(bytes.begin() + at, bytes.begin() + at + padded);
        at += padded;
        properties.push_back(std::move(property));
    }
    return true;
}

} // namespace pipl
