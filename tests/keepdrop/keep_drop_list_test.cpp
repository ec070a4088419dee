// Sampled colours and the keep/drop lists: sampling, the engine's view through the colour
// iterator, every list operation and what the list views are told.

#include "keepdrop/keep_drop_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a colour from one sample per value, with the first three channels equal and the fourth
// zero; for example, Grey({10, 13}) holds two samples whose channel 0 mean truncates to 11.
TKeepDropColour Grey(std::initializer_list<uint8_t> values) {
    TKeepDropColour colour;
    for (uint8_t v : values) {
        const uint8_t pixel[4] = {v, v, v, 0};
        colour.AddSample(pixel);
    }
    return colour;
}

// The first channel of every colour the engine sees, in order.
std::vector<int> Seen(const TKeepDropList& list) {
    // Colours() gives only what the engine sees, so the test at 570 uses Seen to show that empty
    // entries and the colours of disabled sets are skipped.
    std::vector<int> out;
    for (const TKeepDropColour& c : list.Colours())
        out.push_back(c.Channel(0));
    return out;
}

// The first channel of every entry of every set (-1 for an empty entry).
std::vector<std::vector<int>> Layout(const TKeepDropList& list) {
    // Each set becomes one row even when it has no entries, so {{}} means a single set holding
    // nothing, while {{-1}} means a set holding one empty entry.
    std::vector<std::vector<int>> out;
    for (const TKeepDropSet& set : list.Sets()) {
        out.emplace_back();
        for (const TKeepDropColour& c : set.colours)
            out.back().push_back(c.IsEmpty() ? -1 : c.Channel(0));
    }
    return out;
}

// Builds a list from a layout (-1 for an empty entry).
void Fill(TKeepDropList& list, const std::vector<std::vector<int>>& layout) {
    list.Clear();
    for (size_t s = 0; s < layout.size(); ++s) {
        if (s > 0)
            list.AddSet();
        for (int v : layout[s]) {
            // After AddSet the new set already holds an empty entry, and StartNewColour reuses an
            // empty entry instead of adding a second, so a -1 row produces exactly one empty
            // entry.
            list.StartNewColour();
            if (v >= 0)
                list.SetCurrentColour(Grey({uint8_t(v)}));
        }
    }
}

// Records each notification as a short line such as "+c 0 1", with "end" for ChangeEnded, so a
// test can compare both the order and the indices that views are told.
class Log : public TKeepDropListUI {
public:
    std::vector<std::string> lines;
    void ColourAdded(TKeepDropList&, size_t s, size_t c) override { Add("+c", s, c); }
    void ColourChanged(TKeepDropList&, size_t s, size_t c) override { Add("~c", s, c); }
    void ColourRemoved(TKeepDropList&, size_t s, size_t c) override { Add("-c", s, c); }
    void SetInserted(TKeepDropList&, size_t s) override { Add("+s", s); }
    void SetRemoved(TKeepDropList&, size_t s) override { Add("-s", s); }
    void SetEnabledChanged(TKeepDropList&, size_t s) override { Add("es", s); }
    void ChangeEnded(TKeepDropList&) override { lines.push_back("end"); }

private:
    // SIZE_MAX as the default marks a notification that carries only a set index, so no second
    // number is printed.
    void Add(const char* what, size_t a, size_t b = SIZE_MAX) {
        lines.push_back(std::string(what) + " " + std::to_string(a) +
                        (b == SIZE_MAX ? "" : " " + std::to_string(b)));
    }
};

// For channel 0 the mean is (10 + 13) / 2 = 11.5, truncated to 11, and the range ends at 13 + 1 =
// 14. Channel 1 gives (200 + 100) / 2 = 150 with range {100, 201}.
TEST(KeepDropColourTest, MeanIsTruncatedAndRangeEndsOneAboveTheLargestSample) {
    const uint8_t a[4] = {10, 200, 0, 0}, b[4] = {13, 100, 0, 0};
    TKeepDropColour c;
    c.AddSample(a);
    c.AddSample(b);
    EXPECT_EQ(c.Count(), 2u);
    EXPECT_EQ(c.Channel(0), 11);
    EXPECT_EQ(c.ChannelRange(0), (TKeepDropColour::Range{10, 14}));
    EXPECT_EQ(c.Channel(1), 150);
    EXPECT_EQ(c.ChannelRange(1), (TKeepDropColour::Range{100, 201}));
    EXPECT_EQ(c.ChannelRange(3), (TKeepDropColour::Range{0, 1})); // absent channels are zero
}

