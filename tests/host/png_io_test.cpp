// PNG files through our reader and writer: every kind of file the reader accepts gives the pixels
// it always gave, the writer's files read back unchanged however many chunks they take, and each
// kind of damaged or nonsensical file is refused with its own reason.

#include "host/files/input_error.h"
#include "host/files/png_io.h"
#include "png/png_integrity.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Every fixture path below is resolved against this directory, including the ones that climb to
// ../../samples.
const fs::path kFixtures = fs::path(SELVAGE_FIXTURES);

// 64-bit FNV-1a: each byte is XORed in, then the hash is multiplied by the FNV prime. The hashes
// in the table are this value over decoded pixels, so any change in sample order, channel count or
// scaling changes them.
uint64_t Fnv(const Bytes& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

// PNG keeps lengths, checksums and header integers big-endian, most significant byte first. For
// example, 13 is appended as 00 00 00 0D.
void AppendBigEndian(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// A chunk is the data's length, the four type letters, the data, then a CRC-32 over the type and
// data only. That is why the type and data are gathered into one buffer before the checksum.
void AddChunk(Bytes& file, const std::string& type, const Bytes& data) {
    AppendBigEndian(file, uint32_t(data.size()));
    Bytes typed(type.begin(), type.end());
    typed.insert(typed.end(), data.begin(), data.end());
    file.insert(file.end(), typed.begin(), typed.end());
    AppendBigEndian(file, png::Crc32(typed));
}

// The 13 header bytes are width, height, bit depth, colour type, then compression, filter and
// interlace method, all three left 0. Interlace is therefore byte 12, the one the interlace-method
// case overwrites.
Bytes Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    Bytes data;
    AppendBigEndian(data, width);
    AppendBigEndian(data, height);
    for (const uint8_t field : {depth, colourType, uint8_t(0), uint8_t(0), uint8_t(0)})
        data.push_back(field);
    return data;
}

// compress produces a zlib stream: a 2-byte header, the deflate data, then a 4-byte Adler-32
// trailer. The fault cases below rely on that layout. compressBound gives the worst-case size, and
// compress shrinks size to the bytes actually written.
Bytes Deflated(const Bytes& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, raw.data(), uLong(raw.size())), Z_OK);
    out.resize(size);
    return out;
}

// A file of the header chunk, the given chunks, and the end chunk.
Bytes MakePng(const Bytes& header, const std::vector<std::pair<std::string, Bytes>>& chunks) {
    // The 8-byte PNG signature that every file must open with.
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AddChunk(png, "IHDR", header);
    for (const auto& [type, data] : chunks)
        AddChunk(png, type, data);
    AddChunk(png, "IEND", {});
    return png;
}

// The stride must be set by the shape callback before the first row callback runs. With a stride
// of 0 every row would be copied empty. Each row is width times channels bytes.
std::vector<Bytes> RowsOf(const fs::path& file) {
    std::vector<Bytes> rows;
    size_t stride = 0;
    hostapp::ReadPngRows(file, {[&](const hostapp::Image& shape) {
                                    stride = size_t(shape.width) * size_t(shape.channels);
                                },
                                [&](int32_t, const uint8_t* samples) {
                                    rows.emplace_back(samples, samples + stride);
                                }});
    return rows;
}

