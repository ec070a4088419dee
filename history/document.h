#pragma once
// FDocument: the action history, the modified flag and the views of one document.
//
// The history is one linear sequence of actions with a cursor. Entries before the cursor are
// undo entries (toggling one undoes an earlier change); entries at and after it are redo
// entries. It has no size limit: it shrinks only when the memory-release ring asks for memory
// (ReleaseHistoryEntry) or when the whole history is cleared. Entries are only added and
// removed at the two ends, so it is a block-based double-ended sequence and cursor moves are
// index arithmetic.
//
// Ownership: the document owns every action in its history and deletes it when the entry is
// dropped. Views are not owned; they link and unlink themselves. Every document links itself at
// the head of a process-wide list on construction and unlinks itself on destruction.
//
// Failure: a Toggle that throws leaves the history, the cursor and the modified flag as they
// were before the call. While an entry is being toggled the memory-release ring may drop other
// entries, never that one.
//
// Host thread only; no locking.

#include "base/vrect.h"
#include "history/action.h"
#include "history/document_view.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class FDocument {
public:
    FDocument();
    virtual ~FDocument();
    FDocument(const FDocument&) = delete;
    FDocument& operator=(const FDocument&) = delete;

    bool CanUndo() const { return cursor_ > 0; }
    bool CanRedo() const { return cursor_ < Size(); }
    bool IsModified() const { return modified_; }

    // Toggles the action on this document and records it, dropping every redo entry; then
    // applies the action's modified state. A null action does nothing. If Toggle throws, the
    // action is deleted, nothing is recorded and the exception propagates.
    void DoAction(std::unique_ptr<FAction> action);
    // Records an action whose effect has already been applied (the path tools edit first and
    // record the reverse afterwards): drops every redo entry, appends the action and moves the
    // cursor to the end. Does not touch the modified flag.
    void AddAction(std::unique_ptr<FAction> action);

    void Undo();
    void Redo();
    // Undo (redo) repeatedly until the history runs out or the entry at the cursor starts a
    // stroke; the wait cursor is shown meanwhile.
    void UndoStroke();
    void RedoStroke();

    // Swaps the action's modified state (0 or 1) with the document's flag; state 2 is left
    // alone.
    void NoteModified(FAction& action);

    // The answer to the memory-release ring: with `destructive` set, drops one entry (the far
    // end of the redo entries first, else the oldest undo entry) and returns its size; without
    // it, or with nothing to drop, returns 0.
    uint32_t ReleaseHistoryEntry(bool destructive);

    // Drops every entry (redo entries from the far end, then undo entries from the front) and
    // leaves the cursor at 0. The modified flag is not touched.
    void ClearHistory();
    // Marks the document not modified (a new document was opened in its place).
    void ClearModified() { modified_ = false; }

    // Inspection: number of entries, the cursor, the entry at an index (0 = oldest).
    std::size_t HistorySize() const { return Size(); }
    std::size_t Cursor() const { return cursor_; }
    const FAction& Entry(std::size_t index) const { return *history_.at(index); }

    // Views, newest first.
    void AddView(IDocumentView& view);
    void RemoveView(IDocumentView& view);
    // Tells every view that `documentRect` changed.
    void UpdateAllViews(const VRect& documentRect) const;

    // The process-wide list of documents, newest first.
    static FDocument* First();
    FDocument* Next() const { return next_; }

private:
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

    // Entries that count: the slot DoAction reserves for its action is not one of them.
    std::size_t Size() const { return history_.size() - (slotReserved_ ? 1 : 0); }
    // Puts the action Toggle returned into entry `index`.
    void Store(std::size_t index, std::unique_ptr<FAction> toggled, FAction* result);
    // Drops the entries from the cursor up to (not including) `end`, far end first.
    void DropRange(std::size_t end) noexcept;
    void DropFront() noexcept;

    FDocument* next_ = nullptr;
    bool modified_ = false;
    IDocumentView* views_ = nullptr;
    std::deque<std::unique_ptr<FAction>> history_;
    std::size_t cursor_ = 0;
    // While DoAction toggles a new action, the last slot of history_ is reserved for it.
    bool slotReserved_ = false;
    // The entry Undo or Redo is toggling (kept up to date when the front is dropped).
    std::size_t busy_ = kNoEntry;
};