// Merging with an empty colour changes neither side. Merging Grey({40}) into {10, 13} gives 3
// samples, a sum of 63 and a mean of 21, and unites the ranges into {10, 41}.
TEST(KeepDropColourTest, MergeAddsSamplesAndUnitesRanges) {
    TKeepDropColour empty;
    TKeepDropColour c = Grey({10, 13});
    c.Merge(empty);
    EXPECT_EQ(c, Grey({10, 13}));
    empty.Merge(c);
    EXPECT_EQ(empty, c);
    c.Merge(Grey({40}));
    EXPECT_EQ(c.Count(), 3u);
    EXPECT_EQ(c.Channel(0), 21); // 63 / 3
    EXPECT_EQ(c.ChannelRange(0), (TKeepDropColour::Range{10, 41}));
}

// Disabling a set hides its colours from the engine, but Layout still shows them because nothing
// is removed. Once set 3 is disabled, only set 2 remains enabled, and it holds just an empty
// entry, so HasColours is false.
TEST(KeepDropListTest, EngineSeesNonEmptyColoursOfEnabledSetsOnly) {
    TKeepDropList list;
    EXPECT_FALSE(list.HasColours());
    Fill(list, {{1, 2, -1}, {3}, {-1}, {4, 5}});
    EXPECT_EQ(Seen(list), (std::vector<int>{1, 2, 3, 4, 5}));
    list.EnableSet(1, false);
    list.EnableSet(0, false);
    EXPECT_EQ(Seen(list), (std::vector<int>{4, 5}));
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{1, 2, -1}, {3}, {-1}, {4, 5}}));
    list.EnableSet(3, false);
    EXPECT_FALSE(list.HasColours());
    list.EnableSet(0, true);
    EXPECT_EQ(Seen(list), (std::vector<int>{1, 2}));
}

// Samples of 50 and 60 in the second entry give a mean of 55. AddSet always appends a set with a
// waiting empty entry; AddColour fills that entry with 7, appends 8, and makes 8 the current
// colour.
TEST(KeepDropListTest, SamplingFillsTheCurrentColour) {
    TKeepDropList list;
    const uint8_t ten[4] = {10, 0, 0, 0}, thirteen[4] = {13, 0, 0, 0};
    list.AddSample(ten); // creates the entry
    list.AddSample(thirteen);
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{11}}));
    list.StartNewColour();
    list.StartNewColour(); // the empty entry is reused
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{11, -1}}));
    list.SetCurrentColour(Grey({50}));
    list.MergeIntoCurrentColour(Grey({60}));
    list.AddSet(); // a new set even though nothing waits to be filled
    list.AddSet();
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{11, 55}, {-1}, {-1}}));
    list.AddColour(Grey({7}));
    list.AddColour(Grey({8}));
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{11, 55}, {-1}, {7, 8}}));
    EXPECT_EQ(list.CurrentColour()->Channel(0), 8);
}

// Removing the only colour inserts a fresh enabled set at index 1 before removing set 0, which is
// why views hear "+s 1" and then "-s 0".
TEST(KeepDropListTest, RemovingTheLastColourOrSetLeavesOneEmptyEnabledSet) {
    TKeepDropList list;
    Log log;
    Fill(list, {{9}});
    list.EnableSet(0, false);
    list.Attach(&log);
    log.lines.clear();
    list.RemoveColour(0, 0);
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{}}));
    EXPECT_TRUE(list.Set(0).enabled);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"+s 1", "-s 0", "end"}));

    Fill(list, {{1, 2}, {3, -1}, {4}});
    // Set 1 then holds only its empty entry and is removed whole, so the former set 2 shifts to
    // index 1 before RemoveColour(0, 1) takes the 2.
    list.RemoveColour(1, 0); // leaves only an empty entry: the set goes
    list.RemoveColour(0, 1);
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{1}, {4}}));
    list.RemoveSet(0);
    list.RemoveSet(0);
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{}}));
    Fill(list, {{1}, {2, 3}});
    list.Clear();
    EXPECT_EQ(Layout(list), (std::vector<std::vector<int>>{{}}));
    EXPECT_THROW(list.RemoveSet(1), std::out_of_range);
    list.Detach(&log);
}

