#pragma once
// PNG images in and out of memory, through zlib: the one PNG codec of our host and of the
// plug-in's session scripts.
//
// Decode accepts PNGs of every colour type at 1, 2, 4 and 8 bits (gray, gray with alpha, RGB,
// RGB with alpha, palette; interlaced or not) and gives 8 bits a channel: gray at a low depth is
// scaled to 0..255, a palette becomes RGB, and a transparency chunk adds an alpha channel. It
// throws FormatError, whose text is the problem ("not a PNG file", "damaged PNG (bad checksum in
// chunk IDAT)", "corrupt PNG (a second palette)"), for bytes that are not a PNG, a damaged PNG
// (a chunk or image-data checksum that does not match, see png_integrity.h), a corrupt one
// (chunks that make no sense, a palette index past the palette, data shorter than the image),
// 16-bit PNGs (8 bits a channel are kept, and the low bits are not dropped silently) and images
// over the given limits. The header is checked before anything is allocated for the pixels.
// Running out of memory throws std::bad_alloc, zlib's memory included (it comes from the C++
// allocator). DecodeRows decodes the same files with the same checks but hands the image over
// row by row, so that the decoded image is never held beside the inflated rows (for the common
// kinds). Encode makes the bytes of an 8-bit PNG with 1 to 4 channels, fast rather than small.
//
// Plain functions; any thread.

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace png {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;        // 1 gray, 2 gray + alpha, 3 RGB, 4 RGBA
    std::vector<uint8_t> pixels; // row-major, interleaved

    bool HasAlpha() const { return channels == 2 || channels == 4; }
    bool IsGray() const { return channels <= 2; }
};

// The largest image a caller accepts.
struct Limits {
    int64_t maxSide = int64_t(1) << 24;
    int64_t maxPixels = int64_t(1) << 29;
};

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& problem) : std::runtime_error(problem) {}
};

// The signature and the header chunk, from the first 33 bytes of a file (fewer for a shorter
// one): throws FormatError when they are not those of a PNG the decoder takes.
void CheckHeader(std::span<const uint8_t> bytes, const Limits& limits);

Image Decode(std::span<const uint8_t> bytes, const Limits& limits);

// Where DecodeRows hands the image: `start` gets its shape (pixels empty) once every check of
// Decode has passed, then `row` each row of width x channels interleaved samples, from the top.
struct RowSink {
    std::function<void(const Image& shape)> start;
    std::function<void(int32_t y, const uint8_t* samples)> row;
};
// The file's bytes are let go of once they are inflated.
void DecodeRows(std::vector<uint8_t> bytes, const Limits& limits, const RowSink& sink);

// Throws std::invalid_argument for pixels that do not fit the image's shape.
std::vector<uint8_t> Encode(const Image& image);

} // namespace png
