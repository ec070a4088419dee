#pragma once
// The editing session that the filter's start and the selection's execute run: the process's
// application object runs it (plugin/selvage_application.h).
//
// When no backend is installed and the variable host::kSessionScriptVariable names a file, the
// session replays that script over a headless backend. The script is read and checked completely
// first: a line that cannot be read is shown as "line N: reason" and the session does not start.
//
// Returns the result for the host: 0 after Save/Apply, 1110 when the session ended without
// applying (or could not start on a 256-colour display), host::kSessionScriptRejected
// (hostapi/session_result.h) for a script that cannot be read.
int RunSession();

// Result of a session that did not apply its changes.
inline constexpr int kSessionNotApplied = 1110;
