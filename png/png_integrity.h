#pragma once
// Checks that a PNG file arrived intact before it is decoded: every chunk's CRC-32, the chunk
// structure up to the end chunk, the palette and transparency chunks, and the Adler-32 checksum
// of the compressed image data. The rows inflated for the check are handed on, so the decoder
// need not inflate them again.
//
// Plain functions; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace png {

// CRC-32 as PNG uses it (polynomial 0xEDB88320, initial and final inversion).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
// Adler-32 as zlib uses it.
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

// One of the seven passes of an interlaced image: the pixels from (x0, y0) every dx across and
// dy down.
struct AdamPass {
    uint32_t x0, y0, dx, dy;
    uint64_t Width(uint64_t width) const { return width > x0 ? (width - x0 + dx - 1) / dx : 0; }
    uint64_t Height(uint64_t height) const { return height > y0 ? (height - y0 + dy - 1) / dy : 0; }
};
inline constexpr AdamPass kAdamPasses[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The fields of the header chunk, and the sizes they imply.
struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t depth = 0;      // bits per sample
    uint8_t colourType = 0; // 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    uint8_t interlace = 0;  // 0 none, 1 the seven passes

    // Reads the header chunk of a file that starts with the signature and at least 33 bytes.
    static PngHeader Read(std::span<const uint8_t> bytes);
    // Samples per pixel as stored (a palette index is one).
    int Samples() const;
    // The bytes of one stored row of `pixels` pixels, without its filter byte.
    uint64_t RowBytes(uint64_t pixels) const;
    // The bytes of the whole uncompressed image data: every row of every pass with its filter
    // byte.
    uint64_t ImageDataBytes() const;
};

// The outcome of the check: what is wrong with the file, as damage ("bad checksum in chunk IDAT")
// or as chunks that make no sense although intact (`fault`: "a second palette"), or, for an
// intact file, its uncompressed rows (each a filter byte and the filtered samples), and its
// palette (3 bytes an entry) and transparency chunk when it has them. `rows` holds exactly
// ImageDataBytes(); `shortRows` says the compressed data ended before filling them.
struct PngCheck {
    std::optional<std::string> damage;
    std::optional<std::string> fault;
    std::vector<uint8_t> rows;
    bool shortRows = false;
    std::vector<uint8_t> palette;
    std::optional<std::vector<uint8_t>> transparency;

    bool PaletteOrTransparency() const { return !palette.empty() || transparency.has_value(); }
};

// `bytes` starts with the PNG signature and a header chunk whose sizes are within the host's
// limits. Inflating the image data takes memory for the uncompressed rows; running out throws
// std::bad_alloc.
PngCheck CheckPng(std::span<const uint8_t> bytes);

} // namespace png
