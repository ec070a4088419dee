/*
 * Maps the four history command numbers onto the document's undo and redo calls and their enabled
 * state. A menu command finishes any interrupted drag before it moves the history, so the drag
 * cannot change the document after the move.
 */
#include "history/history_commands.h"

#include "history/document.h"
#include "history/end_tracking.h"

namespace framework {

bool DoHistoryCommand(FDocument& document, int command) {
    switch (command) {
    case kCommandUndo:
        EndTracking();
        document.Undo();
        return true;
    case kCommandUndoStroke:
        EndTracking();
        document.UndoStroke();
        return true;
    case kCommandRedo:
        EndTracking();
        document.Redo();
        return true;
    case kCommandRedoStroke:
        EndTracking();
        document.RedoStroke();
        return true;
    default:
        return false;
    }
}

// Each stroke variant is enabled exactly when its single-step counterpart is, because both stroke
// loops start with the same CanUndo or CanRedo test.
std::optional<bool> IsHistoryCommandEnabled(const FDocument& document, int command) {
    switch (command) {
    case kCommandUndo:
    case kCommandUndoStroke:
        return document.CanUndo();
    case kCommandRedo:
    case kCommandRedoStroke:
        return document.CanRedo();
    default:
        return std::nullopt;
    }
}

// Shift chooses the stroke variant, and no EndTracking runs first.
void BackspaceKey(FDocument& document, bool shift) {
    if (shift)
        document.UndoStroke();
    else
        document.Undo();
}

} // namespace framework
