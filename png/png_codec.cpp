#include "png/png_codec.h"

#include "png/png_integrity.h"
#include "png/zlib_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#if !defined(_WIN32)
#include <thread>
#endif

namespace png {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t BigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

FormatError Corrupt(const std::string& why) {
    return FormatError("corrupt PNG (" + why + ")");
}

// The depths PNG allows for each colour type (16 aside, which the host refuses on its own).
bool DepthFitsType(uint8_t depth, uint8_t type) {
    const bool low = depth == 1 || depth == 2 || depth == 4;
    switch (type) {
    case 0:
    case 3:
        return low || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8;
    default:
        return false;
    }
}

// The signature and the header chunk, checked before the pixels cost anything.
} // namespace

void CheckHeader(std::span<const uint8_t> bytes, const Limits& limits) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        throw FormatError("not a PNG file");
    if (bytes.size() < 33 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        throw Corrupt("no header chunk");
    if (const uint32_t length = BigEndian(&bytes[8]); length != 13)
        throw Corrupt("a header chunk of " + std::to_string(length) + " bytes");
    const PngHeader header = PngHeader::Read(bytes);
    const int64_t width = header.width, height = header.height;
    if (width == 0 || height == 0)
        throw Corrupt("an image without pixels");
    if (width > limits.maxSide || height > limits.maxSide || width * height > limits.maxPixels)
        throw FormatError("is " + std::to_string(width) + "x" + std::to_string(height) +
                          " pixels, over the limit of " + std::to_string(limits.maxSide) +
                          " on a side and " + std::to_string(limits.maxPixels) + " in all");
    if (header.depth == 16)
        throw FormatError("16 bits per channel is not supported; save it with 8");
    if (!DepthFitsType(header.depth, header.colourType))
        throw Corrupt("bit depth " + std::to_string(header.depth) + " with colour type " +
                      std::to_string(header.colourType));
    if (bytes[26] != 0)
        throw Corrupt("unknown compression method " + std::to_string(bytes[26]));
    if (bytes[27] != 0)
        throw Corrupt("unknown filter method " + std::to_string(bytes[27]));
    if (header.interlace > 1)
        throw Corrupt("unknown interlace method " + std::to_string(header.interlace));
}

