/*
 * Checks a PNG byte stream: every chunk's CRC-32, the chunk sequence up to IEND, and the zlib
 * Adler-32 of the joined IDAT data. It inflates that data once with stb_image's zlib decoder and
 * hands the inflated rows to the caller inside PngCheck. CRC-32 uses eight lookup tables built at
 * compile time, consuming eight bytes per step. Adler32 defers its modulo to once per run.
 */
#include "host/files/png_integrity.h"

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include <stb_image.h>

namespace hostapp {

namespace {

// Slicing by eight: kCrcTables[0] is the byte-at-a-time table; kCrcTables[k][b] is the CRC of
// byte b followed by k zero bytes, so eight bytes take eight lookups combined at once.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrcTables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // Each table pushes the previous one through one more zero byte.
    for (size_t k = 1; k < 8; ++k)
        for (size_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = MakeCrcTables();

// Crc32 loads its eight bytes as two little-endian words, because the reflected CRC consumes the
// lowest byte first.
uint32_t LittleEndian(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// PNG stores chunk lengths, CRCs, IHDR fields and the Adler trailer big-endian.
uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The size of the uncompressed rows of a non-interlaced image (the inflater's first guess, so
// that it need not grow its buffer step by step).
int RowBytesGuess(std::span<const uint8_t> bytes) {
    // 29 bytes covers the signature (8), the first chunk's length and type (8) and 13 bytes of
    // IHDR data. With fewer, the guess falls back to 64 KiB.
    if (bytes.size() < 29)
        return 1 << 16;
    const uint64_t width = BigEndian(&bytes[16]), height = BigEndian(&bytes[20]);
    const uint64_t depth = bytes[24], type = bytes[25];
    // Colour type 2 (RGB) has 3 samples, 4 (gray+alpha) has 2, 6 (RGBA) has 4; any other type
    // counts as 1.
    const uint64_t samples = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    // Each row is one filter byte plus its samples packed and rounded up to whole bytes. For
    // 100×10 8-bit RGB: 10 × (1 + 300) = 3010.
    const uint64_t rows = height * (1 + (width * samples * depth + 7) / 8);
    // Clamped to at least 1024 and at most INT_MAX, because the inflater takes an int.
    return int(std::clamp<uint64_t>(rows, 1 << 10, INT_MAX));
}

struct StbFree {
    void operator()(char* data) const { stbi_image_free(data); }
};

} // namespace

// The CRC is inverted on entry and on exit, so a previous result can be passed in to continue over
// further bytes.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    const auto& t = kCrcTables;
    crc = ~crc;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    for (; n >= 8; n -= 8, p += 8) {
        // Only the first four bytes are XORed with the running CRC. Each byte is then looked up in
        // the table for the number of bytes that follow it in the block, so byte 0 uses t[7] and
        // byte 7 uses t[0].
        const uint32_t one = LittleEndian(p) ^ crc, two = LittleEndian(p + 4);
        crc = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^
              t[4][one >> 24] ^ t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^
              t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
    }
    // Fewer than eight bytes remain; they are taken one at a time.
    for (; n > 0; --n, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler) {
    constexpr uint32_t kBase = 65521, kRun = 5552; // the longest run without overflow
    // a is the low 16 bits and b the high 16; the default 1 starts at a = 1, b = 0.
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t end = std::min(bytes.size(), i + kRun);
        for (; i < end; ++i) {
            a += bytes[i];
            b += a;
        }
        // Reducing once per run is enough, because a run of kRun bytes cannot overflow b.
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}

void PngCheck::RowsFree::operator()(uint8_t* rows) const {
    stbi_image_free(rows);
}

PngCheck CheckPng(std::span<const uint8_t> bytes) {
    PngCheck check;
    // Offset 8 skips the signature.
    size_t at = 8;
    // The image data: the one chunk's bytes where they lie, or the chunks joined.
    std::vector<std::span<const uint8_t>> pieces;
    bool ended = false;
    while (!ended) {
        // Every chunk needs at least 12 bytes: length, type and CRC.
        if (bytes.size() - at < 12) {
            check.damage = "the file ends before its end chunk";
            return check;
        }
        const uint32_t length = BigEndian(&bytes[at]);
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        // The bound is compared by subtraction, so a huge length cannot overflow at + 12 + length.
        if (length > bytes.size() - at - 12) {
            check.damage = "chunk " + type + " runs past the end of the file";
            return check;
        }
        // The CRC covers the type and the data but not the length.
        const std::span<const uint8_t> typed = bytes.subspan(at + 4, size_t(length) + 4);
        if (Crc32(typed) != BigEndian(&bytes[at + 8 + length])) {
            check.damage = "bad checksum in chunk " + type;
            return check;
        }
        if (type == "IDAT")
            pieces.push_back(typed.subspan(4));
        check.paletteOrTransparency |= type == "PLTE" || type == "tRNS";
        ended = type == "IEND";
        at += size_t(length) + 12;
    }
    std::vector<uint8_t> joined;
    // A single IDAT is used where it lies; several are copied into one buffer.
    std::span<const uint8_t> data =
        pieces.size() == 1 ? pieces.front() : std::span<const uint8_t>();
    if (pieces.size() > 1) {
        size_t total = 0;
        for (const auto& piece : pieces)
            total += piece.size();
        joined.reserve(total);
        for (const auto& piece : pieces)
            joined.insert(joined.end(), piece.begin(), piece.end());
        data = joined;
    }
    // A zlib stream needs at least its 2-byte header and 4-byte Adler trailer; the upper bound
    // keeps the length within the int the inflater takes.
    if (data.size() < 6 || data.size() > size_t(INT32_MAX)) {
        check.damage = data.size() < 6 ? "no image data" : "too much image data";
        return check;
    }
    int inflatedLength = 0;
    // Header flag 1 makes the inflater parse the zlib header; RowBytesGuess sizes its first
    // buffer.
    std::unique_ptr<char, StbFree> inflated(stbi_zlib_decode_malloc_guesssize_headerflag(
        reinterpret_cast<const char*>(data.data()), int(data.size()), RowBytesGuess(bytes),
        &inflatedLength, 1));
    if (!inflated) {
        const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "";
        // stb's out-of-memory reason becomes std::bad_alloc rather than a damage report.
        if (reason == "outofmem")
            throw std::bad_alloc();
        check.damage = "damaged image data (" +
                       (reason.empty() ? std::string("cannot inflate") : reason) + ")";
        return check;
    }
    // The trailer is read before the joined buffer is freed, because `data` may point into it.
    const uint32_t expected = BigEndian(&data[data.size() - 4]);
    // Swapping with an empty vector releases the joined copy's memory before the checksum pass.
    std::vector<uint8_t>().swap(joined);
    const auto* rows = reinterpret_cast<const uint8_t*>(inflated.get());
    if (Adler32(std::span<const uint8_t>(rows, size_t(inflatedLength))) != expected) {
        check.damage = "bad checksum of the image data";
        return check;
    }
    // Ownership of the inflated rows passes to the result, which frees them with stbi_image_free.
    check.rows.reset(reinterpret_cast<uint8_t*>(inflated.release()));
    check.rowBytes = size_t(inflatedLength);
    return check;
}

} // namespace hostapp
