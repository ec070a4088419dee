#pragma once
// The host's path records: how a traced work path travels to the host.
//
// A path is a sequence of 26-byte records, every number big-endian. Each record starts with a
// 16-bit selector:
//   6  path fill rule              24 zero bytes
//   0  closed subpath length       int16 knot count, then 22 zero bytes
//   2  closed subpath knot,        three points (control before, anchor, control after), each
//      unlinked                    int32 vertical then int32 horizontal
// Points are fractions of the document's height and width with 24 fraction bits. Our knots
// have all three points on the anchor, so every segment is straight.
//
// The sequence is the fill rule, then per subpath its length record and its knots:
// 1 + subpaths + points records in all.
//
// Conversion of a trace point (v, h) in sub-pixel units (256 per pixel): v * (65536 / height)
// and h * (65536 / width), in single precision, truncated toward zero.
//
// Free functions over caller-owned memory; any thread.

#include "base/vrect.h"
#include "paths/work_path_trace.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr size_t kPathRecordBytes = 26;
// The knot count of a subpath is a signed 16-bit number.
inline constexpr size_t kMaxKnotsPerSubpath = 32767;

// 1 + subpaths + points.
size_t PathRecordCount(const TTraceResult& trace);

// A trace coordinate in sub-pixel units as a 24-bit fraction of `extent` pixels.
int32_t PathFraction(int32_t units, int32_t extent);

// Writes the records of `trace` into `out`, which holds PathRecordCount * 26 bytes. `document`
// is the document's bounds (its height and width scale the points). Throws std::length_error
// for a subpath of more than 32767 knots and std::invalid_argument for an empty document.
void WritePathRecords(const TTraceResult& trace, const VRect& document, std::span<uint8_t> out);

// A path read back from records (for our host's output and for tests).
struct TPathKnot {
    VPoint before, anchor, after; // 8.24 fractions, (v, h)
};
struct TPathRecords {
    bool hasFillRule = false;
    std::vector<std::vector<TPathKnot>> subpaths; // closed subpaths
};

// Reads a record sequence of the kinds above (knots linked, 1, or unlinked, 2). Throws
// std::runtime_error on a size that is not a multiple of 26, an unknown selector, a knot
// outside a subpath, a negative knot count or a subpath with fewer knots than announced.
TPathRecords ReadPathRecords(std::span<const uint8_t> bytes);
