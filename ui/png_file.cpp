#include "ui/png_file.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
// Private to this file: the host has its own copy of the codec.
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace ui {

namespace {

std::vector<uint8_t> EncodeRgb(const Framebuffer& pixels) {
    const size_t count = size_t(pixels.Width()) * size_t(pixels.Height());
    std::vector<uint8_t> rgb(count * 3);
    const uint8_t* from = pixels.Data();
    for (size_t i = 0; i < count; ++i) {
        rgb[i * 3] = from[i * 4];
        rgb[i * 3 + 1] = from[i * 4 + 1];
        rgb[i * 3 + 2] = from[i * 4 + 2];
    }
    std::vector<uint8_t> png;
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(sink, &png, pixels.Width(), pixels.Height(), 3, rgb.data(),
                                pixels.Width() * 3))
        png.clear();
    return png;
}

} // namespace

std::optional<std::string> WritePngSnapshot(const Framebuffer& pixels,
                                            const std::filesystem::path& file) {
    const std::vector<uint8_t> png = EncodeRgb(pixels);
    if (png.empty())
        return "the picture could not be encoded";
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out)
            return "cannot create " + part.string();
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(part, ignored);
            return "cannot write " + part.string();
        }
    }
    std::error_code error;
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
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail())
        throw std::runtime_error("cannot read " + file.string());
    if (bytes.size() > size_t(INT32_MAX))
        throw std::runtime_error(file.string() + " is too large");
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels))
        throw std::runtime_error(file.string() + " is not a PNG picture");
    if (int64_t(width) * int64_t(height) > maxPixels)
        throw std::runtime_error(file.string() + " has more pixels than the document");
    struct Free {
        void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
    };
    const std::unique_ptr<stbi_uc, Free> pixels(
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 1));
    if (!pixels)
        throw std::runtime_error(file.string() + " cannot be decoded: " + stbi_failure_reason());
    TGrayPicture picture{width, height, {}};
    picture.gray.assign(pixels.get(), pixels.get() + size_t(width) * size_t(height));
    return picture;
}

} // namespace ui
