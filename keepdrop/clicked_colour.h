#pragma once
// The clicked-colour sample: the colour most recently sampled under the magic brush or the
// wand (a disc of pixels around the click, every pixel one sample; the wand widens it while
// dragging by merging new samples in).
//
// The engine's operator for the case where no keep or drop colour is present measures every
// pixel against it (TNonePresentOp). It keeps its value from one stroke and one call to the
// next until a later click replaces it; before the first click it is empty (count 0), which
// the operator reads as black with the narrowest range.
//
// One process-wide object, created on first use. Host thread only.

#include "keepdrop/keep_drop_colour.h"

TKeepDropColour& ClickedColourSample();
