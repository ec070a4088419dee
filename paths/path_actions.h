#pragma once
// The undoable edits of the document's path.
//
// A path tool makes the action from the state before an edit, records it with
// FDocument::AddAction and then edits the path; the action's first Toggle (undo) swaps its
// saved state with the path's, so each Toggle flips between the two states and returns the
// action itself. Every Toggle redraws the outline in the work view.
//
//   class                 holds                                         size  stroke / modified
//   TAppendAction         direction, the appended point                   72  magic-pen flag / 2
//   TEditAction           index, previous out-handle, point, following   144  magic-pen flag / 2
//   TInsertDeleteAction   insert or delete, index, as TEditAction        144  magic-pen flag / 1
//   TCloseAction          TEditAction of point 0 and the closed flag     152  magic-pen flag / 2
//   TDragCurveAction      segment index, the segment's two handles        88  pen flag / 2
//   TMagicCloseAction     direction, the nested action                    16  nested's / 1
//
// The magic-pen flag is set when the magic pen becomes the current tool and taken (cleared)
// by the next path action made; the pen flag is set when the pen becomes current and taken
// by the next TDragCurveAction. So Undo stroke takes path edits back as far as the tool's
// activation.
//
// Ownership: the history owns the actions; TMagicCloseAction owns its nested action. Host
// thread only.

#include "history/action.h"
#include "paths/path.h"

#include <cstddef>
#include <memory>

void SetMagicPenFlag();
void SetPenFlag();
bool TakeMagicPenFlag();
bool TakePenFlag();

// Undo removes the last point (keeping it), redo appends it again.
class TAppendAction final : public FAction {
public:
    TAppendAction();
    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 72; }

private:
    bool remove_ = true;
    TPathPoint point_;
};

// Swaps point `index`, the out-handle of the point before it and the point after it (both
// wrapping around the path) with the saved copies.
class TEditAction : public FAction {
public:
    explicit TEditAction(std::size_t index);
    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 144; }
    std::size_t Index() const { return index_; }

protected:
    TEditAction(std::size_t index, bool startsStroke, uint8_t modifiedState);
    void SwapState(TPath& path);

private:
    std::size_t index_;
    TDPoint previousOut_;
    TPathPoint point_;
    TPathPoint following_;
};

// Saved before point 0 is joined to the last point; swaps the closed flag too.
class TCloseAction final : public TEditAction {
public:
    TCloseAction();
    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 152; }

private:
    bool closed_;
};

// Saved before a point is inserted at `index` (insert) or point `index` is deleted; toggles
// between the path with and without that point, restoring the neighbours' handles and traces.
class TInsertDeleteAction final : public FAction {
public:
    TInsertDeleteAction(bool insert, std::size_t index);
    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 144; }

private:
    struct TNeighbours {
        std::size_t previous, following; // indices in the path with the point
    };
    TNeighbours Around(const TPath& path) const;

    bool pointPresent_; // the path holds the point when the action is next toggled
    std::size_t index_;
    bool closed_;
    TDPoint previousOut_;
    TPathPoint point_;
    TPathPoint following_;
};

// Swaps the two handles of the segment arriving at `index`.
class TDragCurveAction final : public FAction {
public:
    explicit TDragCurveAction(std::size_t index);
    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 88; }

private:
    std::size_t index_;
    TDPoint out_;
    TDPoint in_;
};
