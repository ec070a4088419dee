/*
 * Connects the PNG codec to the host's files. Reads are bounded by ReadFileBytes, with the header
 * checked from its first 33 bytes, and the codec's FormatError becomes an InputError naming the
 * file.
 */
#include "host/files/png_io.h"

#include "host/files/file_io.h"
#include "host/files/input_error.h"

#include <string>

namespace hostapp {

namespace {

constexpr png::Limits kLimits{kMaxImageSide, kMaxImagePixels};

std::string Name(const std::filesystem::path& file) {
    return PathText(file);
}

std::vector<uint8_t> ReadPngBytes(const std::filesystem::path& file) {
    ReadLimits limits;
    limits.maxBytes = kMaxPngBytes;
    // 33 bytes is the signature (8) plus a whole IHDR chunk: length 4, type 4, data 13, CRC 4.
    limits.headerBytes = 33;
    limits.checkHeader = [&](const std::vector<uint8_t>& start) {
        try {
            png::CheckHeader(start, kLimits);
        } catch (const png::FormatError& error) {
            throw InputError(Name(file), error.what());
        }
    };
    return ReadFileBytes(file, limits);
}

} // namespace

Image DecodePng(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    try {
        // DecodePng may get bytes that did not come through ReadPngBytes, so it repeats the header
        // and size checks itself.
        png::CheckHeader(bytes, kLimits);
        if (bytes.size() > kMaxPngBytes)
            throw InputError(Name(file), "is larger than the limit of " +
                                             std::to_string(kMaxPngBytes) + " bytes");
        return png::Decode(bytes, kLimits);
    } catch (const png::FormatError& error) {
        throw InputError(Name(file), error.what());
    }
}

void ReadPngRows(const std::filesystem::path& file, const PngRowSink& sink) {
    std::vector<uint8_t> bytes = ReadPngBytes(file);
    // The codec's refusals come to name the file; the sink's own exceptions pass as they are.
    try {
        // The bytes are moved into the codec rather than copied.
        png::DecodeRows(std::move(bytes), kLimits, sink);
    } catch (const png::FormatError& error) {
        throw InputError(Name(file), error.what());
    }
}

Image ReadPng(const std::filesystem::path& file) {
    return DecodePng(ReadPngBytes(file), file);
}

std::vector<uint8_t> EncodePng(const Image& image) {
    return png::Encode(image);
}

} // namespace hostapp
