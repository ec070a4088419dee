#pragma once
// The keys of the tools: single-key tool selection, the erase/restore key and the keys that
// adjust the current tool's parameters.
//
// A tool key is the character the key produces with the modifiers: lower-case letters (so
// Shift, Caps Lock or Ctrl with a letter select nothing) and Space for the hand. Holding a tool
// key and using the tool returns to the previous tool on release; tapping it makes the tool the
// permanent one (when the tool allows it); the space bar always returns to the previous tool.
// While a drag is in progress every key but Escape, which ends the drag, is ignored.
//
// Host thread only.

#include "framework/modifiers.h"

// Virtual-key codes of the keys handled here beyond those of the platform layer.
namespace tool_vk {
constexpr int kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
constexpr int kOpenBracket = 0xDB, kCloseBracket = 0xDD;
constexpr int kX = 'X';
} // namespace tool_vk

// The id of the tool that `virtualKey` selects with `modifiers`, or 0.
int ToolIdForKey(int virtualKey, FModifiers modifiers);

// A key went down in the editing window (live modifiers; `autoRepeat` for repeats of a held
// key). Returns true when the key was handled here; the application's other shortcuts apply
// otherwise.
bool ToolKeyDown(int virtualKey, FModifiers modifiers, bool autoRepeat);
// A key went up. Returns true when it was a tool key.
bool ToolKeyUp(int virtualKey, FModifiers modifiers);
