#pragma once
// Checks that a PNG file arrived intact before it is decoded: every chunk's CRC-32, the chunk
// structure up to the end chunk, and the Adler-32 checksum of the compressed image data.
// (The decoder itself checks neither, so a damaged file would otherwise decode as a different
// image.)
//
// Plain functions; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hostapp {

// CRC-32 as PNG uses it (polynomial 0xEDB88320, initial and final inversion).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
// Adler-32 as zlib uses it.
uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler = 1);

// What is wrong with the file ("bad checksum in chunk IDAT"), or nullopt when it is intact.
// `bytes` starts with the PNG signature. Inflating the image data takes memory for the
// uncompressed rows; running out throws std::bad_alloc.
std::optional<std::string> PngDamage(std::span<const uint8_t> bytes);

} // namespace hostapp
