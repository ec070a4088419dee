#pragma once
// The history's commands: Undo, Undo stroke, Redo, Redo stroke and the Backspace key.
//
// The menu commands first finish an interrupted drag (EndTracking) and then move the history;
// Backspace in the editing window moves it without EndTracking (Shift: by stroke). The command
// table of the shell routes these numbers here.
//
// Host thread only.

#include <optional>

class FDocument;

namespace framework {

inline constexpr int kCommandRedo = 32791;
inline constexpr int kCommandUndo = 32792;
inline constexpr int kCommandUndoStroke = 32793;
inline constexpr int kCommandRedoStroke = 32794;

// Runs a history command; false when `command` is not one of them.
bool DoHistoryCommand(FDocument& document, int command);
// Whether a history command is enabled; nullopt when `command` is not one of them.
std::optional<bool> IsHistoryCommandEnabled(const FDocument& document, int command);
// The Backspace key in the editing window.
void BackspaceKey(FDocument& document, bool shift);

} // namespace framework
