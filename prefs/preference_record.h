#pragma once
// The record format shared by the preferences file and workspace files.
//
// A file is a sequence of records with no count and no terminator; all numbers little-endian:
//
//   offset  width   field
//   0       4       magic 'Pref' (0x50726566, the bytes "ferP")
//   4       4       tag: a small number (resource or command number of the owner) or a
//                   four-character code held as the number its big-endian bytes spell
//   8       4       length of the data in bytes
//   12      length  data
//
// The first record is the header: tag 'PSig', data = the version text without a terminator.
//
// This header also has the little-endian byte helpers the record codecs use.

#include <cstdint>
#include <cstring>

// The integer whose big-endian bytes spell a four-character code ('TBox' -> 0x54426F78).
constexpr uint32_t FourCharCode(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t kPreferenceMagic = FourCharCode("Pref");
constexpr uint32_t kHeaderTag = FourCharCode("PSig");
constexpr size_t kRecordHeadSize = 12;

// Host result codes the record reader reports in XFileError: a record that does not start with
// the magic, and a record cut short by the end of the file.
constexpr int32_t kBadMagicError = -50;
constexpr int32_t kShortRecordError = -39;

inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
inline void PutI32(uint8_t* p, int32_t v) {
    PutU32(p, uint32_t(v));
}
inline void PutI16(uint8_t* p, int16_t v) {
    p[0] = uint8_t(uint16_t(v));
    p[1] = uint8_t(uint16_t(v) >> 8);
}
inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) {
    return int32_t(GetU32(p));
}
inline int16_t GetI16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}
