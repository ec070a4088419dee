#pragma once
// The modifier words the Win32 backend hands on, read from the keyboard's live state: the
// session events' (kScript* bits) and the accelerator table's (kAccel* bits).
//
// Host thread only (the key state is the thread's).

#include <windows.h>

#include <cstdint>

namespace ui::win32 {

// Shift, Ctrl, Alt and Caps Lock as they are now.
uint32_t LiveModifiers();
// The same for a mouse message, whose word carries Shift and Ctrl as they were; `right`: the
// right button's message.
uint32_t MouseModifiers(WPARAM keys, bool right);
// Shift, Ctrl and Alt as the accelerator table writes them.
uint8_t AcceleratorModifiers();

} // namespace ui::win32