// The pixels each file decoded to before the reader moved onto zlib (the fixtures under png/
// are 13 x 11, each also stored interlaced as NAME-adam7.png, with every row filter).
TEST(PngRead, EveryKindGivesThePixelsItAlwaysGave) {
    // channels is the channel count the reader reports; hash is Fnv over the whole decoded pixel
    // buffer.
    struct Kind {
        std::string file;
        int32_t channels;
        uint64_t hash;
    };
    const std::vector<Kind> kinds = {
        {"png/gray1", 1, 0xbbce1c7221bf0b31},
        {"png/gray1-trns", 2, 0x4bceb412bebd22d4},
        {"png/gray2", 1, 0x80e046e7130e0e07},
        {"png/gray2-trns", 2, 0x1ae457ef91d54be4},
        {"png/gray4", 1, 0x6100c1cbada079ac},
        {"png/gray4-trns", 2, 0x760d86f9fabf639c},
        {"png/gray8", 1, 0x1aca8c3abe181e2b},
        {"png/gray8-trns", 2, 0x6b3ed34ef07a039e},
        {"png/grayalpha8", 2, 0x70017045041166a3},
        {"png/palette1", 3, 0x93764454f0ef8f83},
        {"png/palette1-trns", 4, 0xcb2455224b374b51},
        {"png/palette2", 3, 0xbd10e96dddae1eb7},
        {"png/palette2-trns", 4, 0x597ee7d2c0ea5c74},
        {"png/palette4", 3, 0xd1d2e44de6749cbd},
        {"png/palette4-trns", 4, 0x069da549f378a804},
        {"png/palette8", 3, 0xc12deb44aff92236},
        {"png/palette8-trns", 4, 0xacdefeed55fbc447},
        {"png/rgb8", 3, 0x46aaeef25d59111a},
        {"png/rgb8-trns", 4, 0xbb07c63d3b3f6038},
        {"png/rgba8", 4, 0xa2944a8266a13c4f},
        // The bundled sample (ancillary chunks, its data over 15 chunks) and a golden image.
        {"../../samples/chelsea", 3, 0xc44370f9b6992492},
        {"../../samples/chelsea-selection", 1, 0x7fb2b6df922fb30e},
        {"render/rgb_filter_mode0", 3, 0xb9ed9d0e777bd451},
    };
    // Each file is checked three ways: the whole-image decode by its hash, the row-by-row reader
    // against slices of that decode, and for the png/ fixtures the interlaced twin against the
    // same pixels.
    for (const Kind& kind : kinds) {
        const fs::path file = kFixtures / (kind.file + ".png");
        const hostapp::Image image = hostapp::ReadPng(file);
        EXPECT_EQ(image.channels, kind.channels) << kind.file;
        EXPECT_EQ(Fnv(image.pixels), kind.hash) << kind.file;
        const std::vector<Bytes> rows = RowsOf(file);
        // The row reader must deliver exactly one callback per image row, no more and no fewer.
        ASSERT_EQ(rows.size(), size_t(image.height)) << kind.file;
        for (size_t y = 0; y < rows.size(); ++y)
            EXPECT_TRUE(std::equal(rows[y].begin(), rows[y].end(),
                                   image.pixels.begin() + ptrdiff_t(y * rows[y].size())))
                << kind.file << " row " << y;
        // Only the png/ fixtures come with an -adam7 twin; the samples and the render image have
        // none.
        if (kind.file.starts_with("png/")) {
            const fs::path laced = kFixtures / (kind.file + "-adam7.png");
            EXPECT_EQ(hostapp::ReadPng(laced).pixels, image.pixels) << kind.file;
        }
    }
}

