/*
 * Reads, checks, decodes and encodes PNG files with stb_image and stb_image_write, which are built
 * here with their allocations routed through the C++ allocator. ReadPng reads the file under a
 * size limit, checking the header on its first 33 bytes. DecodePng then repeats the header check,
 * enforces the byte limit and verifies chunk checksums with PngDamage before decoding anything.
 * Decoder failures become InputError, except running out of memory, which becomes std::bad_alloc.
 * EncodePng writes into a growing byte vector.
 */
#include "host/png_io.h"

#include "host/file_io.h"
#include "host/input_error.h"
#include "host/png_integrity.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace hostapp {
namespace {
// Gives stb the realloc it expects. The smaller of the two sizes is copied into a new block, and
// the old block is freed only once the new one exists, so on failure null comes back and the old
// block stays valid.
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

// Reads a 4-byte big-endian value, the byte order PNG uses for its integers.
uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The signature and the header chunk, checked before the pixels cost anything.
void CheckHeader(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        throw InputError(Name(file), "not a PNG file");
    // 33 bytes cover the 8-byte signature and the whole header chunk: 4 bytes length, 4 type, 13
    // data and 4 CRC. The type sits at offset 12.
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        throw InputError(Name(file), "corrupt PNG (no header chunk)");
    // Header data starts at offset 16 with width, then height, then the bit depth at offset 24.
    // Widening to 64 bits keeps width * height from overflowing.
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

std::string Reason(const char* why) {
    return why && *why ? why : "the decoder gave no reason";
}

struct StbFree {
    void operator()(unsigned char* pixels) const { stbi_image_free(pixels); }
};

} // namespace

Image DecodePng(const std::vector<uint8_t>& bytes, const std::filesystem::path& file) {
    CheckHeader(bytes, file);
    if (bytes.size() > kMaxPngBytes)
        throw InputError(Name(file),
                         "is larger than the limit of " + std::to_string(kMaxPngBytes) + " bytes");
    if (const auto damage = PngDamage(bytes))
        throw InputError(Name(file), "damaged PNG (" + *damage + ")");
    const auto* data = bytes.data();
    const int size = int(bytes.size());
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, 0));
    if (!pixels) {
        const std::string reason = Reason(stbi_failure_reason());
        // stb reports exhaustion with this reason string. It is rethrown as bad_alloc so callers
        // treat it as a memory failure, not a bad file.
        if (reason == "outofmem")
            throw std::bad_alloc();
        throw InputError(Name(file), "corrupt PNG (" + reason + ")");
    }
    Image image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    // Copies out of stb's buffer, which the unique_ptr frees on return; the size is the decoded
    // width times height times channels.
    image.pixels.assign(pixels.get(),
                        pixels.get() + size_t(width) * size_t(height) * size_t(channels));
    return image;
}

Image ReadPng(const std::filesystem::path& file) {
    ReadLimits limits;
    limits.maxBytes = kMaxPngBytes;
    limits.headerBytes = 33;
    limits.checkHeader = [&](const std::vector<uint8_t>& start) { CheckHeader(start, file); };
    return DecodePng(ReadFileBytes(file, limits), file);
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> out;
    auto sink = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        const auto* begin = static_cast<const uint8_t*>(data);
        bytes->insert(bytes->end(), begin, begin + size);
    };
    // The row stride is width * channels bytes, because the pixels are tightly packed.
    if (!stbi_write_png_to_func(sink, &out, image.width, image.height, image.channels,
                                image.pixels.data(), image.width * image.channels))
        throw std::bad_alloc(); // the encoder fails only when memory runs out
    return out;
}

} // namespace hostapp
