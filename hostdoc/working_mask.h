#pragma once
// The working mask of a selection call: before the session starts, the output channel is
// given its first contents through the working opacity image: a copy of the document's
// selection when the output channel can be read (the host's selection), otherwise 255
// everywhere (everything selected; the built new-selection description cannot be read).
// Strips of about 200000 pixels, one lock each.
//
// Host thread only; needs the host services of the current call.

void PrepareWorkingMask();
