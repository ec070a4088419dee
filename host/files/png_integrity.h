#pragma once
// Checks that a PNG file arrived intact before it is decoded: every chunk's CRC-32, the chunk
// structure up to the end chunk, and the Adler-32 checksum of the compressed image data. The
// rows inflated for the check are handed on, so the decoder need not inflate them again.
// (The decoder itself checks neither, so a damaged file would otherwise decode as a different
// image.)
//
// Plain functions; any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace hostapp {

// CRC-32 as PNG uses it (polynomial 0xEDB88320, initial and final inversion).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
// Adler-32 as zlib uses it.
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

// The outcome of the check: what is wrong with the file ("bad checksum in chunk IDAT"), or, for
// an intact file, its uncompressed rows (each a filter byte and the filtered samples) and
// whether it has chunks that change how samples become pixels (a palette, a transparency
// chunk).
struct PngCheck {
    struct RowsFree {
        void operator()(uint8_t* rows) const;
    };
    std::optional<std::string> damage;
    std::unique_ptr<uint8_t, RowsFree> rows;
    size_t rowBytes = 0; // the size of `rows`
    bool paletteOrTransparency = false;
};

// `bytes` starts with the PNG signature. Inflating the image data takes memory for the
// uncompressed rows; running out throws std::bad_alloc.
PngCheck CheckPng(std::span<const uint8_t> bytes);

} // namespace hostapp
