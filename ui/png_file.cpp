/*
 * Writes a framebuffer as an 8-bit RGB PNG and reads a PNG back as one gray byte per pixel, both
 * through png/png_codec.h. The writer encodes the whole picture in memory, writes the bytes to
 * FILE.part, renames that over the final name, and removes the partial file on each failure after
 * it is created. The reader loads the whole file and checks the header and the pixel count against
 * the caller's limit before it decodes, then reduces the decoded channels to gray.
 */
#include "ui/png_file.h"

#include "png/png_codec.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace ui {

namespace {

// Keeps the first three bytes of each four-byte framebuffer pixel and drops the fourth. Pixel 2,
// for example, reads bytes 8 to 10 and fills bytes 6 to 8 of the RGB buffer.
std::vector<uint8_t> EncodeRgb(const Framebuffer& pixels) {
    const size_t count = size_t(pixels.Width()) * size_t(pixels.Height());
    std::vector<uint8_t> rgb(count * 3);
    const uint8_t* from = pixels.Data();
    for (size_t i = 0; i < count; ++i) {
        rgb[i * 3] = from[i * 4];
        rgb[i * 3 + 1] = from[i * 4 + 1];
        rgb[i * 3 + 2] = from[i * 4 + 2];
    }
    return png::Encode(png::Image{pixels.Width(), pixels.Height(), 3, std::move(rgb)});
}

} // namespace

std::optional<std::string> WritePngSnapshot(const Framebuffer& pixels,
                                            const std::filesystem::path& file) {
    std::vector<uint8_t> png;
    try {
        // Only an allocation failure becomes a returned reason; the caller gets that text instead
        // of an exception.
        png = EncodeRgb(pixels);
    } catch (const std::bad_alloc&) {
        return "not enough memory to encode the picture";
    }
    // The bytes go to FILE.part first, so the final name only receives a file through the rename
    // below, after every byte has been written.
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            return "cannot create " + part.string();
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Closing flushes the stream, so testing the state after close also catches write errors
        // that appear only at the flush.
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return "cannot write " + part.string();
        }
    }
    std::error_code error;
    // The rename replaces FILE. On failure the .part file is removed, and any error from that
    // removal is ignored.
    std::filesystem::rename(part, file, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        return "cannot write " + file.string() + ": " + error.message();
    }
    return std::nullopt;
}

TGrayPicture ReadGrayPng(const std::filesystem::path& file, int64_t maxPixels) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + file.string());
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail())
        throw std::runtime_error("cannot read " + file.string());
    // A file of more than INT32_MAX bytes is refused before the codec sees the buffer.
    if (bytes.size() > size_t(INT32_MAX))
        throw std::runtime_error(file.string() + " is too large");
    // The header is checked against the codec's own limits first, then the picture's size
    // against the document's, before anything is allocated for its pixels.
    const png::Limits limits;
    try {
        png::CheckHeader(bytes, limits);
    } catch (const png::FormatError& error) {
        // The codec's exact not-a-PNG message gets its own reason; any other format error is
        // reported with the codec's text.
        if (std::strcmp(error.what(), "not a PNG file") == 0)
            throw std::runtime_error(file.string() + " is not a PNG picture");
        throw std::runtime_error(file.string() + " cannot be decoded: " + error.what());
    }
    // Offsets 16 and 20 hold the IHDR width and height, four big-endian bytes each, in the
    // standard PNG layout that CheckHeader has just accepted. The product is taken in 64 bits, so
    // two large 32-bit sizes cannot overflow.
    auto bigEndian = [&](size_t at) {
        return int64_t(bytes[at]) << 24 | int64_t(bytes[at + 1]) << 16 |
               int64_t(bytes[at + 2]) << 8 | int64_t(bytes[at + 3]);
    };
    if (bigEndian(16) * bigEndian(20) > maxPixels)
        throw std::runtime_error(file.string() + " has more pixels than the document");
    png::Image image;
    try {
        image = png::Decode(bytes, limits);
    } catch (const png::FormatError& error) {
        throw std::runtime_error(file.string() + " cannot be decoded: " + error.what());
    }
    // Frees the file bytes before the gray buffer is allocated, so both are not held at the same
    // time.
    std::vector<uint8_t>().swap(bytes);
    // Colours by their luminance, in integer weights that sum to 256; alpha is ignored.
    TGrayPicture picture{image.width, image.height, {}};
    const size_t count = size_t(image.width) * size_t(image.height);
    const size_t n = size_t(image.channels);
    // One channel is already gray, so the decoded buffer is moved in without a copy.
    if (n == 1) {
        picture.gray = std::move(image.pixels);
        return picture;
    }
    picture.gray.resize(count);
    const uint8_t* from = image.pixels.data();
    // Two channels take the first byte and ignore the second. Three or more weight the first
    // three: pure red gives (255*77) >> 8 = 76, and white gives 255.
    for (size_t i = 0; i < count; ++i, from += n)
        picture.gray[i] =
            n <= 2 ? from[0] : uint8_t((from[0] * 77 + from[1] * 150 + from[2] * 29) >> 8);
    return picture;
}

} // namespace ui
