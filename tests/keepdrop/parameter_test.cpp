// Parameters: clamping, the threshold/transition band, observers, records, and the table of
// stored parameters.

#include "keepdrop/parameters.h"
#include "prefs/preference_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the value at each notification and can run an extra action inside it, which lets a test
// act on the parameter while its observer list is being walked.
class Recorder : public TParameterUI {
public:
    std::vector<int32_t> seen;
    // Optional: when left empty it is skipped, so a plain Recorder only logs values.
    std::function<void(TParameter&)> also;
    void ParameterChanged(TParameter& p) override {
        seen.push_back(p.Value());
        if (also)
            also(p);
    }
};

TEST(ParameterTest, RangeIsOrderedAndValueClamped) {
    // The range is put in order before the value is clamped, so 500 becomes 100, and the stored
    // default is that clamped 100 rather than 500.
    TParameter p(FourCharCode("Test"), 500, 100, 0); // minimum and maximum given swapped
    EXPECT_EQ(p.Minimum(), 0);
    EXPECT_EQ(p.Maximum(), 100);
    EXPECT_EQ(p.Value(), 100);
    EXPECT_EQ(p.Default(), 100);

    Recorder r;
    p.AddObserver(&r);
    // -7 clamps to the minimum 0 and notifies; -9 also clamps to 0, which equals the current
    // value, so seen ends up holding only 0 and 40.
    p.SetValue(-7);
    p.SetValue(-9); // clamps to the same value: no notification
    p.SetValue(40);
    EXPECT_EQ(r.seen, (std::vector<int32_t>{0, 40}));
    // Reset returns to the clamped default of 100, not to the 500 given.
    p.Reset();
    EXPECT_EQ(p.Value(), 100);
}

TEST(ParameterTest, ObserversMayLeaveDuringANotification) {
    TParameter p(1, 0, 0, 10);
    Recorder first, second;
    // The first observer removes itself and the second during its own notification, so second
    // never hears 3; the notifying loop must cope with removals made while it runs, and
    // SetValue(4) then reaches nobody.
    first.also = [&](TParameter& param) {
        param.RemoveObserver(&first);
        param.RemoveObserver(&second);
    };
    p.AddObserver(&first);
    p.AddObserver(&second);
    p.SetValue(3);
    p.SetValue(4);
    EXPECT_EQ(first.seen, std::vector<int32_t>{3});
    EXPECT_TRUE(second.seen.empty());
}

TEST(DoubleParameterTest, BandEdgesClampAndKeepWidthMovesTheBand) {
    struct Case {
        const char* name;
        bool setHigh;
        int32_t v;
        bool keepWidth;
        int32_t low, high;
    };
    // Starting from the band 32..224 in 0..255.
    const Case cases[] = {
        {"low above high clamps to high", false, 240, false, 224, 224},
        {"low below the minimum", false, -5, false, 0, 224},
        {"high below low clamps to low", true, 10, false, 32, 32},
        {"high above the maximum", true, 999, false, 32, 255},
        {"low with width moves the band", false, 20, true, 20, 212},
        {"low with width stops at the top", false, 200, true, 63, 255},
        {"low with width stops at the bottom", false, -50, true, 0, 192},
        {"high with width moves the band", true, 230, true, 38, 230},
        {"high with width stops at the bottom", true, 100, true, 0, 192},
        {"high with width stops at the top", true, 400, true, 63, 255},
    };
    // The band starts 192 wide (224 - 32). With keepWidth the other edge moves by the same amount
    // and is pushed back at a limit: low 200 would need high 392, so high stops at 255 and low
    // becomes 255 - 192 = 63; high 100 would need low -92, so low stops at 0 and high becomes 192.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parameter for every case, so no case sees another's result.
        TDoubleParameter p(1021, 32, 224, 0, 255);
        if (c.setHigh)
            p.SetHigh(c.v, c.keepWidth);
        else
            p.SetLow(c.v, c.keepWidth);
        EXPECT_EQ(p.Low(), c.low);
        EXPECT_EQ(p.High(), c.high);
    }
}

TEST(DoubleParameterTest, ConstructionResetAndNotification) {
    TDoubleParameter p(1, 50, 10, 0, 100); // high below low is raised to low
    EXPECT_EQ(p.High(), 50);
    TDoubleParameter q(2, 32, 224, 0, 255);
    Recorder r;
    q.AddObserver(&r);
    // Value() reports the low edge, so this single notification records 20 even though both edges
    // move, to 20..212.
    q.SetLow(20, true);  // both edges move: one notification
    q.SetHigh(q.High()); // no change, none
    // 250 is above high 212, so low is clamped to 212 and the band collapses to one value.
    q.SetValue(250);     // the generic setter keeps low <= high
    EXPECT_EQ(q.Low(), 212);
    q.Reset();
    EXPECT_EQ(q.Low(), 32);
    EXPECT_EQ(q.High(), 224);
    // Three notifications: the keep-width move, the collapse to 212, and Reset back to 32; the
    // unchanged SetHigh adds none.
    EXPECT_EQ(r.seen, (std::vector<int32_t>{20, 212, 32}));
}

