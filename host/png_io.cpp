#include "host/png_io.h"

#include "host/file_io.h"
#include "host/input_error.h"

#include <climits>
#include <cstring>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace hostapp {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::string Name(const std::filesystem::path& file) {
    return PathText(file);
}

} // namespace

Image DecodePng(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        throw InputError(Name(file), "not a PNG file");
    if (bytes.size() > size_t(INT_MAX))
        throw InputError(Name(file), "too large");
    const auto* data = bytes.data();
    const int size = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels))
        throw InputError(Name(file), std::string("corrupt PNG (") + stbi_failure_reason() + ")");
    if (stbi_is_16_bit_from_memory(data, size))
        throw InputError(Name(file), "16 bits per channel is not supported; save it with 8");
    unsigned char* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 0);
    if (!pixels)
        throw InputError(Name(file), std::string("corrupt PNG (") + stbi_failure_reason() + ")");
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels.assign(pixels, pixels + size_t(width) * size_t(height) * size_t(channels));
    stbi_image_free(pixels);
    return image;
}

Image ReadPng(const std::filesystem::path& file) {
    return DecodePng(ReadFileBytes(file), file);
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> out;
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(sink, &out, image.width, image.height, image.channels,
                                image.pixels.data(), image.width * image.channels))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

} // namespace hostapp
