#pragma once
// FAction: one undoable change to a document.
//
// Every change the user makes is an action. Toggle carries the change out and returns the
// action that reverses it; every action of this program is its own reverse (it flips an
// internal direction, or applies an exclusive-or difference that is its own inverse), so Toggle
// returns `this` and the same object serves for do, undo and redo.
//
// Two flags are fixed at construction:
//  - startsStroke: the first action of one user gesture; Undo stroke and Redo stroke stop at it.
//  - modifiedState: 0 after toggling, the document counts as not modified; 1 it counts as
//    modified; 2 toggling never touches the modified flag. States 0 and 1 are swapped with the
//    document's flag each time the action is toggled (FDocument::NoteModified), so the next
//    toggle restores the flag as it was.
//
// Ownership: an action is owned by whoever created it until it is handed to FDocument::DoAction
// or AddAction; from then on the document's history owns it and deletes it when the entry is
// dropped. Actions own their saved pixels. Host thread only.

#include <cstdint>

class FDocument;

class FAction {
public:
    enum ModifiedState : uint8_t { kNotModified = 0, kModified = 1, kLeaveModified = 2 };

    FAction(bool startsStroke, uint8_t modifiedState)
        : startsStroke_(startsStroke), modifiedState_(modifiedState) {}
    virtual ~FAction() = default;
    FAction(const FAction&) = delete;
    FAction& operator=(const FAction&) = delete;

    // Performs the change on `document` (telling its views what changed) and returns the
    // action that reverses it: `this`, or a new action the caller then owns in place of this
    // one. May throw (a cancel, a host error, out of memory); an action that throws must leave
    // the document as it found it as far as it can.
    virtual FAction* Toggle(FDocument& document) = 0;

    // The bytes the action holds; reported when the history gives memory back.
    virtual uint32_t GetMemorySize() const = 0;

    bool StartsStroke() const { return startsStroke_; }
    uint8_t ModifiedStateValue() const { return modifiedState_; }

private:
    friend class FDocument; // swaps modifiedState in NoteModified

    bool startsStroke_;
    uint8_t modifiedState_;
};