TEST(ColourParameterTest, NeverClampedAndConvertedForTheDocument) {
    TColourParameter c(FourCharCode("Colr"), 0xFF0000FFu);
    EXPECT_EQ(c.Colour(), 0xFF0000FFu);
    EXPECT_EQ(c.Converted(), 0xFF0000FFu);
    // XOR with all ones flips every bit, so 0xFF0000FF converts to 0x00FFFF00.
    c.SetConverter([](uint32_t v) { return v ^ 0xFFFFFFFFu; });
    EXPECT_EQ(c.Converted(), 0x00FFFF00u);
    // The copy is refreshed before observers are told.
    Recorder r;
    uint32_t convertedSeen = 0;
    // Reads Converted() from inside the notification, so the check below proves the copy is
    // refreshed before observers run: 0x80000000 flipped is 0x7FFFFFFF.
    r.also = [&](TParameter&) { convertedSeen = c.Converted(); };
    c.AddObserver(&r);
    c.SetColour(0x80000000u);
    EXPECT_EQ(c.Colour(), 0x80000000u);
    EXPECT_EQ(convertedSeen, 0x7FFFFFFFu);
    // With no converter, the converted copy equals the colour itself.
    c.SetConverter(nullptr);
    EXPECT_EQ(c.Converted(), 0x80000000u);
}

// Feeds a record to a parameter's reader as the preferences store would.
void Offer(FPreference& p, uint32_t tag, std::vector<uint8_t> data) {
    p.ReadRecordSecondPass(tag, data, true);
}

// Packs each value into four bytes with PutI32, back to back, as the record readers are given them
// here.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> bytes;
    for (int32_t v : values) {
        uint8_t b[4];
        PutI32(b, v);
        bytes.insert(bytes.end(), b, b + 4);
    }
    return bytes;
}

TEST(ParameterRecordTest, OnlyTheKeyAndLengthApplyAndValuesStayInRange) {
    TPreferenceParameter p(FourCharCode("AirI"), 5, 1, 96);
    // A record under another key, and one of eight bytes where a single parameter takes four, are
    // both ignored, so the value stays at its default of 5.
    Offer(p, FourCharCode("AirX"), Ints({50}));
    Offer(p, FourCharCode("AirI"), Ints({50, 0}));
    EXPECT_EQ(p.Value(), 5);
    Offer(p, FourCharCode("AirI"), Ints({50}));
    EXPECT_EQ(p.Value(), 50);
    // -1000 is clamped up to the minimum 1.
    Offer(p, FourCharCode("AirI"), Ints({-1000}));
    EXPECT_EQ(p.Value(), 1);

    TDoubleParameter d(1021, 32, 224, 0, 255);
    // The band's record needs eight bytes, low then high; four bytes alone change nothing.
    Offer(d, 1021, Ints({40}));
    EXPECT_EQ(d.Low(), 32);
    Offer(d, 1021, Ints({40, 90}));
    EXPECT_EQ(d.Low(), 40);
    EXPECT_EQ(d.High(), 90);
    // A damaged record cannot break minimum <= low <= high <= maximum.
    Offer(d, 1021, Ints({300, -4}));
    EXPECT_EQ(d.Low(), 255);
    EXPECT_EQ(d.High(), 255);
    Offer(d, 1021, Ints({-9, 1000}));
    EXPECT_EQ(d.Low(), 0);
    EXPECT_EQ(d.High(), 255);
}

TEST(ParameterTableTest, StoredParametersHaveTheirKeysDefaultsAndRanges) {
    struct Row {
        const char* key;
        int32_t value, high, minimum, maximum;
    };
    const Row rows[] = {
        {"Deco", 0, 0, 0, 1},       {"AirI", 5, 0, 1, 96},      {"BlAm", 10, 0, 4, 40},
        {"ChAm", 50, 0, 1, 255},    {"MFAr", 64, 0, 1, 127},    {"MPAt", 100, 0, 0, 144},
        {"MPAr", 128, 0, 0, 255},   {"PthE", 16, 0, 0, 128},    {"AirS", 128, 144, 0, 255},
        {"BlSi", 128, 144, 0, 255}, {"BrSi", 128, 144, 0, 255}, {"ChSi", 128, 144, 0, 255},
        {"MBSi", 128, 144, 0, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Builds the 32-bit key with the first character in the top byte.
        const uint32_t key = (uint32_t(uint8_t(row.key[0])) << 24) |
                             (uint32_t(uint8_t(row.key[1])) << 16) |
                             (uint32_t(uint8_t(row.key[2])) << 8) | uint8_t(row.key[3]);
        TPreferenceParameter* p = FindStoredParameter(key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Default(), row.value);
        EXPECT_EQ(p->Minimum(), row.minimum);
        EXPECT_EQ(p->Maximum(), row.maximum);
        // A high of 0 in the table marks a single-valued parameter; only band parameters carry a
        // default high edge to check.
        if (auto* d = dynamic_cast<TDoubleParameter*>(p))
            EXPECT_EQ(d->DefaultHigh(), row.high);
        else
            EXPECT_EQ(row.high, 0);
    }
    // The threshold band is stored under the numeric key 1021 and is the same object that
    // ThresholdParameter returns.
    EXPECT_EQ(FindStoredParameter(1021), &ThresholdParameter());
    EXPECT_EQ(ThresholdParameter().Low(), 32);
    EXPECT_EQ(ThresholdParameter().High(), 224);
    // Colours: bytes in channel order, first byte lowest.
    EXPECT_EQ(SolidColourParameter().Colour(), 0xFFFFFFFFu);
    EXPECT_EQ(QuickMaskColourParameter().Colour(), 0x000099CCu);
    EXPECT_EQ(KeepHighlightColourParameter().Colour(), 0x0000FF00u);
    EXPECT_EQ(DropHighlightColourParameter().Colour(), 0x000000FFu);
    EXPECT_EQ(KeepHighlightColourParameter().Key(), FourCharCode("KepC"));
}

} // namespace
