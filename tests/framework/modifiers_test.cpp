// The modifier word: mouse events carry their own button and Shift/Ctrl flags, everything else
// comes from the live key state.

#include "framework/modifiers.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

namespace {

TEST(Modifiers, MouseFlagsAreTheEventsOwnAltAndCapsLockAreLive) {
    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    system.SetKeyDown(platform::vk::Shift, true);
    system.SetKeyDown(platform::vk::Control, true);
    system.SetKeyDown(platform::vk::RButton, true);

    EXPECT_EQ(LiveModifiers(), kShift | kControl | kRightButton);
    // The event's flags win over the live Shift, Ctrl and button; stray bits are dropped.
    EXPECT_EQ(MouseModifiers(kShift | 0x01 | 0x10), kShift);

    system.SetKeyDown(platform::vk::Menu, true);
    system.SetKeyDown(platform::vk::Capital, true); // held, not toggled: not Caps Lock
    EXPECT_EQ(MouseModifiers(0), kAlt);
    system.SetKeyToggled(platform::vk::Capital, true);
    EXPECT_EQ(MouseModifiers(kRightButton), kRightButton | kAlt | kCapsLock);
    EXPECT_EQ(LiveModifiers(), kShift | kControl | kRightButton | kAlt | kCapsLock);
}

} // namespace
