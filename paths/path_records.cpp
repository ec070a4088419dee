/*
 * Turns a trace's closed subpaths into the host's fixed-size path records and parses such records
 * back. WritePathRecords checks everything first, then fills the caller's buffer in order: one
 * fill-rule record, and for each subpath a length record followed by one knot record per point,
 * each point scaled by PathFraction. ReadPathRecords walks the bytes 26 at a time, counting down
 * the knots that a length record announced, and rebuilds the subpaths, throwing on any sequence
 * that breaks that order.
 */
#include "paths/path_records.h"

#include "hostapi/host_api.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// Big-endian, keeping only the low 16 bits of the value: -1 becomes FF FF.
void PutInt16(uint8_t* at, int32_t value) {
    const auto bits = uint16_t(value);
    at[0] = uint8_t(bits >> 8);
    at[1] = uint8_t(bits);
}

void PutInt32(uint8_t* at, int32_t value) {
    const auto bits = uint32_t(value);
    at[0] = uint8_t(bits >> 24);
    at[1] = uint8_t(bits >> 16);
    at[2] = uint8_t(bits >> 8);
    at[3] = uint8_t(bits);
}

// The inverse of PutInt16, read as signed: FF FF reads back as -1.
int16_t GetInt16(const uint8_t* at) {
    return int16_t(uint16_t((at[0] << 8) | at[1]));
}

int32_t GetInt32(const uint8_t* at) {
    return int32_t((uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) |
                   uint32_t(at[3]));
}

} // namespace

size_t PathRecordCount(const TTraceResult& trace) {
    return 1 + trace.subpaths.size() + trace.points.size();
}

// Example: one pixel (256 units) over an extent of 100 gives a scale of about 655.36 and a product
// of about 167772.16, which truncates to 167772. The only caller here passes an extent only after
// checking that it is positive.
int32_t PathFraction(int32_t units, int32_t extent) {
    // Single precision on every build: the stores round to 32-bit floats even where the
    // arithmetic runs wider (x87).
    volatile float scale = 65536.0f / float(extent);
    volatile float product = float(units) * scale;
    return int32_t(product);
}

// Every check comes before the first byte is written, so a throw leaves `out` untouched.
void WritePathRecords(const TTraceResult& trace, const VRect& document, std::span<uint8_t> out) {
    const int32_t height = document.bottom - document.top;
    const int32_t width = document.right - document.left;
    if (height <= 0 || width <= 0)
        throw std::invalid_argument("path records: empty document");
    if (out.size() < PathRecordCount(trace) * kPathRecordBytes)
        throw std::length_error("path records: buffer too small");
    for (const TTraceSubpath& subpath : trace.subpaths)
        if (subpath.count > kMaxKnotsPerSubpath)
            throw std::length_error("path records: subpath of more than 32767 knots");

    uint8_t* at = out.data();
    // Zeroing each record leaves the unused tail of the fill-rule and length records at zero.
    auto next = [&at]() {
        uint8_t* record = at;
        std::memset(record, 0, kPathRecordBytes);
        at += kPathRecordBytes;
        return record;
    };
    PutInt16(next(), host::pathFillRule);
    for (const TTraceSubpath& subpath : trace.subpaths) {
        uint8_t* length = next();
        PutInt16(length, host::pathClosedSubpathLength);
        PutInt16(length + 2, int32_t(subpath.count));
        for (size_t i = 0; i < subpath.count; ++i) {
            const VPoint p = trace.points[subpath.first + i];
            const int32_t v = PathFraction(p.v, height);
            const int32_t h = PathFraction(p.h, width);
            uint8_t* knot = next();
            PutInt16(knot, host::pathClosedSubpathBezierUnlinked);
            // The before, anchor and after points sit 8 bytes apart from offset 2, each vertical
            // then horizontal, and all three equal the anchor.
            for (int point = 0; point < 3; ++point) {
                PutInt32(knot + 2 + 8 * point, v);
                PutInt32(knot + 6 + 8 * point, h);
            }
        }
    }
}

TPathRecords ReadPathRecords(std::span<const uint8_t> bytes) {
    if (bytes.size() % kPathRecordBytes != 0)
        throw std::runtime_error("path records: the size is not a multiple of 26 bytes");
    TPathRecords path;
    size_t expected = 0; // knots still announced for the current subpath
    for (size_t offset = 0; offset < bytes.size(); offset += kPathRecordBytes) {
        const uint8_t* record = bytes.data() + offset;
        const int16_t selector = GetInt16(record);
        const std::string where = " at record " + std::to_string(offset / kPathRecordBytes);
        switch (selector) {
        case host::pathFillRule:
            path.hasFillRule = true;
            break;
        case host::pathClosedSubpathLength: {
            // A new length record while knots are still owed means the previous subpath was short.
            // Surplus knots are caught below, because they arrive when nothing is expected.
            if (expected != 0)
                throw std::runtime_error("path records: subpath cut short" + where);
            const int16_t count = GetInt16(record + 2);
            if (count < 0)
                throw std::runtime_error("path records: negative knot count" + where);
            // A count of zero adds an empty subpath and leaves nothing expected, so a knot right
            // after it is rejected.
            expected = size_t(count);
            path.subpaths.emplace_back().reserve(expected);
            break;
        }
        case host::pathClosedSubpathBezierLinked:
        case host::pathClosedSubpathBezierUnlinked: {
            if (expected == 0)
                throw std::runtime_error("path records: knot outside a subpath" + where);
            auto point = [record](int index) {
                return VPoint{GetInt32(record + 2 + 8 * index), GetInt32(record + 6 + 8 * index)};
            };
            path.subpaths.back().push_back({point(0), point(1), point(2)});
            --expected;
            break;
        }
        default:
            throw std::runtime_error("path records: unknown selector " + std::to_string(selector) +
                                     where);
        }
    }
    if (expected != 0)
        throw std::runtime_error("path records: the last subpath is cut short");
    return path;
}
