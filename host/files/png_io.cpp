#include "host/files/png_io.h"

#include "host/files/file_io.h"
#include "host/files/input_error.h"
#include "host/files/png_integrity.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace hostapp {
namespace {
void* Reallocate(void* block, size_t oldSize, size_t newSize) {
    void* grown = ::operator new(newSize, std::nothrow);
    if (grown && block)
        std::memcpy(grown, block, std::min(oldSize, newSize));
    if (grown)
        ::operator delete(block);
    return grown;
}
} // namespace
} // namespace hostapp

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
// stb allocates through the C++ allocator (answering null when it fails), so its memory is the
// same as the rest of the host's.
#define STBI_MALLOC(size) ::operator new(size, std::nothrow)
#define STBI_FREE(block) ::operator delete(block)
#define STBI_REALLOC_SIZED(block, oldSize, newSize) hostapp::Reallocate(block, oldSize, newSize)
#define STBIW_MALLOC(size) ::operator new(size, std::nothrow)
#define STBIW_FREE(block) ::operator delete(block)
#define STBIW_REALLOC_SIZED(block, oldSize, newSize) hostapp::Reallocate(block, oldSize, newSize)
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

namespace {

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The signature and the header chunk, checked before the pixels cost anything.
void CheckHeader(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        throw InputError(Name(file), "not a PNG file");
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        throw InputError(Name(file), "corrupt PNG (no header chunk)");
    const int64_t width = BigEndian(&bytes[16]), height = BigEndian(&bytes[20]);
    if (width == 0 || height == 0)
        throw InputError(Name(file), "corrupt PNG (an image without pixels)");
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
        throw InputError(Name(file), "is " + std::to_string(width) + "x" + std::to_string(height) +
                                         " pixels, over the limit of " +
                                         std::to_string(kMaxImageSide) + " on a side and " +
                                         std::to_string(kMaxImagePixels) + " in all");
    if (bytes[24] == 16)
        throw InputError(Name(file), "16 bits per channel is not supported; save it with 8");
}

uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The common kind: 8-bit gray, gray with alpha, RGB or RGBA, not interlaced, without palette or
// transparency chunk; its rows are unfiltered straight from the rows the check inflated. The
// shape of such an image (pixels left empty), or nullopt for any other kind (the general decoder
// takes it); throws InputError when the rows do not fit the header.
std::optional<Image> CommonShape(const std::vector<uint8_t>& bytes, const PngCheck& check,
                                 const std::filesystem::path& file) {
    const uint32_t width = BigEndian(&bytes[16]), height = BigEndian(&bytes[20]);
    const uint8_t depth = bytes[24], type = bytes[25], interlace = bytes[28];
    const int channels = type == 0 ? 1 : type == 4 ? 2 : type == 2 ? 3 : type == 6 ? 4 : 0;
    if (depth != 8 || channels == 0 || interlace != 0 || check.paletteOrTransparency)
        return std::nullopt;
    const size_t stride = size_t(width) * size_t(channels);
    if (check.rowBytes < size_t(height) * (stride + 1))
        throw InputError(Name(file), "corrupt PNG (the image data is shorter than the image)");
    Image image;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.channels = channels;
    return image;
}

// Unfilters one row (`in` is its filter byte and filtered samples) into `row`, with `up` the
// row above it (null for the first).
void UnfilterRow(const uint8_t* in, uint8_t* row, const uint8_t* up, size_t stride, size_t n,
                 const std::filesystem::path& file) {
    const uint8_t* x = in + 1;
    switch (in[0]) {
    case 0:
        std::memcpy(row, x, stride);
        break;
    case 1:
        for (size_t i = 0; i < stride; ++i)
            row[i] = uint8_t(x[i] + (i >= n ? row[i - n] : 0));
        break;
    case 2:
        for (size_t i = 0; i < stride; ++i)
            row[i] = uint8_t(x[i] + (up ? up[i] : 0));
        break;
    case 3:
        for (size_t i = 0; i < stride; ++i)
            row[i] = uint8_t(x[i] + (((i >= n ? row[i - n] : 0) + (up ? up[i] : 0)) >> 1));
        break;
    case 4:
        for (size_t i = 0; i < stride; ++i)
            row[i] = uint8_t(x[i] + Paeth(i >= n ? row[i - n] : 0, up ? up[i] : 0,
                                          i >= n && up ? up[i - n] : 0));
        break;
    default:
        throw InputError(Name(file),
                         "corrupt PNG (unknown row filter " + std::to_string(in[0]) + ")");
    }
}

// The whole image of the common kind.
Image Unfilter(Image image, const PngCheck& check, const std::filesystem::path& file) {
    const size_t n = size_t(image.channels), stride = size_t(image.width) * n;
    image.pixels.resize(size_t(image.height) * stride);
    const uint8_t* in = check.rows.get();
    for (size_t y = 0; y < size_t(image.height); ++y, in += stride + 1) {
        uint8_t* row = image.pixels.data() + y * stride;
        UnfilterRow(in, row, y ? row - stride : nullptr, stride, n, file);
    }
    return image;
}

std::string Reason(const char* why) {
    return why && *why ? why : "the decoder gave no reason";
}

struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

} // namespace

