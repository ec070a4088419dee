/*
 * Builds the modifier word either from a mouse event's flags plus live Alt and Caps Lock, or
 * wholly from the live key state.
 */
#include "framework/modifiers.h"

#include "platform/platform.h"

namespace {

// Caps Lock counts when toggled on, not when held.
FModifiers LiveAltAndCapsLock() {
    platform::IPlatform& system = platform::Platform();
    FModifiers modifiers = 0;
    if (system.IsKeyDown(platform::vk::Menu))
        modifiers |= kAlt;
    if (system.IsKeyToggled(platform::vk::Capital))
        modifiers |= kCapsLock;
    return modifiers;
}

} // namespace

FModifiers MouseModifiers(uint32_t eventFlags) {
    // Event bits other than right button, Shift and Ctrl are dropped: flags 0x0D give 0x0C before
    // Alt and Caps Lock join.
    return (eventFlags & (kRightButton | kShift | kControl)) | LiveAltAndCapsLock();
}

FModifiers LiveModifiers() {
    platform::IPlatform& system = platform::Platform();
    FModifiers modifiers = LiveAltAndCapsLock();
    if (system.IsKeyDown(platform::vk::Shift))
        modifiers |= kShift;
    if (system.IsKeyDown(platform::vk::Control))
        modifiers |= kControl;
    if (system.IsKeyDown(platform::vk::RButton))
        modifiers |= kRightButton;
    return modifiers;
}
