// The checksums of the PNG integrity check, against the values every PNG and zlib stream
// carries.

#include "png/png_integrity.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

TEST(PngChecksums, MatchTheKnownValuesWhateverTheLengthAndHowTheBytesAreSplit) {
    constexpr std::string_view fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(png::Crc32(Bytes("")), 0u);
    EXPECT_EQ(png::Crc32(Bytes("123456789")), 0xCBF43926u);
    EXPECT_EQ(png::Crc32(Bytes(fox)), 0x414FA339u);
    EXPECT_EQ(png::Adler32(Bytes("Wikipedia")), 0x11E60398u);
    for (size_t split = 0; split <= fox.size(); ++split) {
        const uint32_t first = png::Crc32(Bytes(fox.substr(0, split)));
        EXPECT_EQ(png::Crc32(Bytes(fox.substr(split)), first), 0x414FA339u) << split;
    }
}

} // namespace
