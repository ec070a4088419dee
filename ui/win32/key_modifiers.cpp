/*
 * Reads the calling thread's keyboard state and packs it into the session's and the accelerator
 * table's modifier bits; mouse modifiers take Shift and Ctrl from the message's key word and Alt
 * and Caps Lock from the live state.
 */
#include "ui/win32/key_modifiers.h"

#include "ui/command_table.h"
#include "ui/session_script.h"

namespace ui::win32 {

namespace {

bool Down(int key) {
    // GetKeyState sets the high bit, the sign of its result, while the key is down.
    return GetKeyState(key) < 0;
}

} // namespace

uint32_t LiveModifiers() {
    uint32_t flags = 0;
    if (Down(VK_SHIFT))
        flags |= kScriptShift;
    if (Down(VK_CONTROL))
        flags |= kScriptControl;
    if (Down(VK_MENU))
        flags |= kScriptAlt;
    // The low bit is the toggle: it is set while Caps Lock is on, whether or not the key is held.
    if (GetKeyState(VK_CAPITAL) & 1)
        flags |= kScriptCapsLock;
    return flags;
}

uint32_t MouseModifiers(WPARAM keys, bool right) {
    uint32_t flags = LiveModifiers() & ~(kScriptShift | kScriptControl);
    if (keys & MK_SHIFT)
        flags |= kScriptShift;
    if (keys & MK_CONTROL)
        flags |= kScriptControl;
    if (right)
        flags |= kScriptRightButton;
    return flags;
}

uint8_t AcceleratorModifiers() {
    uint8_t flags = 0;
    if (Down(VK_SHIFT))
        flags |= kAccelShift;
    if (Down(VK_CONTROL))
        flags |= kAccelControl;
    if (Down(VK_MENU))
        flags |= kAccelAlt;
    return flags;
}

} // namespace ui::win32
