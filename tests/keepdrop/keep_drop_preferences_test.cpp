// The keep/drop lists' records: what is written, when stored colours replace the current
// ones, the document check with message 1014, and damaged records.

#include "base/message_box.h"
#include "base/string_table.h"
#include "keepdrop/keep_drop_preferences.h"
#include "prefs/preference_file.h"
#include "prefs/preference_test_support.h"

#include <gtest/gtest.h>

using namespace preftest;

namespace {

// Short names for the three record tags: the document identity record, a set record and a colour
// record.
constexpr uint32_t KDIn = TKeepDropPreferences::kIdentityTag;
constexpr uint32_t KDSe = TKeepDropPreferences::kSetTag;
constexpr uint32_t KDCo = TKeepDropPreferences::kColourTag;

// The fourth byte is always zero; judging by the expectations below, the first byte packs lowest,
// so Rgb(9, 9, 9).Packed() is 0x00090909.
TKeepDropColour Rgb(uint8_t r, uint8_t g, uint8_t b) {
    const uint8_t pixel[4] = {r, g, b, 0};
    return TKeepDropColour::FromPixel(pixel);
}

class KeepDropPreferencesTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Message boxes are captured by the headless scope instead of shown; Messages() reads them
    // back.
    ScopedHeadless headless{folder.Path()};
    TKeepDropList keep, drop;
    // The preferences hold both lists, so writing and reading act on the fixture's keep and drop
    // directly.
    TKeepDropPreferences prefs{keep, drop};
    TDocumentIdentity document{{1, 2, 300, 400}, 3, 3, "portrait.psd"};

    void SetUp() override {
        // The lambda returns the fixture's current `document`, so tests that change it later (the
        // long title) affect the next Write and the next read.
        prefs.SetDocumentSource([this] { return document; });
        // Routes a warning id to a string-table message, which the headless scope then records.
        prefs.SetWarning([](int id) { ShowStringMessage(id, platform::MessageKind::Warning); });
    }

    // What Write produces, as records (tag, data).
    std::vector<std::pair<uint32_t, Bytes>> Written() {
        const auto path = folder / "out";
        {
            // The write runs under a TCurrentPreferenceFile in an inner block, so the file is
            // flushed and closed before it is opened again to read.
            FBinaryFile file(path, FBinaryFile::Access::ReadWrite);
            const TCurrentPreferenceFile current(file);
            prefs.Write();
            file.Flush();
        }
        FBinaryFile in(path, FBinaryFile::Access::Read);
        std::vector<std::pair<uint32_t, Bytes>> records;
        std::vector<uint8_t> data;
        // ReadRecord yields an empty optional at the end of the file, which ends the loop.
        while (const auto tag = ReadRecord(in, data))
            records.emplace_back(*tag, data);
        return records;
    }

    // BeginRead starts a fresh read pass before the records arrive; isWorkspace true stands for a
    // workspace load, which may warn, and false for the preferences file at session start, which
    // does not.
    void Offer(const std::vector<std::pair<uint32_t, Bytes>>& records, bool isWorkspace) {
        prefs.BeginRead();
        for (const auto& [tag, data] : records)
            prefs.ReadRecordSecondPass(tag, data, isWorkspace);
    }

    std::vector<std::u16string> Messages() {
        std::vector<std::u16string> texts;
        for (const auto& m : headless->Messages())
            texts.push_back(m.text);
        return texts;
    }
};

