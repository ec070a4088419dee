#pragma once
// The file side of the three workspace commands. A workspace file is exactly what
// WritePreferences writes (prefs/preference_file.h); loading one offers its records to
// every preference object with isWorkspace true.
//
//   32770 SaveWorkspace   the save dialog in the workspaces folder with the default name and
//                         the filter of string 21; the chosen file is created, or opened
//                         without truncation, written and cut to its new length
//   32769 LoadWorkspace   preferences mode off; the open dialog in the workspaces folder; the
//                         file is read; another version shows message 1013, an empty, foreign,
//                         cut-short or otherwise unreadable file message 1015
//   32777 ResetWorkspace  every preference object back to its defaults (the caller hides the
//                         visible palettes before and shows the default ones after)
//
// A cancelled dialog ends a command silently. A file that cannot be opened is reported with
// its system error text. A save that fails while writing shows message 1016 (the file may be
// incomplete). Messages are stop boxes with an OK button. None of the commands throws.
//
// Loading touches nothing but the preference objects: not the document, the mask, the history
// or the document's modified flag. Host thread only.

#include "prefs/preference_file.h"

#include <filesystem>

enum class WorkspaceResult {
    Done,      // saved, or loaded (possibly with message 1014 from the keep/drop colours)
    Cancelled, // the dialog was cancelled; nothing happened
    Failed,    // a message has been shown
};

WorkspaceResult SaveWorkspace();
WorkspaceResult LoadWorkspace();
void ResetWorkspace();

// The commands' file steps after the dialog, for callers that already have a file name (the
// command-line host's batch mode). They show the same messages.
WorkspaceResult SaveWorkspaceTo(const std::filesystem::path& file);
WorkspaceResult LoadWorkspaceFrom(const std::filesystem::path& file);
