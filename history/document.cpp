/*
 * Implements one document's undo history as a deque of owned actions with a cursor, plus the
 * modified flag, an intrusive list of views and a process-wide list of documents. DoAction, Undo
 * and Redo each toggle one entry and then put the action Toggle returned back into that same slot
 * through Store. While an entry is being toggled, busy_ or slotReserved_ marks it, so
 * ReleaseHistoryEntry, which may run inside a Toggle, skips it and DropFront keeps its index
 * right. NoteModified trades the document's flag with the entry's stored state around each toggle,
 * so undo and redo carry the flag back and forth with the change.
 */
#include "history/document.h"

#include "platform/platform.h"

#include <utility>

namespace {
// Head of the list of documents; each constructor pushes at the head, so the list runs newest
// first.
FDocument* firstDocument = nullptr;
} // namespace

FDocument::FDocument() : next_(firstDocument) {
    firstDocument = this;
}

// The history is cleared before unlinking, so no action is destroyed while this document is
// missing from the list.
FDocument::~FDocument() {
    ClearHistory();
    // Walks the links through a pointer to each link, so unlinking the head and unlinking a middle
    // document are the same assignment.
    for (FDocument** link = &firstDocument; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

FDocument* FDocument::First() {
    return firstDocument;
}

// When Toggle returned a different, non-null action, that action takes the slot and the old one is
// deleted when `toggled` goes out of scope. When it returned null or `this`, the toggled action
// goes back into the slot.
void FDocument::Store(std::size_t index, std::unique_ptr<FAction> toggled, FAction* result) {
    if (result && result != toggled.get())
        history_[index].reset(result); // the reverse is a new action; `toggled` goes
    else
        history_[index] = std::move(toggled);
}

// Example: with cursor_ 3 and end 5, entries 4 and then 3 are reset, and [3, 5) is erased. An end
// at or before the cursor drops nothing.
void FDocument::DropRange(std::size_t end) noexcept {
    if (end <= cursor_)
        return;
    // Delete far end first, then close the gap; erasing unique_ptrs cannot throw.
    for (std::size_t i = end; i-- > cursor_;)
        history_[i].reset();
    history_.erase(history_.begin() + std::ptrdiff_t(cursor_),
                   history_.begin() + std::ptrdiff_t(end));
}

// The caller must have CanUndo true. Removing index 0 shifts every index down by one, so the
// cursor and the entry being toggled shift with it.
void FDocument::DropFront() noexcept {
    history_.pop_front();
    --cursor_;
    if (busy_ != kNoEntry)
        --busy_;
}

void FDocument::DoAction(std::unique_ptr<FAction> action) {
    if (!action)
        return;
    // Reserve the entry first: once the action has changed the document, recording it must
    // not fail, or the change could never be undone.
    history_.emplace_back();
    // Size() leaves out the reserved slot, so while the new action is toggled, CanRedo and
    // ReleaseHistoryEntry do not see that slot as a redo entry that could be dropped.
    slotReserved_ = true;
    FAction* result;
    try {
        result = action->Toggle(*this);
    } catch (...) {
        // The null slot goes away and the unique_ptr deletes the action as the exception leaves,
        // so nothing of it is recorded.
        history_.pop_back();
        slotReserved_ = false;
        throw;
    }
    slotReserved_ = false;
    // Computed after the toggle, because ReleaseHistoryEntry may have erased entries during it and
    // moved the reserved slot down.
    const std::size_t last = history_.size() - 1;
    Store(last, std::move(action), result);
    // Drops the old redo entries that sit between the cursor and the new entry. Example: 5
    // entries, cursor 3, new entry at 5: entries 3 and 4 are dropped, the new one lands at 3 and
    // the cursor becomes 4.
    DropRange(last);
    cursor_ = history_.size();
    // Reads back() and not `action`, because Store may have replaced the action with the reverse
    // Toggle returned.
    NoteModified(*history_.back());
}

// Unlike DoAction, nothing runs between the push and the drop, so no slot needs to be reserved.
void FDocument::AddAction(std::unique_ptr<FAction> action) {
    if (!action)
        return;
    history_.push_back(std::move(action));
    DropRange(history_.size() - 1);
    cursor_ = history_.size();
}

// Undo swaps the modified state before toggling, while DoAction and Redo swap it after. Each entry
// therefore always holds the flag from the other side of its change. Example: the flag is false
// and DoAction runs a kModified action, so the flag becomes true and the entry holds 0. Undo makes
// the flag false and the entry holds 1. Redo makes the flag true again.
void FDocument::Undo() {
    if (!CanUndo())
        return;
    busy_ = cursor_ - 1;
    // A reference to the action object, not to the deque slot, so it stays valid if DropFront
    // shifts the deque during Toggle.
    FAction& entry = *history_[busy_];
    NoteModified(entry);
    FAction* result;
    try {
        result = entry.Toggle(*this);
    } catch (...) {
        // Nothing happened: the modified flag goes back too (the swap is its own inverse).
        NoteModified(*history_[busy_]);
        busy_ = kNoEntry;
        throw;
    }
    // busy_ and not the original index, because DropFront may have lowered it during the toggle.
    const std::size_t index = std::exchange(busy_, kNoEntry);
    Store(index, std::move(history_[index]), result);
    // The entry just undone becomes the first redo entry.
    cursor_ = index;
}

void FDocument::Redo() {
    if (!CanRedo())
        return;
    // Redo swaps the modified state only after a successful toggle, so a throwing redo leaves the
    // flag alone.
    busy_ = cursor_;
    FAction* result;
    try {
        result = history_[busy_]->Toggle(*this);
    } catch (...) {
        busy_ = kNoEntry;
        throw;
    }
    const std::size_t index = std::exchange(busy_, kNoEntry);
    Store(index, std::move(history_[index]), result);
    NoteModified(*history_[index]);
    cursor_ = index + 1;
}

// The wait cursor is held for the whole loop. If one Undo throws, the exception leaves the loop
// and the entries already undone stay undone.
void FDocument::UndoStroke() {
    const platform::WaitCursor wait;
    if (!CanUndo())
        return;
    // After each Undo the cursor sits on the entry just undone, so the loop stops right after
    // undoing a stroke's first action. Example: with A (starts a stroke), B and C and the cursor
    // at 3, the loop undoes C, B and A and stops at cursor 0.
    do {
        Undo();
    } while (CanUndo() && !history_[cursor_]->StartsStroke());
}

void FDocument::RedoStroke() {
    const platform::WaitCursor wait;
    if (!CanRedo())
        return;
    // After each Redo the cursor sits on the next redo entry, so the loop stops before an entry
    // that starts the next stroke. Example: with A (starts), B and C (starts) and the cursor at 0,
    // the loop redoes A and B and stops at cursor 2.
    do {
        Redo();
    } while (CanRedo() && !history_[cursor_]->StartsStroke());
}

void FDocument::NoteModified(FAction& action) {
    if (action.modifiedState_ == FAction::kLeaveModified)
        return;
    const bool before = modified_;
    modified_ = action.modifiedState_ == FAction::kModified;
    action.modifiedState_ = before ? FAction::kModified : FAction::kNotModified;
}

// A non-destructive request never frees anything here.
uint32_t FDocument::ReleaseHistoryEntry(bool destructive) {
    if (!destructive)
        return 0;
    std::unique_ptr<FAction> dropped;
    // Size() leaves out a slot DoAction has reserved, so the action DoAction is toggling is never
    // the one chosen. The entry Undo or Redo is toggling is skipped through busy_, and in that
    // case the code falls through to the oldest undo entry.
    if (CanRedo() && Size() - 1 != busy_) {
        const std::size_t index = Size() - 1;
        dropped = std::move(history_[index]);
        history_.erase(history_.begin() + std::ptrdiff_t(index));
    } else if (CanUndo() && busy_ != 0) {
        dropped = std::move(history_.front());
        DropFront();
    } else {
        return 0;
    }
    // The size is read before `dropped` deletes the action at the end of the function.
    return dropped->GetMemorySize();
}

void FDocument::ClearHistory() {
    // Redo entries from the far end, then undo entries from the front.
    while (CanRedo()) {
        // Resets before erasing, so each action is deleted while its slot is still in the deque.
        history_[Size() - 1].reset();
        history_.erase(history_.begin() + std::ptrdiff_t(Size() - 1));
    }
    while (CanUndo()) {
        history_.front().reset();
        DropFront();
    }
}

// Pushes at the head, so the newest view is invalidated first.
void FDocument::AddView(IDocumentView& view) {
    view.nextView_ = views_;
    views_ = &view;
}

// A view that is not in the list is left unchanged. A view that is removed has its link cleared.
void FDocument::RemoveView(IDocumentView& view) {
    for (IDocumentView** link = &views_; *link; link = &(*link)->nextView_) {
        if (*link == &view) {
            *link = view.nextView_;
            view.nextView_ = nullptr;
            return;
        }
    }
}

// Views are visited newest first.
void FDocument::UpdateAllViews(const VRect& documentRect) const {
    for (IDocumentView* view = views_; view; view = view->nextView_)
        view->InvalidateDocumentRect(documentRect);
}