// MoveColour's final index counts positions before the colour leaves: moving index 0 to 3 gives
// {2, 3, 1}, and moving index 1 to 2 lands it on its own place. A set emptied by a move or merge
// disappears, and a list left with no colours becomes {{}}.
TEST(KeepDropListTest, DragAndDropBetweenSetsAndLists) {
    using L = std::vector<std::vector<int>>;
    TKeepDropList keep, drop;
    struct Case {
        const char* name;
        std::function<void()> act;
        L keep, drop;
    };
    const L keepStart{{1, 2, 3}, {4}}, dropStart{{5}};
    const Case cases[] = {
        {"move forward within a set", [&] { TKeepDropList::MoveColour(keep, 0, 0, keep, 0, 3); },
         L{{2, 3, 1}, {4}}, dropStart},
        {"move backward within a set", [&] { TKeepDropList::MoveColour(keep, 0, 2, keep, 0, 0); },
         L{{3, 1, 2}, {4}}, dropStart},
        {"drop onto its own place", [&] { TKeepDropList::MoveColour(keep, 0, 1, keep, 0, 2); },
         keepStart, dropStart},
        {"move the last colour of a set away",
         [&] { TKeepDropList::MoveColour(keep, 1, 0, keep, 0, 1); }, L{{1, 4, 2, 3}}, dropStart},
        {"move to the other list", [&] { TKeepDropList::MoveColour(keep, 0, 1, drop, 0, 0); },
         L{{1, 3}, {4}}, L{{2, 5}}},
        {"move into a new set", [&] { TKeepDropList::MoveColourToNewSet(drop, 0, 0, keep); },
         L{{1, 2, 3}, {4}, {5}}, L{{}}},
        {"merge within the list", [&] { TKeepDropList::MergeColour(keep, 1, 0, keep, 0, 0); },
         L{{2, 2, 3}}, dropStart}, // (1 + 4) / 2
        {"merge into the other list", [&] { TKeepDropList::MergeColour(drop, 0, 0, keep, 0, 2); },
         L{{1, 2, 4}, {4}}, L{{}}}, // (3 + 5) / 2
        {"merge onto itself", [&] { TKeepDropList::MergeColour(keep, 0, 1, keep, 0, 1); },
         keepStart, dropStart},
    };
    // Each case starts from freshly filled lists, so the cases do not depend on one another's
    // results.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(keep, keepStart);
        Fill(drop, dropStart);
        c.act();
        EXPECT_EQ(Layout(keep), c.keep);
        EXPECT_EQ(Layout(drop), c.drop);
    }
}

// Attach replays the list's current contents to the new view as additions followed by one "end".
TEST(KeepDropListTest, ViewsAreToldEveryChangeAndBothListsEndTheirChange) {
    TKeepDropList keep, drop;
    Fill(keep, {{1, 2}, {3}});
    Fill(drop, {{4}});
    Log keepLog, dropLog;
    keep.Attach(&keepLog);
    EXPECT_EQ(keepLog.lines,
              (std::vector<std::string>{"+s 0", "+c 0 0", "+c 0 1", "+s 1", "+c 1 0", "end"}));
    drop.Attach(&dropLog);
    keepLog.lines.clear();
    dropLog.lines.clear();

    // The keep list loses its only colour in set 1 and reports just the set's removal. Each list
    // ends its own change separately.
    TKeepDropList::MoveColour(keep, 1, 0, drop, 0, 1);
    EXPECT_EQ(keepLog.lines, (std::vector<std::string>{"-s 1", "end"}));
    EXPECT_EQ(dropLog.lines, (std::vector<std::string>{"+c 0 1", "end"}));

    keepLog.lines.clear();
    keep.EnableSet(0, false);
    keep.EnableSet(0, false); // no change, nothing told
    const uint8_t pixel[4] = {1, 1, 1, 1};
    keep.AddSample(pixel);
    // AddSample widens the current colour, here entry 0 1, so it is reported as a change rather
    // than an addition.
    EXPECT_EQ(keepLog.lines, (std::vector<std::string>{"es 0", "end", "~c 0 1", "end"}));

    // A view may detach itself while being told.
    class Leaver : public TKeepDropListUI {
    public:
        int told = 0;
        // The view detaches itself inside its second ChangeEnded; the AddSet at 705 must then
        // reach only the Log, leaving told at 2.
        void ChangeEnded(TKeepDropList& list) override {
            if (++told == 2)
                list.Detach(this);
        }
    } leaver;
    keep.Attach(&leaver); // told once by the replay
    keep.AddSet();        // told, and leaves
    keepLog.lines.clear();
    keep.AddSet();
    EXPECT_EQ(leaver.told, 2);
    // A new set's waiting empty entry is announced as a colour added at index 0.
    EXPECT_EQ(keepLog.lines, (std::vector<std::string>{"+s 2", "+c 2 0", "end"}));
    keep.Detach(&keepLog);
    drop.Detach(&dropLog);
}