TEST_F(KeepDropPreferencesTest, WritesTheDocumentThenEverySetWithItsColours) {
    keep.SetCurrentColour(Rgb(1, 2, 3));
    // The first set now holds (1, 2, 3) and an empty entry; AddSet then makes an empty set 1, and
    // the second AddSet makes set 2, which gets (4, 5, 6) and is then disabled.
    keep.StartNewColour(); // an empty entry: never written
    keep.AddSet();         // a set without colours: not written
    keep.AddSet();
    keep.SetCurrentColour(Rgb(4, 5, 6));
    keep.EnableSet(2, false);
    drop.SetCurrentColour(Rgb(7, 8, 9));
    document.title = std::string(300, 'x'); // cut to 259 characters and a terminator

    const auto records = Written();
    // One identity record, then a set record and a colour record for each of keep sets 0 and 2 and
    // drop set 0: 1 + 2 × 3 = 7.
    ASSERT_EQ(records.size(), 7u);
    EXPECT_EQ(records[0].first, KDIn);
    // Six 32-bit values (24 bytes) followed by a 260-byte title field.
    ASSERT_EQ(records[0].second.size(), 284u);
    Bytes identity =
        U32(1) + U32(2) + U32(300) + U32(400) + U32(3) + U32(3) + Bytes(259, 'x') + Bytes{0};
    EXPECT_EQ(records[0].second, identity);
    // A set record is the list byte (1 keep, 0 drop) and the enabled flag; a colour record is the
    // list byte and the four pixel bytes.
    const std::vector<std::pair<uint32_t, Bytes>> rest = {{KDSe, {1, 1}}, {KDCo, {1, 1, 2, 3, 0}},
                                                          {KDSe, {1, 0}}, {KDCo, {1, 4, 5, 6, 0}},
                                                          {KDSe, {0, 1}}, {KDCo, {0, 7, 8, 9, 0}}};
    EXPECT_EQ(std::vector(records.begin() + 1, records.end()), rest);
}

TEST_F(KeepDropPreferencesTest, RecordsOfTheSameDocumentReplaceTheLists) {
    keep.SetCurrentColour(Rgb(1, 1, 1));
    keep.AddSet();
    keep.SetCurrentColour(Rgb(2, 2, 2));
    keep.EnableSet(1, false);
    drop.SetCurrentColour(Rgb(3, 3, 3));
    const auto records = Written();

    keep.Clear();
    keep.SetCurrentColour(Rgb(99, 99, 99));
    drop.AddSet();
    // Each packed colour read goes through the converter: 0x00010101 + 0x01000000 = 0x01010101.
    prefs.SetColourConverter([](uint32_t c) { return c + 0x01000000u; });
    Offer(records, true);
    EXPECT_TRUE(prefs.RecordsApply());
    EXPECT_TRUE(Messages().empty());
    // The (99, 99, 99) colour and drop's extra set are gone: matching records replace the lists
    // instead of merging with them.
    ASSERT_EQ(keep.SetCount(), 2u);
    EXPECT_EQ(keep.Set(0).colours.at(0).Packed(), 0x01010101u);
    EXPECT_TRUE(keep.Set(0).enabled);
    EXPECT_EQ(keep.Set(1).colours.at(0).Packed(), 0x01020202u);
    EXPECT_FALSE(keep.Set(1).enabled);
    EXPECT_EQ(keep.Set(1).colours.at(0).Count(), 1u);
    ASSERT_EQ(drop.SetCount(), 1u);
    EXPECT_EQ(drop.Set(0).colours.size(), 1u);

    // A long title matches after the same cut.
    document.title = std::string(400, 't');
    // The document source and the written record cut the 400 characters the same way, so they
    // still match.
    const auto longTitle = Written();
    Offer(longTitle, true);
    EXPECT_TRUE(prefs.RecordsApply());
}

TEST_F(KeepDropPreferencesTest, AnotherDocumentWarnsOnceInAWorkspaceAndKeepsTheLists) {
    drop.SetCurrentColour(Rgb(5, 5, 5));
    const auto records = Written();
    keep.SetCurrentColour(Rgb(9, 9, 9));

    // The unary + turns each captureless lambda into a function pointer, so both list elements
    // have the same type.
    for (const auto change : {+[](TDocumentIdentity& d) { d.mode = 4; },
                              +[](TDocumentIdentity& d) { d.title = "other.psd"; }}) {
        TDocumentIdentity other = document;
        change(other);
        prefs.SetDocumentSource([other] { return other; });
        headless->ClearMessages();
        auto twice = records;
        twice.push_back(records[0]); // a second KDIn does not warn again
        Offer(twice, true);
        EXPECT_FALSE(prefs.RecordsApply());
        EXPECT_EQ(Messages(), std::vector<std::u16string>{strings::LoadWide(1014)});
        // Keep still holds the (9, 9, 9) colour set after the write, which proves the records were
        // not applied.
        EXPECT_EQ(keep.Set(0).colours.at(0).Packed(), 0x00090909u);
        EXPECT_FALSE(drop.HasColours() && drop.Set(0).colours.size() != 1);
        // Reading the preferences file at session start does not warn.
        headless->ClearMessages();
        Offer(records, false);
        EXPECT_TRUE(Messages().empty());
    }
    // Without an open document nothing matches.
    prefs.SetDocumentSource([] { return std::optional<TDocumentIdentity>(); });
    // An empty optional from the document source means no identity can match.
    Offer(records, false);
    EXPECT_FALSE(prefs.RecordsApply());
}

