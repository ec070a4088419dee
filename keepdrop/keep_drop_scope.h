#pragma once
// TKeepDropScope: the operator scope a magic tool opens around its pixel work.
//
//   TKeepDropScope scope(target, sourceColour, mode, document has a writable colour output);
//   TKeepDropImp& op = scope.Op();
//   for each tile:  op.BeginArea(tile); ... op.Process(row) for each row ...; op.EndArea();
//
// The first scope (depth 0 → 1) reads the engine's inputs once: the threshold/transition pair,
// the decontaminate switch, the keep and drop lists and areas, the clicked-colour sample, the
// edit mode, the colour image's channel count (1..4) and tile size, and the output's layout,
// and builds the operator:
//   keep and drop present:
//     decontaminate on, the document's colour output writable, the mode not restore and the
//     output carrying colour: TKeepAndDropPresentDecontaminateOp;
//     otherwise TKeepAndDropPresentOp (TRestoreColourOp<> of it for a colour output);
//   keep only: TKeepPresentOp;  drop only: TDropPresentOp;  neither: TNonePresentOp (each
//     wrapped in TRestoreColourOp<> for a colour output).
// A side is present when its list shows a colour or its area is not empty. Nested scopes only
// count the depth and share that operator (they must have the same output layout and channel
// count; std::logic_error otherwise); changes made while a scope is open count from the next
// outermost scope. The last scope to close deletes the operator.
//
// The output is an opacity image (1 byte per pixel) or a colour-and-opacity image (the colour
// image's channels then one opacity byte); anything else is std::invalid_argument.
//
// Scopes live on the stack of the action that opens them; the images must outlive the scope.
// Host thread only; the engine state is process-wide and not locked.

#include "keepdrop/edit_mode.h"
#include "keepdrop/keep_drop_imp.h"

class IOfflineImage;

class TKeepDropScope {
public:
    TKeepDropScope(IOfflineImage& output, IOfflineImage& colour, EditMode mode,
                   bool colourOutputWritable);
    ~TKeepDropScope();
    TKeepDropScope(const TKeepDropScope&) = delete;
    TKeepDropScope& operator=(const TKeepDropScope&) = delete;

    // The operator of the outermost scope.
    TKeepDropImp& Op() const { return *Current(); }
    IOfflineImage& Output() const { return output_; }
    IOfflineImage& Colour() const { return colour_; }

    // The current operator, null when no scope is open; the number of open scopes.
    static TKeepDropImp* Current();
    static int32_t Depth();

    // Whether the keep (drop) side is present: its list shows a colour or its area is not
    // empty. Together they tell whether apply-to-all is enabled for the magic tools and
    // whether decontamination can apply.
    static bool KeepPresent();
    static bool DropPresent();

private:
    IOfflineImage& output_;
    IOfflineImage& colour_;
};
