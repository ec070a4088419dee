// The action history: strokes, the modified flag, redo discarding, memory release and failing
// toggles.

#include "history/document.h"
#include "history/history_commands.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs "name+" when applied, "name-" when reversed and "~name" when deleted.
class LoggedAction final : public FAction {
public:
    // The defaults give a stroke-starting action that marks the document modified and reports 100
    // bytes. The tests pass startsStroke and modifiedState to choose where strokes begin and how
    // each entry moves the modified flag.
    LoggedAction(std::string name, Log& log, bool startsStroke = true,
                 uint8_t modifiedState = kModified, uint32_t size = 100)
        : FAction(startsStroke, modifiedState), name_(std::move(name)), log_(log), size_(size) {}
    // The history deletes entries when it discards redo entries, releases memory or is destroyed,
    // and this log line shows which entries went and in what order.
    ~LoggedAction() override { log_.push_back("~" + name_); }

    // The hook runs before anything else, so a test can act on the document, for example release
    // memory, while this entry is being toggled. A pending failure is cleared before the throw, so
    // the entry's state and the log stay as they were and the next toggle succeeds.
    FAction* Toggle(FDocument& document) override {
        if (onToggle)
            onToggle(document);
        if (failNext) {
            failNext = false;
            throw std::runtime_error("toggle failed");
        }
        // applied_ starts false, so the toggle made by DoAction logs "name+", an undo logs "name-"
        // and a redo logs "name+" again.
        applied_ = !applied_;
        log_.push_back(name_ + (applied_ ? "+" : "-"));
        return this;
    }
    // ReleaseHistoryEntry returns this size when it drops the entry, so giving each entry a
    // distinct size shows which one went.
    uint32_t GetMemorySize() const override { return size_; }

    bool failNext = false;
    std::function<void(FDocument&)> onToggle;

private:
    std::string name_;
    Log& log_;
    uint32_t size_;
    bool applied_ = false;
};

class HistoryTest : public ::testing::Test {
protected:
    // Do keeps a raw pointer before the document takes ownership, so a test can set failNext or
    // onToggle on a recorded entry. The pointer is valid only while the history still holds that
    // entry.
    LoggedAction* Do(const std::string& name, bool startsStroke = true,
                     uint8_t state = FAction::kModified, uint32_t size = 100) {
        auto action = std::make_unique<LoggedAction>(name, log, startsStroke, state, size);
        LoggedAction* raw = action.get();
        doc.DoAction(std::move(action));
        return raw;
    }
    // Two strokes: a1 a2 a3, then b1 b2.
    void TwoStrokes() {
        // Only a1 and b1 start a stroke, which gives the two strokes a1 a2 a3 and b1 b2. The log
        // is then cleared, so tests see only the toggles that follow.
        for (const char* name : {"a1", "a2", "a3", "b1", "b2"})
            Do(name, name[1] == '1');
        log.clear();
    }

    // system is declared before scope and doc, so it outlives both and stays installed while the
    // document is destroyed.
    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    Log log;
    FDocument doc;
};

TEST_F(HistoryTest, StrokeUndoAndRedoStopAtStrokeStarts) {
    TwoStrokes();
    // Undoing a stroke toggles back from the cursor through the nearest entry that starts a stroke
    // (b1) and stops there, which leaves the cursor at 3.
    doc.UndoStroke();
    EXPECT_EQ(log, (Log{"b2-", "b1-"}));
    EXPECT_EQ(doc.Cursor(), 3u);

    log.clear();
    doc.UndoStroke();
    EXPECT_EQ(log, (Log{"a3-", "a2-", "a1-"}));
    EXPECT_FALSE(doc.CanUndo());

    log.clear();
    doc.RedoStroke();
    EXPECT_EQ(log, (Log{"a1+", "a2+", "a3+"}));
    EXPECT_EQ(doc.Cursor(), 3u);

    log.clear();
    // Plain Undo and Redo move one entry at a time and ignore stroke starts: a3 is undone and
    // redone, and then b1 is redone.
    doc.Undo();
    doc.Redo();
    doc.Redo();
    EXPECT_EQ(log, (Log{"a3-", "a3+", "b1+"}));
    // Each stroke command held the wait cursor and gave it back.
    EXPECT_EQ(system.WaitCursorUses(), 3);
    EXPECT_EQ(system.WaitCursorDepth(), 0);
}

