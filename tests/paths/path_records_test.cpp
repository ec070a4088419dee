/*
 * Tests the writer and reader of fixed-size path records for a traced outline. The writer emits a
 * fill-rule record (selector 6) first. Then, for each subpath, it writes a length record (selector
 * 0, count in bytes 2-3) followed by one knot record per point, all big-endian. PathRecordCount
 * gives the record total that sizes the buffer. Each knot stores the point's v and h as fractions
 * of the document's height and width, written three times, and ReadPathRecords parses such bytes
 * back into subpaths of knots and throws on malformed sequences.
 */
#include "paths/path_records.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The buffer is pre-filled with 0xCD rather than zero, so any byte the writer fails to set breaks
// the all-zero expectations below.
std::vector<uint8_t> Write(const TTraceResult& trace, const VRect& document) {
    std::vector<uint8_t> bytes(PathRecordCount(trace) * kPathRecordBytes, 0xCD);
    WritePathRecords(trace, document, bytes);
    return bytes;
}

} // namespace

TEST(PathRecords, EmptyTraceIsTheFillRuleAlone) {
    const std::vector<uint8_t> bytes = Write({}, {0, 0, 10, 10});
    std::vector<uint8_t> expected(26, 0);
    expected[1] = 6;
    EXPECT_EQ(bytes, expected);
}

TEST(PathRecords, LayoutIsBigEndianWithAllThreePointsOnTheAnchor) {
    TTraceResult trace;
    // Points are {v, h}, and the rect {0, 0, 30, 3} is a document 30 high and 3 wide, so v is
    // scaled against 30 and h against 3.
    trace.points = {{384, -1}, {7679, 384}, {0, 0}};
    trace.subpaths = {{0, 3}};
    const std::vector<uint8_t> bytes = Write(trace, {0, 0, 30, 3});
    // One fill-rule record, one length record and three knots.
    ASSERT_EQ(bytes.size(), 5u * 26);
    // Length record: selector 0, count 3, zeros.
    EXPECT_EQ(bytes[26], 0);
    EXPECT_EQ(bytes[27], 0);
    EXPECT_EQ(bytes[28], 0);
    EXPECT_EQ(bytes[29], 3);
    for (size_t i = 30; i < 52; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // First knot: selector 2; v = 384 * (65536 / 30) = 838860.8 -> 838860 (0x000CCCCC),
    // h = -1 * (65536 / 3) -> -21845 (0xFFFFAAAB), three times.
    const uint8_t knot[26] = {0x00, 0x02, 0x00, 0x0C, 0xCC, 0xCC, 0xFF, 0xFF, 0xAA,
                              0xAB, 0x00, 0x0C, 0xCC, 0xCC, 0xFF, 0xFF, 0xAA, 0xAB,
                              0x00, 0x0C, 0xCC, 0xCC, 0xFF, 0xFF, 0xAA, 0xAB};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 52, bytes.begin() + 78),
              std::vector<uint8_t>(std::begin(knot), std::end(knot)));
}

TEST(PathRecords, FractionsAreSinglePrecisionTruncatedTowardZero) {
    // 7679 * 65536 / 30 is 16775031.47 exactly; in single precision the product rounds to
    // 16775032 before the truncation.
    EXPECT_EQ(PathFraction(7679, 30), 16775032);
    EXPECT_EQ(PathFraction(384, 3), 8388608); // half of the height
    EXPECT_EQ(PathFraction(-1, 3), -21845);   // toward zero, not down
    // 768 * 65536 / 3 is 1 << 24, the full extent, where 384 gave half of it.
    EXPECT_EQ(PathFraction(256 * 3, 3), 1 << 24);
}

TEST(PathRecords, ReadBackGivesTheWrittenPath) {
    TTraceResult trace;
    trace.points = {{10, 20},     {300, 20},    {300, 500}, {1000, 1000},
                    {1200, 1000}, {1100, 1300}, {900, 900}};
    trace.subpaths = {{0, 3}, {3, 4}};
    const TPathRecords path = ReadPathRecords(Write(trace, {0, 0, 16, 8}));
    EXPECT_TRUE(path.hasFillRule);
    ASSERT_EQ(path.subpaths.size(), 2u);
    ASSERT_EQ(path.subpaths[0].size(), 3u);
    ASSERT_EQ(path.subpaths[1].size(), 4u);
    // The third knot of the second subpath is trace point 3 + 2 = 5, {1100, 1300}; with a document
    // 16 high and 8 wide it reads back as these fractions.
    const TPathKnot& knot = path.subpaths[1][2];
    EXPECT_EQ(knot.anchor, (VPoint{PathFraction(1100, 16), PathFraction(1300, 8)}));
    EXPECT_EQ(knot.before, knot.anchor);
    EXPECT_EQ(knot.after, knot.anchor);
}

TEST(PathRecords, RefusesWhatItCannotWrite) {
    TTraceResult trace;
    // 32768 points in one subpath is one past the largest signed 16-bit count and is refused;
    // 32767 is accepted, here in a buffer sized for the larger trace.
    trace.points.assign(32768, VPoint{1, 1});
    trace.subpaths = {{0, 32768}};
    std::vector<uint8_t> bytes(PathRecordCount(trace) * kPathRecordBytes);
    EXPECT_THROW(WritePathRecords(trace, {0, 0, 10, 10}, bytes), std::length_error);
    trace.subpaths = {{0, 32767}};
    EXPECT_NO_THROW(WritePathRecords(trace, {0, 0, 10, 10}, bytes));
    // A zero-height document has no extent to scale v against.
    EXPECT_THROW(WritePathRecords(trace, {0, 0, 0, 10}, bytes), std::invalid_argument);
    // A single record cannot hold the fill rule plus the subpath.
    EXPECT_THROW(WritePathRecords(trace, {0, 0, 10, 10}, std::span(bytes).first(26)),
                 std::length_error);
}

TEST(PathRecords, ReaderRejectsDamagedSequences) {
    // Builds one zeroed 26-byte record with a big-endian selector in bytes 0-1 and a big-endian
    // count in bytes 2-3.
    auto record = [](int16_t selector, int16_t count = 0) {
        std::vector<uint8_t> r(26, 0);
        r[0] = uint8_t(uint16_t(selector) >> 8), r[1] = uint8_t(selector);
        r[2] = uint8_t(uint16_t(count) >> 8), r[3] = uint8_t(count);
        return r;
    };
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(25, 0),                   // not whole records
        record(9),                                     // unknown selector
        record(2),                                     // knot outside a subpath
        join({record(0, 2), record(2)}),               // cut short at the end
        join({record(0, 2), record(2), record(0, 1)}), // cut short by the next subpath
        record(0, -1),                                 // negative count
    };
    for (size_t i = 0; i < damaged.size(); ++i)
        EXPECT_THROW(ReadPathRecords(damaged[i]), std::runtime_error) << "case " << i;
    // Selector 1 is accepted as a knot, as well as 2.
    EXPECT_NO_THROW(ReadPathRecords(join({record(6), record(0, 1), record(1)})));
}