namespace {

// The checks every decode starts with; the rows the integrity check inflated come back in it.
PngCheck CheckedRows(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    CheckHeader(bytes, file);
    if (bytes.size() > kMaxPngBytes)
        throw InputError(Name(file),
                         "is larger than the limit of " + std::to_string(kMaxPngBytes) + " bytes");
    PngCheck check = CheckPng(bytes);
    if (check.damage)
        throw InputError(Name(file), "damaged PNG (" + *check.damage + ")");
    return check;
}

// Any other kind, through the general decoder.
Image DecodeGeneral(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    const auto* data = bytes.data();
    const int size = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, 0));
    if (!pixels) {
        const std::string reason = Reason(stbi_failure_reason());
        if (reason == "outofmem")
            throw std::bad_alloc();
        throw InputError(Name(file), "corrupt PNG (" + reason + ")");
    }
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    image.pixels.assign(pixels.get(),
                        pixels.get() + size_t(width) * size_t(height) * size_t(channels));
    return image;
}

std::vector<uint8_t> ReadPngBytes(const std::filesystem::path& file) {
    ReadLimits limits;
    limits.maxBytes = kMaxPngBytes;
    limits.headerBytes = 33;
    limits.checkHeader = [&](const std::vector<uint8_t>& start) { CheckHeader(start, file); };
    return ReadFileBytes(file, limits);
}

} // namespace

Image DecodePng(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    PngCheck check = CheckedRows(bytes, file);
    if (std::optional<Image> shape = CommonShape(bytes, check, file))
        return Unfilter(std::move(*shape), check, file);
    check.rows.reset();
    return DecodeGeneral(bytes, file);
}

void ReadPngRows(const std::filesystem::path& file, const PngRowSink& sink) {
    std::vector<uint8_t> bytes = ReadPngBytes(file);
    PngCheck check = CheckedRows(bytes, file);
    std::optional<Image> shape = CommonShape(bytes, check, file);
    if (!shape) {
        check.rows.reset();
        const Image image = DecodeGeneral(bytes, file);
        std::vector<uint8_t>().swap(bytes);
        sink.start(image);
        const size_t stride = size_t(image.width) * size_t(image.channels);
        for (int32_t y = 0; y < image.height; ++y)
            sink.row(y, image.pixels.data() + size_t(y) * stride);
        return;
    }
    std::vector<uint8_t>().swap(bytes);
    // Every row's filter is known before the first row is handed over, so the file fails here,
    // before the sink's own checks, as it fails in ReadPng.
    const size_t n = size_t(shape->channels), stride = size_t(shape->width) * n;
    const uint8_t* in = check.rows.get();
    for (int32_t y = 0; y < shape->height; ++y)
        if (const uint8_t filter = in[size_t(y) * (stride + 1)]; filter > 4)
            throw InputError(Name(file),
                             "corrupt PNG (unknown row filter " + std::to_string(filter) + ")");
    sink.start(*shape);
    // Two rows: the one being unfiltered and the one above it.
    std::vector<uint8_t> row(stride), up(stride);
    for (int32_t y = 0; y < shape->height; ++y, in += stride + 1) {
        UnfilterRow(in, row.data(), y ? up.data() : nullptr, stride, n, file);
        sink.row(y, row.data());
        row.swap(up);
    }
}

Image ReadPng(const std::filesystem::path& file) {
    return DecodePng(ReadPngBytes(file), file);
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
        throw std::bad_alloc(); // the encoder fails only when memory runs out
    return out;
}

} // namespace hostapp