// With no entry that starts a stroke, UndoStroke runs to the beginning of the history and
// RedoStroke runs to its end.
TEST_F(HistoryTest, OneUndoStrokeTakesEverythingWhenNoEntryStartsAStroke) {
    for (const char* name : {"x", "y", "z"})
        Do(name, false);
    log.clear();
    doc.UndoStroke();
    EXPECT_EQ(log, (Log{"z-", "y-", "x-"}));
    doc.RedoStroke();
    EXPECT_EQ(doc.Cursor(), 3u);
}

TEST_F(HistoryTest, EmptyHistoryAndNullActionChangeNothing) {
    doc.Undo();
    doc.Redo();
    doc.UndoStroke();
    doc.RedoStroke();
    // Null actions are ignored: nothing is recorded and the modified flag stays clear.
    doc.DoAction(nullptr);
    doc.AddAction(nullptr);
    EXPECT_EQ(doc.HistorySize(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(log.empty());

    Do("a");
    doc.Redo(); // cursor at the end
    EXPECT_EQ(log, (Log{"a+"}));
    EXPECT_EQ(framework::IsHistoryCommandEnabled(doc, framework::kCommandRedo), false);
    EXPECT_EQ(framework::IsHistoryCommandEnabled(doc, framework::kCommandUndoStroke), true);
    // For a command id the history does not handle, the answer is nullopt rather than false.
    EXPECT_EQ(framework::IsHistoryCommandEnabled(doc, 32776), std::nullopt);
}

TEST_F(HistoryTest, ModifiedFlagFollowsTheActionsStates) {
    struct Step {
        const char* what;
        bool modifiedAfter;
    };
    // A painting action (1), a revert (0) and a highlighter (2), then walking back and forth.
    Do("paint", true, FAction::kModified);
    // kModified sets the flag, kNotModified clears it and kLeaveModified leaves it alone, both
    // when the action is done and when it is redone.
    EXPECT_TRUE(doc.IsModified());
    Do("revert", true, FAction::kNotModified);
    EXPECT_FALSE(doc.IsModified());
    Do("hilite", true, FAction::kLeaveModified);
    EXPECT_FALSE(doc.IsModified());

    // Trace from cursor 3: undoing the highlighter keeps the flag false, and undoing the revert
    // gives true. Redoing the revert gives false, undoing it again gives true, and undoing the
    // paint gives false, as at the start. Redoing paint gives true, redoing the revert gives
    // false, and redoing the highlighter leaves it false.
    const std::vector<Step> walk = {
        {"undo", false},                  // highlighter: untouched
        {"undo", true},                   // undo the revert: modified again
        {"redo", false},                  // redo the revert
        {"undo", true},  {"undo", false}, // undo the painting: as at the start
        {"redo", true},  {"redo", false}, {"redo", false},
    };
    for (const Step& step : walk) {
        std::string(step.what) == "undo" ? doc.Undo() : doc.Redo();
        EXPECT_EQ(doc.IsModified(), step.modifiedAfter) << step.what << " at " << doc.Cursor();
    }
}

TEST_F(HistoryTest, HighlighterOnUnmodifiedDocumentLeavesItUnmodified) {
    Do("hilite", true, FAction::kLeaveModified);
    doc.Undo();
    doc.Redo();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoryTest, NewActionDiscardsRedoEntriesFarEndFirst) {
    TwoStrokes();
    doc.UndoStroke(); // b2, b1 become redo entries
    log.clear();
    Do("c");
    // The new action is toggled first, and only then are the redo entries deleted, starting from
    // the far end.
    EXPECT_EQ(log, (Log{"c+", "~b2", "~b1"}));
    EXPECT_FALSE(doc.CanRedo());
    EXPECT_EQ(doc.HistorySize(), 4u);
}

TEST_F(HistoryTest, AddActionRecordsWithoutTogglingOrTouchingTheFlag) {
    Do("a");
    doc.Undo();
    log.clear();
    doc.AddAction(std::make_unique<LoggedAction>("path", log));
    // AddAction does not toggle the new entry, so the log has no "path+". It still discards the
    // redo entry, and the flag stays as the undo left it, with the cursor just past the new entry.
    EXPECT_EQ(log, (Log{"~a"}));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.Cursor(), 1u);
}

TEST_F(HistoryTest, MemoryReleaseDropsFarRedoEndFirstThenOldestUndo) {
    // Sizes of 10 to 40 bytes tell each released entry apart.
    for (uint32_t i = 1; i <= 4; ++i)
        Do("e" + std::to_string(i), true, FAction::kModified, i * 10);
    doc.Undo();
    doc.Undo(); // undo: e1 e2; redo: e3 e4
    log.clear();

    // With false, nothing is released here, although four entries exist.
    EXPECT_EQ(doc.ReleaseHistoryEntry(false), 0u);
    // With true, the redo entries go first from the far end (e4, then e3), then the oldest undo
    // entry (e1). Dropping e1 from the front moves the cursor from 2 to 1.
    EXPECT_EQ(doc.ReleaseHistoryEntry(true), 40u);
    EXPECT_EQ(doc.ReleaseHistoryEntry(true), 30u);
    EXPECT_EQ(doc.ReleaseHistoryEntry(true), 10u);
    EXPECT_EQ(log, (Log{"~e4", "~e3", "~e1"}));
    EXPECT_EQ(doc.Cursor(), 1u);
    log.clear();
    doc.Undo();
    EXPECT_EQ(log, (Log{"e2-"}));
    // Once e2 has been undone it is a redo entry and can be released. After that the history is
    // empty and a release returns 0.
    EXPECT_EQ(doc.ReleaseHistoryEntry(true), 20u);
    EXPECT_EQ(doc.ReleaseHistoryEntry(true), 0u);
}

TEST_F(HistoryTest, ThrowingToggleLeavesHistoryAsItWas) {
    TwoStrokes();
    doc.Undo(); // b2 is a redo entry
    const bool modified = doc.IsModified();
    log.clear();

    // DoAction: nothing recorded, the redo entry survives.
    auto failing = std::make_unique<LoggedAction>("bad", log);
    // Cursor 4 with history a1 a2 a3 b1 b2. The failing action is destroyed without being
    // recorded, and the redo entry b2 is kept, because redo entries are discarded only after a
    // toggle succeeds.
    failing->failNext = true;
    EXPECT_THROW(doc.DoAction(std::move(failing)), std::runtime_error);
    EXPECT_EQ(log, (Log{"~bad"}));
    EXPECT_EQ(doc.HistorySize(), 5u);
    EXPECT_EQ(doc.Cursor(), 4u);
    EXPECT_TRUE(doc.CanRedo());

    // Undo and Redo: entry, cursor and modified flag unchanged; a retry then works.
    auto& b1 = const_cast<LoggedAction&>(static_cast<const LoggedAction&>(doc.Entry(3)));
    // Entry takes a 0-based index, so index 3 is b1 (the entry Undo would toggle) and index 4 is
    // b2 (the entry Redo would toggle). The casts reach failNext on the stored entries.
    b1.failNext = true;
    EXPECT_THROW(doc.Undo(), std::runtime_error);
    EXPECT_EQ(doc.Cursor(), 4u);
    EXPECT_EQ(doc.IsModified(), modified);
    auto& b2 = const_cast<LoggedAction&>(static_cast<const LoggedAction&>(doc.Entry(4)));
    b2.failNext = true;
    EXPECT_THROW(doc.Redo(), std::runtime_error);
    EXPECT_EQ(doc.Cursor(), 4u);

    log.clear();
    doc.Redo();
    doc.UndoStroke();
    doc.UndoStroke();
    // After the retry, Redo restores b2. The first UndoStroke takes b2 and b1, and the second
    // takes a3, a2 and a1, which brings the document back to its unmodified start.
    EXPECT_EQ(log, (Log{"b2+", "b2-", "b1-", "a3-", "a2-", "a1-"}));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(HistoryTest, FailedUndoOrRedoKeepsTheModifiedFlagForTheRetry) {
    // A failed undo or redo leaves the flag as it was, so the retry below still moves it.
    LoggedAction* paint = Do("paint");
    paint->failNext = true;
    EXPECT_THROW(doc.Undo(), std::runtime_error);
    EXPECT_TRUE(doc.IsModified());
    doc.Undo();
    EXPECT_FALSE(doc.IsModified());
    paint->failNext = true;
    EXPECT_THROW(doc.Redo(), std::runtime_error);
    EXPECT_FALSE(doc.IsModified());
    doc.Redo();
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(HistoryTest, MemoryReleaseDuringAToggleNeverDropsThatEntry) {
    // The oldest entry is being undone while memory runs out: the ring may take the redo
    // entries but not the entry in use.
    LoggedAction* first = Do("first");
    Do("second");
    doc.Undo();
    uint32_t freed = 0;
    // While first is being undone, the hook releases all it can. Only the redo entry second (100
    // bytes) goes; first survives although it is the oldest undo entry. "~second" comes before
    // "first-" because the hook runs before the toggle flips.
    first->onToggle = [&](FDocument& d) {
        while (uint32_t bytes = d.ReleaseHistoryEntry(true))
            freed += bytes;
    };
    log.clear();
    doc.Undo();
    EXPECT_EQ(log, (Log{"~second", "first-"}));
    EXPECT_EQ(freed, 100u);
    EXPECT_EQ(doc.Cursor(), 0u);
    ASSERT_EQ(doc.HistorySize(), 1u);

    // Redo of the only entry while the ring runs: nothing can be taken.
    first->onToggle = [&](FDocument& d) { EXPECT_EQ(d.ReleaseHistoryEntry(true), 0u); };
    // The only entry is being redone, so the release inside the hook finds nothing it may take.
    doc.Redo();
    EXPECT_EQ(doc.Cursor(), 1u);
    EXPECT_EQ(log.back(), "first+");
}

TEST_F(HistoryTest, ReleaseWhileANewActionIsToggledKeepsItsReservedEntry) {
    Do("old");
    auto action = std::make_unique<LoggedAction>("new", log);
    // While the new action is being toggled, the release drops the old entry (100 bytes) but keeps
    // the place reserved for the new one, which is then recorded as the only entry.
    action->onToggle = [&](FDocument& d) { EXPECT_EQ(d.ReleaseHistoryEntry(true), 100u); };
    log.clear();
    doc.DoAction(std::move(action));
    EXPECT_EQ(log, (Log{"~old", "new+"}));
    EXPECT_EQ(doc.HistorySize(), 1u);
    EXPECT_EQ(doc.Cursor(), 1u);
}

TEST_F(HistoryTest, DestructionDropsRedoFromFarEndThenUndoFromFront) {
    Log destroyed;
    {
        // Documents form a list with the newest first. Destroying local unlinks it, after which
        // First() is the fixture's doc again.
        FDocument local;
        for (const char* name : {"u1", "u2", "r1", "r2"})
            local.DoAction(std::make_unique<LoggedAction>(name, destroyed));
        local.Undo();
        local.Undo();
        destroyed.clear();
        EXPECT_EQ(FDocument::First(), &local);
        EXPECT_EQ(local.Next(), &doc);
    }
    // Destruction deletes redo entries from the far end (r2, then r1) and then undo entries from
    // the front (u1, then u2).
    EXPECT_EQ(destroyed, (Log{"~r2", "~r1", "~u1", "~u2"}));
    EXPECT_EQ(FDocument::First(), &doc);
}

class CountingView final : public IDocumentView {
public:
    // Each call records the view's id with the rect it was given, so the test can check which
    // views were reached and in what order.
    CountingView(std::vector<std::pair<int, VRect>>& seen, int id) : seen_(seen), id_(id) {}
    void InvalidateDocumentRect(const VRect& rect) override { seen_.push_back({id_, rect}); }

private:
    std::vector<std::pair<int, VRect>>& seen_;
    int id_;
};

TEST_F(HistoryTest, UpdateAllViewsReachesEveryLinkedViewNewestFirst) {
    std::vector<std::pair<int, VRect>> seen;
    CountingView one(seen, 1), two(seen, 2), three(seen, 3);
    doc.AddView(one);
    doc.AddView(two);
    doc.AddView(three);
    // The removed view gets nothing, and the others are reached in reverse order of adding: three
    // first, then one.
    doc.RemoveView(two);
    const VRect rect{1, 2, 3, 4};
    doc.UpdateAllViews(rect);
    EXPECT_EQ(seen, (std::vector<std::pair<int, VRect>>{{3, rect}, {1, rect}}));
}

} // namespace
