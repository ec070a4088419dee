#pragma once
// The application framework's per-process state: attached when a call first needs it and then
// kept until a call ends with the release-at-end flag set. The filter keeps it from its first
// call of an invocation through finish; every selection call and every failed call starts
// afresh.
//
// The counters make attach and teardown observable to tests.

namespace framework_state {

bool IsAttached();
// Attaches the framework if it is not attached (process and thread start-up, common controls).
void Attach();
// Tears the framework down (thread then process shut-down) if it is attached.
void TearDown();

int AttachCount();
int TearDownCount();

} // namespace framework_state
