#pragma once
// The editing session that the filter's start and the selection's execute run: the process's
// application object runs it (plugin/selvage_application.h).
//
// Returns the result for the host: 0 after Save/Apply, 1110 when the session ended without
// applying (or could not start on a 256-colour display).
int RunSession();

// Result of a session that did not apply its changes.
inline constexpr int kSessionNotApplied = 1110;