TEST_F(KeepDropPreferencesTest, DamagedRecordsAreIgnored) {
    const Bytes identity = Written()[0].second;
    keep.SetCurrentColour(Rgb(9, 9, 9));
    // Set and colour records count only after a matching identity record.
    Offer({{KDSe, {1, 1}}, {KDCo, {1, 1, 1, 1, 1}}}, true); // no KDIn: nothing applies
    EXPECT_EQ(keep.Set(0).colours.at(0).Packed(), 0x00090909u);

    Bytes unterminated = identity;
    // Offset 24 is where the title starts; filling to the end leaves no terminator inside the 260
    // bytes.
    std::fill(unterminated.begin() + 24, unterminated.end(), 'z');
    // One identity is a byte short of 284; the other has no terminator; neither matches.
    Offer({{KDIn, Bytes(283, 0)}, {KDIn, unterminated}}, false);
    EXPECT_FALSE(prefs.RecordsApply());
    EXPECT_EQ(TKeepDropPreferences::DecodeIdentity(unterminated)->title, std::string(260, 'z'));

    // After a valid identity, every malformed set or colour record is dropped: wrong length, list
    // byte 7 or 2, or no data. Only the last colour applies, and its pixel bytes 4, 5, 6, 7 pack
    // as 0x07060504.
    Offer({{KDIn, identity},
           {KDSe, {1}},
           {KDSe, {1, 0, 0}},
           {KDSe, {7, 0}},
           {KDCo, {1, 1, 2, 3}},
           {KDCo, {2, 1, 2, 3, 4}},
           {KDCo, {}},
           {KDCo, {0, 4, 5, 6, 7}}},
          true);
    // Keep was replaced too, so the (9, 9, 9) colour is gone and one set without colours is left.
    EXPECT_FALSE(keep.HasColours());
    EXPECT_EQ(keep.SetCount(), 1u);
    ASSERT_EQ(drop.SetCount(), 1u);
    EXPECT_EQ(drop.Set(0).colours.at(0).Packed(), 0x07060504u);
}

TEST_F(KeepDropPreferencesTest, AFileCannotHandTheEngineUnboundedColours) {
    std::vector<std::pair<uint32_t, Bytes>> records{{KDIn, Written()[0].second}};
    // 3000 sets of one colour each, more than the reader takes.
    for (int i = 0; i < 3000; ++i) {
        records.push_back({KDSe, {1, 1}});
        records.push_back({KDCo, {1, uint8_t(i), 0, 0, 0}});
    }
    Offer(records, false);
    EXPECT_EQ(keep.SetCount(), TKeepDropPreferences::kMaxColoursRead);
    size_t colours = 0;
    for (const TKeepDropColour& c : keep.Colours()) {
        (void)c;
        ++colours;
    }
    EXPECT_EQ(colours, TKeepDropPreferences::kMaxColoursRead);
}

// A new set every 300 colours fills keep up to kMaxColours; writing and reading that back gives
// the same colours in the same order, and no warning.
TEST_F(KeepDropPreferencesTest, AFullListLoadsAsItWasSaved) {
    for (size_t i = 0; i < TKeepDropList::kMaxColours; ++i) {
        if (i % 300 == 0)
            keep.AddSet();
        ASSERT_EQ(keep.AddColour(Rgb(uint8_t(i), uint8_t(i >> 8), 7)), TColourAdd::Done);
    }
    EXPECT_EQ(keep.AddColour(Rgb(1, 2, 3)), TColourAdd::ListFull);
    std::vector<uint32_t> saved;
    for (const TKeepDropColour& c : keep.Colours())
        saved.push_back(c.Packed());
    const auto records = Written();
    Offer(records, true);
    std::vector<uint32_t> loaded;
    for (const TKeepDropColour& c : keep.Colours())
        loaded.push_back(c.Packed());
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(Messages().empty());
}

TEST(ListFullMessage, HasItsText) {
    // The loaded list-full text holds the literal "1,024".
    EXPECT_NE(strings::Load(kListFullMessage).find("1,024"), std::string::npos);
}

} // namespace