namespace {

// -- row filters --------------------------------------------------------------------------------

uint8_t Paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter: `x` the filtered bytes, `out` where the row goes (x itself, or an
// earlier address: the row is rebuilt front to back), `up` the rebuilt row above (null for a
// pass's first row). N is the bytes per pixel (at least one). False for an unknown filter.
template <size_t N>
bool UnfilterRow(uint8_t filter, const uint8_t* x, uint8_t* out, const uint8_t* up, size_t bytes) {
    const size_t head = std::min(N, bytes);
    switch (filter) {
    case 0:
        std::memmove(out, x, bytes);
        return true;
    case 1:
        std::memmove(out, x, head);
        for (size_t i = N; i < bytes; ++i)
            out[i] = uint8_t(x[i] + out[i - N]);
        return true;
    case 2:
        if (!up)
            std::memmove(out, x, bytes);
        else
            for (size_t i = 0; i < bytes; ++i)
                out[i] = uint8_t(x[i] + up[i]);
        return true;
    case 3:
        if (!up) {
            std::memmove(out, x, head);
            for (size_t i = N; i < bytes; ++i)
                out[i] = uint8_t(x[i] + (out[i - N] >> 1));
        } else {
            for (size_t i = 0; i < head; ++i)
                out[i] = uint8_t(x[i] + (up[i] >> 1));
            for (size_t i = N; i < bytes; ++i)
                out[i] = uint8_t(x[i] + ((out[i - N] + up[i]) >> 1));
        }
        return true;
    case 4:
        // Without a row above, Paeth predicts from the left alone, as Sub does.
        if (!up)
            return UnfilterRow<N>(1, x, out, up, bytes);
        for (size_t i = 0; i < head; ++i)
            out[i] = uint8_t(x[i] + up[i]);
        for (size_t i = N; i < bytes; ++i)
            out[i] = uint8_t(x[i] + Paeth(out[i - N], up[i], up[i - N]));
        return true;
    default:
        return false;
    }
}

using RowUnfilter = bool (*)(uint8_t, const uint8_t*, uint8_t*, const uint8_t*, size_t);

RowUnfilter UnfilterFor(size_t bytesPerPixel) {
    constexpr RowUnfilter kByBytes[4] = {UnfilterRow<1>, UnfilterRow<2>, UnfilterRow<3>,
                                         UnfilterRow<4>};
    return kByBytes[std::clamp<size_t>(bytesPerPixel, 1, 4) - 1];
}

void Unfilter(RowUnfilter unfilter, uint8_t filter, const uint8_t* x, uint8_t* out,
              const uint8_t* up, size_t bytes) {
    if (!unfilter(filter, x, out, up, bytes))
        throw Corrupt("unknown row filter " + std::to_string(filter));
}

// -- decoding ----------------------------------------------------------------------------------

// The checks every decode starts with; the rows the integrity check inflated come back in it.
PngCheck CheckedRows(std::span<const uint8_t> bytes, const Limits& limits) {
    CheckHeader(bytes, limits);
    PngCheck check = CheckPng(bytes);
    if (check.damage)
        throw FormatError("damaged PNG (" + *check.damage + ")");
    if (check.fault)
        throw Corrupt(*check.fault);
    if (check.shortRows)
        throw Corrupt("the image data is shorter than the image");
    return check;
}

// The common kind: 8-bit gray, gray with alpha, RGB or RGBA, not interlaced, without
// transparency chunk, whose rows become the image's rows as they are.
bool IsCommonKind(const PngHeader& header, const PngCheck& check) {
    return header.depth == 8 && header.colourType != 3 && header.interlace == 0 &&
           !check.transparency;
}

// The channels the image gets: a palette becomes RGB, and a transparency chunk adds alpha.
int32_t ChannelsOf(const PngHeader& header, const PngCheck& check) {
    const int32_t stored = header.colourType == 3 ? 3 : header.Samples();
    return stored + (check.transparency && (stored == 1 || stored == 3) ? 1 : 0);
}

Image ShapeOf(const PngHeader& header, const PngCheck& check) {
    Image image;
    image.width = int32_t(header.width);
    image.height = int32_t(header.height);
    image.channels = ChannelsOf(header, check);
    return image;
}

// The common kind's rows rebuilt where they were inflated, each moved down over the filter
// bytes before it, so that the buffer becomes the image.
Image DecodeCommon(const PngHeader& header, PngCheck& check) {
    Image image = ShapeOf(header, check);
    const size_t n = size_t(image.channels), stride = size_t(image.width) * n;
    const RowUnfilter unfilter = UnfilterFor(n);
    uint8_t* rows = check.rows.data();
    for (size_t y = 0; y < size_t(image.height); ++y) {
        const uint8_t* in = rows + y * (stride + 1);
        uint8_t* out = rows + y * stride;
        Unfilter(unfilter, in[0], in + 1, out, y ? out - stride : nullptr, stride);
    }
    check.rows.resize(size_t(image.height) * stride);
    image.pixels = std::move(check.rows);
    return image;
}

// Stored samples of `depth` bits in a row, read one by one.
uint32_t SampleAt(const uint8_t* row, size_t index, uint8_t depth) {
    if (depth == 8)
        return row[index];
    const size_t bit = index * depth;
    return uint32_t(row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
}

uint32_t BigEndian16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

// One rebuilt row of stored samples as pixels of the image's channels, every `dx` pixels from
// `first`.
void ExpandRow(const PngHeader& header, const PngCheck& check, const uint8_t* row, size_t pixels,
               uint8_t* first, size_t dx, size_t channels) {
    const uint8_t depth = header.depth;
    const uint32_t scale = 255 / ((1u << depth) - 1); // a low depth's samples to 0..255
    const std::vector<uint8_t>* alpha = check.transparency ? &*check.transparency : nullptr;
    const size_t entries = check.palette.size() / 3;
    uint8_t* out = first;
    for (size_t i = 0; i < pixels; ++i, out += dx * channels) {
        switch (header.colourType) {
        case 0: {
            const uint32_t gray = SampleAt(row, i, depth);
            out[0] = uint8_t(gray * scale);
            if (alpha)
                out[1] = gray == BigEndian16(alpha->data()) ? 0 : 255;
            break;
        }
        case 2: {
            const uint8_t* rgb = row + i * 3;
            std::memcpy(out, rgb, 3);
            if (alpha)
                out[3] = rgb[0] == BigEndian16(alpha->data()) &&
                                 rgb[1] == BigEndian16(alpha->data() + 2) &&
                                 rgb[2] == BigEndian16(alpha->data() + 4)
                             ? 0
                             : 255;
            break;
        }
        case 3: {
            const uint32_t index = SampleAt(row, i, depth);
            if (index >= entries)
                throw Corrupt("palette index " + std::to_string(index) + " past the " +
                              std::to_string(entries) + " entries of the palette");
            std::memcpy(out, &check.palette[index * 3], 3);
            if (alpha)
                out[3] = index < alpha->size() ? (*alpha)[index] : 255;
            break;
        }
        default: // gray with alpha, RGBA: as stored
            std::memcpy(out, row + i * channels, channels);
            break;
        }
    }
}

// Any kind: each pass's rows rebuilt where they were inflated, then spread over the image.
Image DecodeGeneral(const PngHeader& header, PngCheck& check) {
    Image image = ShapeOf(header, check);
    const size_t channels = size_t(image.channels);
    image.pixels.resize(size_t(image.width) * size_t(image.height) * channels);
    const size_t bytesPerPixel = std::max(1, header.Samples() * header.depth / 8);
    const RowUnfilter unfilter = UnfilterFor(bytesPerPixel);
    constexpr AdamPass kWhole{0, 0, 1, 1};
    const std::span<const AdamPass> passes =
        header.interlace ? std::span<const AdamPass>(kAdamPasses) : std::span(&kWhole, 1);
    uint8_t* at = check.rows.data();
    for (const AdamPass& pass : passes) {
        const size_t width = size_t(pass.Width(header.width));
        const size_t height = size_t(pass.Height(header.height));
        if (width == 0 || height == 0)
            continue;
        const size_t bytes = size_t(header.RowBytes(width));
        const uint8_t* up = nullptr;
        for (size_t y = 0; y < height; ++y, at += bytes + 1) {
            Unfilter(unfilter, at[0], at + 1, at + 1, up, bytes);
            up = at + 1;
            const size_t imageY = pass.y0 + y * pass.dy;
            uint8_t* first =
                image.pixels.data() + (imageY * size_t(image.width) + pass.x0) * channels;
            ExpandRow(header, check, at + 1, width, first, pass.dx, channels);
        }
    }
    std::vector<uint8_t>().swap(check.rows);
    return image;
}

// -- encoding ----------------------------------------------------------------------------------

void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// A chunk's length and type go in before its data and its CRC after; `start` is where the
// length went.
void CloseChunk(std::vector<uint8_t>& out, size_t start) {
    const size_t length = out.size() - start - 8;
    for (int i = 0; i < 4; ++i)
        out[start + size_t(i)] = uint8_t(length >> (24 - 8 * i));
    const uint32_t crc = Crc32(std::span<const uint8_t>(out).subspan(start + 4, length + 4));
    AppendBigEndian(out, crc);
}

size_t OpenChunk(std::vector<uint8_t>& out, const char* type) {
    const size_t start = out.size();
    AppendBigEndian(out, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

// The filter every row is written with, and the compression: Up leaves the small differences
// between neighbouring rows that a smooth picture has, and is a single pass that the compiler
// vectorises; zlib's run-length strategy then finds the runs of equal differences (flat areas,
// masks) without the cost of a full match search.
constexpr uint8_t kRowFilter = 2;
constexpr int kLevel = 1;
constexpr int kStrategy = Z_RLE;
// The largest IDAT chunk written.
constexpr size_t kChunkData = size_t(1) << 20;

void FilterRow(const uint8_t* row, const uint8_t* up, uint8_t* out, size_t bytes) {
    out[0] = kRowFilter;
    if (!up) {
        std::memcpy(out + 1, row, bytes);
        return;
    }
    for (size_t i = 0; i < bytes; ++i)
        out[1 + i] = uint8_t(row[i] - up[i]);
}

// The rows [first, end) filtered and deflated as a piece of one deflate stream (no zlib header,
// no checksum): a piece that is not the last ends on a byte boundary without closing the stream,
// so the pieces joined are one stream. Run-length matches reach one byte back only, so a piece
// needs nothing of the one before it. Also the Adler-32 of the piece's uncompressed bytes.
struct Piece {
    std::vector<uint8_t> data;
    uint32_t adler = 1;
    uint64_t rawBytes = 0;
};

void DeflateRows(const Image& image, size_t first, size_t end, bool last, Piece& piece) {
    const size_t stride = size_t(image.width) * size_t(image.channels);
    Deflater deflater(kLevel, kStrategy, -MAX_WBITS);
    z_stream& z = deflater.Stream();
    std::vector<uint8_t> line(stride + 1);
    piece.data.resize((end - first) * (stride + 1) / 2 + 4096);
    size_t used = 0;
    // Deflates what is given; a flush is complete once deflate leaves output space unused.
    auto pump = [&](int flush) {
        for (;;) {
            if (piece.data.size() - used < 1024)
                piece.data.resize(piece.data.size() + piece.data.size() / 2);
            z.next_out = piece.data.data() + used;
            z.avail_out = uInt(std::min<size_t>(piece.data.size() - used, size_t(1) << 30));
            const int result = deflater.Deflate(flush);
            used = size_t(z.next_out - piece.data.data());
            if (result == Z_STREAM_END)
                return;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw std::runtime_error("zlib failed to deflate");
            if (flush == Z_NO_FLUSH ? z.avail_in == 0 : flush == Z_SYNC_FLUSH && z.avail_out > 0)
                return;
        }
    };
    for (size_t y = first; y < end; ++y) {
        const uint8_t* row = image.pixels.data() + y * stride;
        FilterRow(row, y ? row - stride : nullptr, line.data(), stride);
        piece.adler = uint32_t(adler32(piece.adler, line.data(), uInt(line.size())));
        z.next_in = line.data();
        z.avail_in = uInt(line.size());
        pump(Z_NO_FLUSH);
    }
    pump(last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.data.resize(used);
    piece.rawBytes = uint64_t(end - first) * (stride + 1);
}

// The Adler-32 of two byte runs joined, from each run's and the second's length.
uint32_t JoinAdler(uint32_t first, uint32_t second, uint64_t secondLength) {
    constexpr uint64_t kBase = 65521;
    const uint64_t a1 = first & 0xFFFF, b1 = first >> 16, a2 = second & 0xFFFF, b2 = second >> 16;
    const uint64_t a = (a1 + a2 + kBase - 1) % kBase;
    const uint64_t b = (b1 + b2 + (secondLength % kBase) * ((a1 + kBase - 1) % kBase)) % kBase;
    return uint32_t(b << 16 | a);
}

// Appends the image data to the file as IDAT chunks of at most kChunkData bytes.
class IdatWriter {
public:
    explicit IdatWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Append(const uint8_t* bytes, size_t count) {
        while (count > 0) {
            if (!open_) {
                start_ = OpenChunk(out_, "IDAT");
                open_ = true;
            }
            const size_t take = std::min(count, kChunkData - (out_.size() - start_ - 8));
            out_.insert(out_.end(), bytes, bytes + take);
            bytes += take;
            count -= take;
            if (out_.size() - start_ - 8 == kChunkData)
                Close();
        }
    }
    void Close() {
        if (open_)
            CloseChunk(out_, start_);
        open_ = false;
    }

private:
    std::vector<uint8_t>& out_;
    size_t start_ = 0;
    bool open_ = false;
};

// Rows of at least this many bytes in all are deflated as two pieces at once (on systems where
// the host has threads); the file is the same either way.
constexpr size_t kSplitBytes = size_t(1) << 20;

} // namespace

Image Decode(std::span<const uint8_t> bytes, const Limits& limits) {
    PngCheck check = CheckedRows(bytes, limits);
    const PngHeader header = PngHeader::Read(bytes);
    return IsCommonKind(header, check) ? DecodeCommon(header, check) : DecodeGeneral(header, check);
}

void DecodeRows(std::vector<uint8_t> bytes, const Limits& limits, const RowSink& sink) {
    PngCheck check = CheckedRows(bytes, limits);
    const PngHeader header = PngHeader::Read(bytes);
    std::vector<uint8_t>().swap(bytes);
    if (!IsCommonKind(header, check)) {
        const Image image = DecodeGeneral(header, check);
        sink.start(image);
        const size_t stride = size_t(image.width) * size_t(image.channels);
        for (int32_t y = 0; y < image.height; ++y)
            sink.row(y, image.pixels.data() + size_t(y) * stride);
        return;
    }
    const Image shape = ShapeOf(header, check);
    // Every row's filter is known before the first row is handed over, so the file fails here,
    // before the sink's own checks, as it fails in Decode.
    const size_t n = size_t(shape.channels), stride = size_t(shape.width) * n;
    uint8_t* rows = check.rows.data();
    for (int32_t y = 0; y < shape.height; ++y)
        if (const uint8_t filter = rows[size_t(y) * (stride + 1)]; filter > 4)
            throw Corrupt("unknown row filter " + std::to_string(filter));
    sink.start(shape);
    // Each row is rebuilt where it was inflated.
    const RowUnfilter unfilter = UnfilterFor(n);
    const uint8_t* up = nullptr;
    for (int32_t y = 0; y < shape.height; ++y) {
        uint8_t* in = rows + size_t(y) * (stride + 1);
        Unfilter(unfilter, in[0], in + 1, in + 1, up, stride);
        sink.row(y, in + 1);
        up = in + 1;
    }
}

std::vector<uint8_t> Encode(const Image& image) {
    const size_t stride = size_t(image.width) * size_t(image.channels);
    if (image.width <= 0 || image.height <= 0 || image.channels < 1 || image.channels > 4 ||
        image.pixels.size() != stride * size_t(image.height))
        throw std::invalid_argument("png::Encode: pixels that do not fit the image's shape");
    constexpr uint8_t kColourTypes[5] = {0, 0, 4, 2, 6};
    std::vector<uint8_t> out;
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    size_t chunk = OpenChunk(out, "IHDR");
    AppendBigEndian(out, uint32_t(image.width));
    AppendBigEndian(out, uint32_t(image.height));
    for (const uint8_t field :
         {uint8_t(8), kColourTypes[image.channels], uint8_t(0), uint8_t(0), uint8_t(0)})
        out.push_back(field);
    CloseChunk(out, chunk);

    const size_t height = size_t(image.height);
    const bool split = height >= 2 && height * (stride + 1) >= kSplitBytes;
    const size_t middle = split ? height / 2 : height;
    Piece first, second;
    if (!split) {
        DeflateRows(image, 0, height, true, first);
    } else {
#if defined(_WIN32)
        DeflateRows(image, 0, middle, false, first);
        DeflateRows(image, middle, height, true, second);
#else
        std::exception_ptr failure;
        auto deflateSecond = [&] {
            try {
                DeflateRows(image, middle, height, true, second);
            } catch (...) {
                failure = std::current_exception();
            }
        };
        std::optional<std::thread> worker;
        try {
            worker.emplace(deflateSecond);
        } catch (const std::system_error&) {
            // No thread to be had: the second piece after the first, here.
        }
        try {
            DeflateRows(image, 0, middle, false, first);
        } catch (...) {
            if (worker)
                worker->join();
            throw;
        }
        if (worker)
            worker->join();
        else
            deflateSecond();
        if (failure)
            std::rethrow_exception(failure);
#endif
    }
    const uint32_t adler =
        split ? JoinAdler(first.adler, second.adler, second.rawBytes) : first.adler;
    const size_t data = 2 + first.data.size() + second.data.size() + 4;
    out.reserve(out.size() + data + 12 * (data / kChunkData + 2));
    IdatWriter idat(out);
    // The zlib header: deflate with a 32 KiB window, the fastest level.
    constexpr uint8_t kZlibHeader[2] = {0x78, 0x01};
    idat.Append(kZlibHeader, 2);
    for (Piece* piece : {&first, &second}) {
        idat.Append(piece->data.data(), piece->data.size());
        std::vector<uint8_t>().swap(piece->data);
    }
    const uint8_t trailer[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8),
                                uint8_t(adler)};
    idat.Append(trailer, 4);
    idat.Close();
    CloseChunk(out, OpenChunk(out, "IEND"));
    return out;
}

} // namespace png
