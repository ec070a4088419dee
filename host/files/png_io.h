#pragma once
// PNG files in and out, through zlib.
//
// ReadPng accepts PNGs of every colour type at 1, 2, 4 and 8 bits (gray, gray with alpha, RGB,
// RGB with alpha, palette; interlaced or not) and gives 8 bits a channel: gray at a low depth is
// scaled to 0..255, a palette becomes RGB, and a transparency chunk adds an alpha channel. It
// throws InputError naming the file for a missing or unreadable file, bytes that are not a PNG,
// a damaged PNG (a chunk or image-data checksum that does not match, see png_integrity.h), a
// corrupt PNG (chunks that make no sense, a palette index past the palette, data shorter than
// the image), 16-bit PNGs (the host keeps 8 bits per channel and will not drop the low bits
// silently) and images over the limits below. The header is checked before anything is
// allocated for the pixels, and files over kMaxPngBytes are not read to the end. Running out of
// memory while decoding or encoding throws std::bad_alloc, zlib's memory included. ReadPngRows
// decodes the same files with the same checks but hands the image over row by row, so that the
// decoded image is never held beside the inflated rows (for the common kinds). EncodePng makes
// the bytes of an 8-bit PNG with 1 to 4 channels, fast rather than small.
//
// Plain functions; any thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace hostapp {

// The largest image the host opens: at most 16777216 pixels on a side and 536870912 pixels
// (512 Mi) in all, from a file of at most 2 GiB - 1 bytes.
constexpr int64_t kMaxImageSide = int64_t(1) << 24;
constexpr int64_t kMaxImagePixels = int64_t(1) << 29;
constexpr size_t kMaxPngBytes = size_t(INT32_MAX);

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;        // 1 gray, 2 gray + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels; // row-major, interleaved

    bool HasAlpha() const { return channels == 2 || channels == 4; }
    bool IsGray() const { return channels <= 2; }
};

Image ReadPng(const std::filesystem::path& file);

// Where ReadPngRows hands the image: `start` gets its shape (pixels empty) once every check of
// ReadPng has passed, then `row` each row of width x channels interleaved samples, from the top.
struct PngRowSink {
    std::function<void(const Image& shape)> start;
    std::function<void(int32_t y, const uint8_t* samples)> row;
};
void ReadPngRows(const std::filesystem::path& file, const PngRowSink& sink);
Image DecodePng(const std::vector<uint8_t>& bytes, const std::filesystem::path& file);
std::vector<uint8_t> EncodePng(const Image& image);

} // namespace hostapp
