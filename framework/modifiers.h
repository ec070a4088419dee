#pragma once
// FModifiers: the modifier word handed to tools with every mouse event, key and cursor update.
//
// It carries the system's mouse-key flags (right button, Shift, Ctrl) plus two bits of its own
// (Alt, Caps Lock). For mouse events the word is built from the event's key flags and Alt and
// Caps Lock are added from the live key state; for keys and cursor updates every bit comes from
// the live key state. Host thread only.

#include <cstdint>

using FModifiers = uint32_t;

// The right mouse button: for mouse events, the event came from it; otherwise it is down now.
constexpr FModifiers kRightButton = 0x02;
constexpr FModifiers kShift = 0x04;
constexpr FModifiers kControl = 0x08;
constexpr FModifiers kAlt = 0x20;
// Caps Lock is toggled on.
constexpr FModifiers kCapsLock = 0x80;

// The word for a mouse event whose own key flags are `eventFlags` (right button, Shift and Ctrl
// bits as above; other bits are dropped): Alt and Caps Lock are read from the live state.
FModifiers MouseModifiers(uint32_t eventFlags);

// The word read entirely from the live key state (keys and cursor updates).
FModifiers LiveModifiers();