// Low depths scale to 0..255, a gray key or a palette's alpha entries become an alpha channel.
TEST(PngRead, LowDepthsAndTransparencyBecomeEightBitChannels) {
    // Four 2-bit pixels in one byte after filter byte 0 give 0, 1, 2, 3, scaled by 85 to 0, 85,
    // 170, 255. The key {0, 2} is the 16-bit gray value 2, so the third pixel gets alpha 0 and the
    // others 255.
    const Bytes gray =
        MakePng(Header(4, 1, 2, 0), {{"tRNS", {0, 2}}, {"IDAT", Deflated({0, 0b00011011})}});
    EXPECT_EQ(hostapp::DecodePng(gray, "g.png").pixels, (Bytes{0, 255, 85, 255, 170, 0, 255, 255}));
    // Three 1-bit pixels from 0b101 are indices 1, 0, 1. The single tRNS entry gives palette entry
    // 0 alpha 7. Entry 1 has no tRNS value, so it stays opaque at 255.
    const Bytes palette = MakePng(
        Header(3, 1, 1, 3),
        {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tRNS", {7}}, {"IDAT", Deflated({0, 0b10100000})}});
    EXPECT_EQ(hostapp::DecodePng(palette, "p.png").pixels,
              (Bytes{40, 50, 60, 255, 10, 20, 30, 7, 40, 50, 60, 255}));
}

// Large enough that its image data takes several chunks, and noisy so that it does not shrink.
TEST(PngWrite, ALargeImageSpansSeveralChunksAndReadsBackWhole) {
    // The 1300 x 1000 gray image fills the first 200 columns of each row with the row number (mod
    // 256). The remaining columns take the top byte of a linear congruential generator, so the
    // compressed data stays larger than one chunk.
    hostapp::Image image{1300, 1000, 1, {}};
    uint32_t state = 12345;
    for (size_t i = 0; i < 1300u * 1000u; ++i) {
        state = state * 1664525u + 1013904223u;
        image.pixels.push_back(i % 1300 < 200 ? uint8_t(i / 1300) : uint8_t(state >> 24));
    }
    const Bytes png = hostapp::EncodePng(image);
    size_t chunks = 0;
    // The walk starts after the signature. The type sits 4 to 8 bytes in, and each chunk spans its
    // data plus 12 bytes: 4 for the length, 4 for the type and 4 for the CRC. Only the IDAT chunks
    // are counted.
    for (size_t at = 8; at + 8 <= png.size();) {
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        chunks +=
            std::string(png.begin() + ptrdiff_t(at) + 4, png.begin() + ptrdiff_t(at) + 8) == "IDAT";
        at += length + 12;
    }
    // More than one IDAT chunk means the decode below must join their data into one stream.
    EXPECT_GT(chunks, 1u);
    EXPECT_EQ(hostapp::DecodePng(png, "big.png").pixels, image.pixels);
}

TEST(PngRead, EachFaultIsRefusedWithItsReason) {
    // Each row opens with its filter byte, here 0, so the decoded pixels are 1 to 8 without the
    // two zeros.
    const Bytes raw = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8}; // two rows of 4 gray pixels, unfiltered
    const Bytes good = Deflated(raw);
    Bytes wrongSum = good;
    ASSERT_GE(wrongSum.size(), 4u);
    wrongSum[wrongSum.size() - 1] ^= 1; // the stream's checksum
    Bytes badHeader = good;
    // Byte 1 of a zlib header carries check bits that make the first two bytes, read as a
    // big-endian number, a multiple of 31. Flipping a bit breaks that. Only the prefix of the
    // message is pinned, because the inner reason comes from zlib.
    badHeader[1] ^= 1;
    Bytes filtered = raw;
    // The second row's filter byte becomes 9, outside the five filter types 0 to 4.
    filtered[5] = 9;
    struct Case {
        std::string what;
        Bytes png;
        std::string message;
    };
    // A 4 x 2, 8-bit gray header shared by most cases. The palette cases reuse the same data,
    // whose samples run up to 8 against a one-entry palette, so the first out-of-range index is 1.
    const Bytes gray = Header(4, 2, 8, 0);
    const std::vector<Case> cases = {
        {"bad zlib header", MakePng(gray, {{"IDAT", badHeader}}),
         "damaged PNG (damaged image data ("},
        {"stream cut short", MakePng(gray, {{"IDAT", Bytes(good.begin(), good.end() - 6)}}),
         "damaged PNG (damaged image data (the compressed data ends early))"},
        {"image-data checksum", MakePng(gray, {{"IDAT", wrongSum}}),
         "damaged PNG (bad checksum of the image data)"},
        {"no image data", MakePng(gray, {}), "damaged PNG (no image data)"},
        {"rows short", MakePng(gray, {{"IDAT", Deflated(Bytes(raw.begin(), raw.begin() + 7))}}),
         "corrupt PNG (the image data is shorter than the image)"},
        {"row filter", MakePng(gray, {{"IDAT", Deflated(filtered)}}),
         "corrupt PNG (unknown row filter 9)"},
        {"unknown critical chunk", MakePng(gray, {{"ABCD", {1}}, {"IDAT", good}}),
         "corrupt PNG (unknown critical chunk ABCD)"},
        {"palette index", MakePng(Header(4, 2, 8, 3), {{"PLTE", {1, 2, 3}}, {"IDAT", good}}),
         "corrupt PNG (palette index 1 past the 1 entries of the palette)"},
        {"no palette", MakePng(Header(4, 2, 8, 3), {{"IDAT", good}}),
         "corrupt PNG (a palette image without a palette)"},
        {"key with alpha", MakePng(Header(2, 2, 8, 4), {{"tRNS", {0, 0}}, {"IDAT", good}}),
         "corrupt PNG (a transparency chunk in an image with alpha)"},
        {"key after data", MakePng(gray, {{"IDAT", good}, {"tRNS", {0, 0}}}),
         "corrupt PNG (a transparency chunk after the image data)"},
        {"depth for RGB", MakePng(Header(4, 2, 4, 2), {{"IDAT", good}}),
         "corrupt PNG (bit depth 4 with colour type 2)"},
        {"interlace method",
         [&] {
             Bytes header = gray;
             // Byte 12 is the interlace method; only 0 and 1 exist, so 2 must be refused.
             header[12] = 2;
             return MakePng(header, {{"IDAT", good}});
         }(),
         "corrupt PNG (unknown interlace method 2)"},
    };
    // Each case must throw InputError. find(...) == 0 requires the message to begin with the file
    // name and the expected reason, while allowing more text after it.
    for (const Case& c : cases) {
        try {
            hostapp::DecodePng(c.png, "f.png");
            // Reaching this line means the damaged file decoded without an error.
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const hostapp::InputError& error) {
            EXPECT_EQ(std::string(error.what()).find("f.png: " + c.message), 0u)
                << c.what << ": " << error.what();
        }
    }
    // Data past the image's rows is inflated and its checksum checked, then let be.
    Bytes longer = raw;
    longer.resize(raw.size() + 100);
    // The extra 100 zero bytes are dropped, and the pixels are the two rows with their filter
    // bytes removed.
    EXPECT_EQ(hostapp::DecodePng(MakePng(gray, {{"IDAT", Deflated(longer)}}), "f.png").pixels,
              (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

} // namespace