// A full list refuses every operation that would add a colour and changes nothing, while
// samples that widen the colour already there still go in.
TEST(KeepDropListCap, AFullListRefusesOneColourMore) {
    TKeepDropList list, other;
    // One hundred colours per set; set 1 is disabled afterwards to show that disabled sets still
    // count toward the cap.
    for (size_t i = 0; i < TKeepDropList::kMaxColours; ++i) {
        if (i > 0 && i % 100 == 0)
            list.AddSet(); // spread over sets, one of them disabled
        ASSERT_EQ(list.AddColour(Grey({uint8_t(i)})), TColourAdd::Done) << i;
    }
    list.EnableSet(1, false);
    ASSERT_EQ(list.ColourCount(), TKeepDropList::kMaxColours);
    EXPECT_TRUE(list.IsFull());
    const auto before = Layout(list);

    const uint8_t pixel[4] = {9, 9, 9, 0};
    // The sample goes into the existing current colour, so the colour count stays at the maximum.
    EXPECT_EQ(list.AddSample(pixel), TColourAdd::Done); // widens the current colour
    const auto widened = Layout(list);
    EXPECT_EQ(list.ColourCount(), TKeepDropList::kMaxColours);

    EXPECT_EQ(list.AddColour(Grey({1})), TColourAdd::ListFull);
    // An empty entry is allowed on a full list because it does not count as a colour, but filling
    // it is refused.
    list.StartNewColour(); // an empty entry is not a colour
    EXPECT_EQ(list.AddSample(pixel), TColourAdd::ListFull);
    EXPECT_EQ(list.SetCurrentColour(Grey({2})), TColourAdd::ListFull);
    EXPECT_EQ(list.MergeIntoCurrentColour(Grey({3})), TColourAdd::ListFull);
    list.AddSet();
    EXPECT_EQ(list.AddSample(pixel), TColourAdd::ListFull);
    ASSERT_EQ(other.AddColour(Grey({4})), TColourAdd::Done);
    EXPECT_EQ(TKeepDropList::MoveColour(other, 0, 0, list, 0, 0), TColourAdd::ListFull);
    EXPECT_EQ(TKeepDropList::MoveColourToNewSet(other, 0, 0, list), TColourAdd::ListFull);
    EXPECT_EQ(list.ColourCount(), TKeepDropList::kMaxColours);
    EXPECT_EQ(Seen(other), std::vector<int>{4});

    // Moving within the list, or out of it, is not adding.
    EXPECT_EQ(TKeepDropList::MoveColour(list, 0, 0, list, 2, 0), TColourAdd::Done);
    EXPECT_EQ(TKeepDropList::MoveColour(list, 0, 0, other, 0, 0), TColourAdd::Done);
    EXPECT_FALSE(list.IsFull());
    EXPECT_EQ(list.AddColour(Grey({5})), TColourAdd::Done);
    EXPECT_TRUE(list.IsFull());
    EXPECT_NE(Layout(list), widened);
    // The widening sample at 727 changed the layout, so the snapshot before it differs from the
    // one after.
    EXPECT_NE(before, widened);
}

} // namespace
