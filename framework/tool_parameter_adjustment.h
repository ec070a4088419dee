#pragma once
// AdjustToolParameter: the arrow keys, the bracket keys and the mouse wheel move a parameter of
// the current toolbox tool (the toolbox's tool, so a temporary hand on top does not hide it).
//
// `delta` is in percent of the parameter's range. Ctrl makes it +-100 (to an end); the step is
// the range times delta / 100 rounded to the nearest integer, or +-1 with Shift or when it
// rounds to 0. A band moves as a whole, or only its high edge with Alt. The parameter clamps.
// With the magic pen and Alt, the pen tool's horizontal parameter is adjusted instead.
// Host thread only.

#include "framework/modifiers.h"

void AdjustToolParameter(double delta, FModifiers modifiers, bool vertical);

// The wheel: `distance` in the system's units (120 a notch) makes delta 2 x notches, adjusting
// the vertical parameter when Ctrl is held (Ctrl then no longer counts as a modifier).
void AdjustToolParameterByWheel(int distance, FModifiers modifiers);
