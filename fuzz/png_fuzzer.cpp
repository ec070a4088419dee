// libFuzzer target: arbitrary bytes as a PNG file.
//
// Every input is decoded whole and row by row with limits of 4096 pixels on a side and 2^20 in
// all (so that no input allocates more than a few megabytes for its pixels). Nothing may crash,
// hang or read outside the input; a refusal is a png::FormatError. A decoded image has the
// shape it claims, both ways of decoding give the same pixels, and it encodes and decodes back
// to itself.

#include "png/png_codec.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const png::Limits limits{4096, int64_t(1) << 20};
    const std::vector<uint8_t> bytes(data, data + size);
    png::Image image;
    try {
        image = png::Decode(bytes, limits);
    } catch (const png::FormatError&) {
        return 0;
    }
    const size_t stride = size_t(image.width) * size_t(image.channels);
    if (image.channels < 1 || image.channels > 4 || image.pixels.size() != stride * image.height)
        std::abort();
    std::vector<uint8_t> rows;
    png::DecodeRows(bytes, limits,
                    {[&](const png::Image& shape) {
                         if (shape.width != image.width || shape.height != image.height ||
                             shape.channels != image.channels)
                             std::abort();
                     },
                     [&](int32_t, const uint8_t* samples) {
                         rows.insert(rows.end(), samples, samples + stride);
                     }});
    if (rows != image.pixels || png::Decode(png::Encode(image), limits).pixels != image.pixels)
        std::abort();
    return 0;
}
