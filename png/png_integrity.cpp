/*
 * Checks a PNG file's bytes and inflates its image data in the same walk. CheckPng reads the
 * header fields at fixed offsets through PngHeader::Read and walks the chunks from the signature
 * to IEND. It checks each chunk's CRC-32, collects the IDAT data spans and judges palette and
 * transparency chunks through PaletteFault. It then inflates the collected spans into a buffer
 * sized by ImageDataBytes. Problems come back in the returned PngCheck, as damage or fault, and
 * are not thrown; only the size check before allocating throws std::bad_alloc.
 */
#include "png/png_integrity.h"

#include "png/zlib_stream.h"

#include <algorithm>
#include <array>
#include <climits>
#include <new>
#include <vector>

namespace png {

namespace {

// Slicing by eight: kCrcTables[0] is the byte-at-a-time table; kCrcTables[k][b] is the CRC of
// byte b followed by k zero bytes, so eight bytes take eight lookups combined at once.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeCrcTables() {
    std::array<std::array<uint32_t, 256>, 8> tables{};
    // Each entry of table 0 is the CRC of one byte, after eight shifts through the reflected
    // polynomial.
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    // Each later table is the one before it advanced by a zero byte: shift out the low byte and
    // fold it back through table 0.
    for (size_t k = 1; k < 8; ++k)
        for (size_t n = 0; n < 256; ++n)
            tables[k][n] = (tables[k - 1][n] >> 8) ^ tables[0][tables[k - 1][n] & 0xFF];
    return tables;
}
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = MakeCrcTables();

// The reflected CRC uses the lowest byte first, so a little-endian load lines up byte p[0] with
// the low byte of crc.
uint32_t LittleEndian(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    const auto& t = kCrcTables;
    // Inverting on entry and on exit lets a caller pass an earlier result on: Crc32(b, Crc32(a))
    // equals the CRC of a followed by b.
    crc = ~crc;
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    // Only the first word is XORed with crc, because crc spans four bytes. Byte i of the eight
    // looks in table 7 - i, the number of bytes that follow it.
    for (; n >= 8; n -= 8, p += 8) {
        const uint32_t one = LittleEndian(p) ^ crc, two = LittleEndian(p + 4);
        crc = t[7][one & 0xFF] ^ t[6][(one >> 8) & 0xFF] ^ t[5][(one >> 16) & 0xFF] ^
              t[4][one >> 24] ^ t[3][two & 0xFF] ^ t[2][(two >> 8) & 0xFF] ^
              t[1][(two >> 16) & 0xFF] ^ t[0][two >> 24];
    }
    // The last 0 to 7 bytes go one at a time.
    for (; n > 0; --n, ++p)
        crc = t[0][(crc ^ *p) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(std::span<const uint8_t> bytes, uint32_t adler) {
    // zlib's own, a few bytes a step; its length argument is narrower than a span's.
    const uint8_t* p = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        // Runs of at most 2^30 bytes fit zlib's uInt length.
        const size_t run = std::min<size_t>(left, size_t(1) << 30);
        adler = uint32_t(adler32(adler, p, uInt(run)));
        p += run;
        left -= run;
    }
    return adler;
}

// The 8 signature bytes, the 4-byte length and the 4-byte type "IHDR" put width at 16, height at
// 20, depth at 24, colour type at 25 and interlace at 28. Nothing here checks the span's length.
PngHeader PngHeader::Read(std::span<const uint8_t> bytes) {
    PngHeader header;
    header.width = BigEndian(&bytes[16]);
    header.height = BigEndian(&bytes[20]);
    header.depth = bytes[24];
    header.colourType = bytes[25];
    header.interlace = bytes[28];
    return header;
}

// Colour types 0 and 3 fall to the default, and so does any other value.
int PngHeader::Samples() const {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// Bits are rounded up to whole bytes. For example, 5 pixels of 2-bit gray are 5 × 1 × 2 = 10 bits,
// so (10 + 7) / 8 = 2 bytes.
uint64_t PngHeader::RowBytes(uint64_t pixels) const {
    return (pixels * uint64_t(Samples()) * depth + 7) / 8;
}

// Without interlacing, a 10 × 3 RGB image at 8 bits has 3 × (1 + 30) = 93 bytes.
uint64_t PngHeader::ImageDataBytes() const {
    if (interlace == 0)
        return uint64_t(height) * (1 + RowBytes(width));
    uint64_t total = 0;
    for (const AdamPass& pass : kAdamPasses) {
        const uint64_t w = pass.Width(width), h = pass.Height(height);
        // A pass with no columns or no rows adds nothing, not even filter bytes. A 1 × 1 image has
        // only the first pass.
        if (w > 0 && h > 0)
            total += h * (1 + RowBytes(w));
    }
    return total;
}

namespace {

// A chunk type as text fit for a message: its letters, anything else as '?'.
std::string ChunkName(const uint8_t* type) {
    // Any byte that is not a letter becomes '?', so raw file bytes never reach a message.
    std::string name(4, '?');
    for (size_t i = 0; i < 4; ++i)
        if ((type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z'))
            name[i] = char(type[i]);
    return name;
}

// What is wrong with a palette or transparency chunk (the chunk's bytes), or nothing.
std::optional<std::string> PaletteFault(const PngHeader& header, const std::string& type,
                                        std::span<const uint8_t> data, const PngCheck& check,
                                        bool afterImageData) {
    if (type == "PLTE") {
        if (!check.palette.empty())
            return "a second palette";
        // A palette must be a non-zero multiple of 3 bytes with at most 256 entries.
        if (data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256)
            return "a palette of " + std::to_string(data.size()) + " bytes";
        return std::nullopt;
    }
    // tRNS
    if (check.transparency)
        return "a second transparency chunk";
    if (afterImageData)
        return "a transparency chunk after the image data";
    // A gray key is one 16-bit value (2 bytes) and an RGB key is three (6 bytes). A palette image
    // may give at most one alpha byte for each entry of the palette already accepted.
    switch (header.colourType) {
    case 0:
    case 2:
        if (data.size() != size_t(header.colourType == 0 ? 2 : 6))
            return "a transparency chunk of " + std::to_string(data.size()) + " bytes";
        return std::nullopt;
    case 3:
        if (check.palette.empty())
            return "a transparency chunk before the palette";
        if (data.size() > check.palette.size() / 3)
            return "more transparency entries than palette entries";
        return std::nullopt;
    default:
        return "a transparency chunk in an image with alpha";
    }
}

std::string InflateFault(const z_stream& stream, int result) {
    if (result == Z_NEED_DICT)
        return "damaged image data (it needs a preset dictionary)";
    // msg may be null.
    const std::string reason = stream.msg ? stream.msg : "";
    // zlib checks the stream's Adler-32 itself, and says so in these words.
    if (reason == "incorrect data check")
        return "bad checksum of the image data";
    return "damaged image data (" + (reason.empty() ? std::string("cannot inflate") : reason) + ")";
}

} // namespace

PngCheck CheckPng(std::span<const uint8_t> bytes) {
    PngCheck check;
    const PngHeader header = PngHeader::Read(bytes);
    // The walk starts past the 8-byte signature.
    size_t at = 8;
    // The image data, chunk by chunk where the chunks lie.
    std::vector<std::span<const uint8_t>> pieces;
    std::optional<std::string> fault; // the first chunk that makes no sense, checksums aside
    bool ended = false, headerSeen = false;
    while (!ended) {
        // 12 bytes are the length, the type and the CRC. at never passes bytes.size(), because
        // each advance is bounded by the length check, so the subtraction cannot wrap.
        if (bytes.size() - at < 12) {
            check.damage = "the file ends before its end chunk";
            return check;
        }
        const uint32_t length = BigEndian(&bytes[at]);
        const std::string type = ChunkName(&bytes[at + 4]);
        // The check is written as a subtraction so that at + 12 + length cannot overflow.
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
        const std::span<const uint8_t> data = typed.subspan(4);
        if (type == "IDAT") {
            pieces.push_back(data);
        } else if (type == "IHDR") {
            // Only the first fault is kept, and the walk goes on. A bad checksum found later still
            // returns damage, so damage outranks a fault.
            if (headerSeen && !fault)
                fault = "a second header chunk";
            headerSeen = true;
        } else if (type == "PLTE" || type == "tRNS") {
            std::optional<std::string> wrong =
                PaletteFault(header, type, data, check, !pieces.empty());
            if (wrong && !fault)
                fault = std::move(wrong);
            if (!wrong && type == "tRNS")
                check.transparency.emplace(data.begin(), data.end());
            if (!wrong && type == "PLTE")
                check.palette.assign(data.begin(), data.end());
        } else if (type != "IEND" && !(bytes[at + 4] & 0x20) && !fault) {
            // Critical chunks (an upper-case first letter) cannot be skipped.
            fault = "unknown critical chunk " + type;
        }
        ended = type == "IEND";
        at += size_t(length) + 12;
    }
    if (fault) {
        check.fault = std::move(fault);
        return check;
    }
    // A rejected PLTE would already have set a fault, so an empty palette here means there was no
    // PLTE.
    if (header.colourType == 3 && check.palette.empty()) {
        check.fault = "a palette image without a palette";
        return check;
    }
    if (header.colourType != 3)
        check.palette.clear(); // a suggested palette for a true-colour image changes nothing
    size_t compressed = 0;
    for (const auto& piece : pieces)
        compressed += piece.size();
    // Fewer than 6 bytes cannot hold a zlib stream's 2-byte header and 4-byte Adler-32. This also
    // covers a file with no IDAT.
    if (compressed < 6) {
        check.damage = "no image data";
        return check;
    }

    const uint64_t expected = header.ImageDataBytes();
    // expected can be larger than size_t where size_t is 32 bits.
    if (expected > check.rows.max_size())
        throw std::bad_alloc();
    check.rows.resize(size_t(expected));
    Inflater inflater;
    z_stream& z = inflater.Stream();
    // Image data past the image is inflated into scratch space, so that the stream's checksum
    // is still checked.
    std::vector<uint8_t> scratch;
    size_t filled = 0, next = 0;
    for (;;) {
        // The pieces are not contiguous, since chunk framing sits between them, so each one is fed
        // only after the one before it is used up.
        if (z.avail_in == 0 && next < pieces.size()) {
            z.next_in = const_cast<Bytef*>(pieces[next].data());
            z.avail_in = uInt(pieces[next].size());
            ++next;
        }
        uint8_t* out = nullptr;
        if (filled < check.rows.size()) {
            out = check.rows.data() + filled;
            // Output is capped at 2^30 bytes to fit uInt; the loop hands over the rest on later
            // passes.
            z.avail_out = uInt(std::min<size_t>(check.rows.size() - filled, size_t(1) << 30));
        } else {
            if (scratch.empty())
                scratch.resize(size_t(1) << 16);
            out = scratch.data();
            z.avail_out = uInt(scratch.size());
        }
        z.next_out = out;
        const int result = inflater.Inflate(Z_NO_FLUSH);
        // Scratch output is not counted, so filled never passes rows.size().
        if (out != scratch.data())
            filled += size_t(z.next_out - out);
        if (result == Z_STREAM_END)
            break;
        // With no input left, a buffer error means the stream was cut short.
        if (result == Z_BUF_ERROR && z.avail_in == 0 && next == pieces.size()) {
            check.damage = "damaged image data (the compressed data ends early)";
            break;
        }
        if (result != Z_OK && result != Z_BUF_ERROR) {
            check.damage = InflateFault(z, result);
            break;
        }
    }
    if (check.damage) {
        // Swapping with an empty vector releases the memory, which clear would keep.
        std::vector<uint8_t>().swap(check.rows);
        return check;
    }
    // The zeroed tail left by resize stays in rows. Short data is reported, not treated as damage.
    check.shortRows = filled < check.rows.size();
    return check;
}

} // namespace png
