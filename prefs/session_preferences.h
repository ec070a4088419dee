#pragma once
// The preferences file at the start and the end of an editing session.
//
// Start: preferences mode on; the file is read with isWorkspace false (a file that cannot be
// opened or read counts as "no usable preferences"). By the outcome:
//   read                     nothing more
//   no usable preferences    FirstRun on every preference object (no message)
//   another version          message 1103 (warning)
//   damaged                  message 1101 (warning)
// In every case but the first the caller posts the reset-workspace command (32777).
//
// End: the file is created, or opened without truncation, and written; any failure shows
// message 1102 (warning). Neither call ever throws: preference trouble never stops a session.
//
// Host thread only.

#include "prefs/preference_file.h"

struct TSessionPreferencesRead {
    PrefStatus status = PrefStatus::Ok;
    // True when the caller must post the reset-workspace command.
    bool resetWorkspace = false;
};

TSessionPreferencesRead ReadSessionPreferences();
// Returns false when writing failed (message 1102 has been shown).
bool WriteSessionPreferences();
