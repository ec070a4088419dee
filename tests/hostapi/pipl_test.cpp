/*
 * Checks the property lists encoded for each plug-in. pipl::Plugins() lists them, and the test
 * reads entry i as resource id 16000 + i; pipl::Encode writes a list for an architecture, and
 * pipl::Decode reads it back into properties. The filter's list is compared byte for byte with one
 * built by hand. The two selection lists are decoded and checked property by property. Truncated
 * lists must fail to decode.
 */
#include "hostapi/pipl.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The filter's list written out by hand from the published layout: marker, version, count,
// then kind, name, catg, vers, entry point, mode and fici, every one vendor '8BIM' with id 0.
std::vector<uint8_t> ExpectedFilterList(const char entryKey[5]) {
    // The ten header bytes are a 2-byte marker of 1, a 4-byte version of 0 and a 4-byte count of
    // 7, matching the seven properties appended below.
    std::vector<uint8_t> b = {1, 0, 0, 0, 0, 0, 7, 0, 0, 0};
    // Writes v little-endian, lowest byte first.
    auto u32 = [&](uint32_t v) {
        for (int s = 0; s < 32; s += 8)
            b.push_back(uint8_t(v >> s));
    };
    // Packs the code with its first character highest, so written little-endian "8BIM" comes out
    // as 'M','I','B','8'; the selection test expects its first property in the same reversed
    // order.
    auto code = [&](const char* c) {
        u32(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 |
            uint32_t(uint8_t(c[2])) << 8 | uint8_t(c[3]));
    };
    // Each property starts with vendor, key, an id of 0 and the data length, which is then
    // followed by that many bytes.
    auto head = [&](const char* key, uint32_t length) {
        code("8BIM");
        code(key);
        u32(0);
        u32(length);
    };
    head("kind", 4);
    code("8BFM");
    head("name", 16); // length byte + "Selvage 4..." (12) padded to 16
    b.push_back(12);
    for (char c : std::string("Selvage 4..."))
        b.push_back(uint8_t(c));
    b.insert(b.end(), 3, 0);
    head("catg", 12); // length byte + "Quillhaven" (10) padded to 12
    b.push_back(10);
    for (char c : std::string("Quillhaven"))
        b.push_back(uint8_t(c));
    b.push_back(0);
    head("vers", 4);
    u32(0x00040000);
    head(entryKey, 16); // "SELVAGEFILTER" + NUL padded to 16
    for (char c : std::string("SELVAGEFILTER"))
        b.push_back(uint8_t(c));
    b.insert(b.end(), 3, 0);
    head("mode", 4);
    b.insert(b.end(), {0x58, 0x40, 0x00, 0x00});
    head("fici", 28);
    for (int i = 0; i < 7; ++i)
        b.insert(b.end(), {1, 1, 0x06, 0});
    return b;
}

TEST(Pipl, FilterListIsByteExactForBothArchitectures) {
    const pipl::PluginInfo& filter = pipl::Plugins()[0];
    ASSERT_EQ(filter.resourceId, 16000);
    // Only the entry point's key differs between the two architectures.
    EXPECT_EQ(pipl::Encode(filter, pipl::Architecture::X86), ExpectedFilterList("wx86"));
    EXPECT_EQ(pipl::Encode(filter, pipl::Architecture::X64), ExpectedFilterList("8664"));
}

TEST(Pipl, SelectionListsHaveSixPropertiesAndTheirEntryPoints) {
    struct Case {
        int id;
        const char* name;
        const char* entry;
    } cases[] = {{16001, "Selvage 4 Select...", "SELVAGESELECTION"},
                 {16002, "Selvage 4: Make Work Path...", "MAKEWORKPATHSELECTION"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Resource ids 16001 and 16002 index the list at 1 and 2.
        const auto& info = pipl::Plugins()[size_t(c.id - 16000)];
        std::vector<pipl::Property> properties;
        ASSERT_TRUE(pipl::Decode(pipl::Encode(info, pipl::Architecture::X86), properties));
        ASSERT_EQ(properties.size(), 6u);
        EXPECT_EQ(properties[0].data, (std::vector<uint8_t>{'M', 'S', 'B', '8'}));
        // The name is stored with a leading length byte, followed by its characters.
        EXPECT_EQ(properties[1].data[0], std::string(c.name).size());
        EXPECT_EQ(std::string(properties[1].data.begin() + 1,
                              properties[1].data.begin() + 1 + properties[1].data[0]),
                  c.name);
        EXPECT_EQ(properties[3].data, (std::vector<uint8_t>{0, 0, 1, 0}));
        // The entry point name is NUL-terminated inside its padded data, so it reads as a C
        // string.
        EXPECT_STREQ(reinterpret_cast<const char*>(properties[4].data.data()), c.entry);
        for (const auto& p : properties) {
            // Every property's data is padded to a multiple of 4 bytes.
            EXPECT_EQ(p.data.size() % 4, 0u);
            EXPECT_EQ(p.id, 0);
        }
    }
}

TEST(Pipl, DecodeRejectsTruncatedLists) {
    auto bytes = pipl::Encode(pipl::Plugins()[0], pipl::Architecture::X64);
    std::vector<pipl::Property> properties;
    // The cuts are empty, inside the ten-byte header, inside the first property, and one byte
    // short of the whole list.
    for (size_t cut : {size_t(0), size_t(9), size_t(20), bytes.size() - 1}) {
        std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_FALSE(pipl::Decode(shorter, properties)) << cut;
    }
}

} // namespace
