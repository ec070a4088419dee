/*
 * Maps key presses to tool actions. Letters and the space bar become characters and are looked up
 * in a fixed table; the matching tool is pushed as a temporary tool on key down and released on
 * key up. Other keys cycle the erase/restore mode or step a parameter of the toolbox tool. While a
 * drag runs, key down handles nothing but Escape. A flag set when the space bar brings the hand on
 * top is consumed on key up.
 */
#include "framework/tool_keys.h"

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "framework/tool_parameter_adjustment.h"
#include "framework/tool_view.h"
#include "framework/toolbox.h"
#include "history/end_tracking.h"
#include "platform/platform.h"

#include <utility>

namespace {

// The hand went on top under the space bar: releasing the space bar returns even when the
// hand was not used.
bool spaceHold = false;

struct ToolKey {
    char character;
    int id;
};

// Some tools have two keys ('j' and 'a', 'h' and space); each character appears once, so the
// lookup is unambiguous.
constexpr ToolKey kToolKeys[] = {
    {'i', tool_id::kKeepEyedropper},
    {'o', tool_id::kDropEyedropper},
    {'m', tool_id::kMagicBrush},
    {'b', tool_id::kBrush},
    {'f', tool_id::kMagicFill},
    {'g', tool_id::kBucketFill},
    {'w', tool_id::kMagicWand},
    {'j', tool_id::kAirbrush},
    {'a', tool_id::kAirbrush},
    {'h', tool_id::kHand},
    {' ', tool_id::kHand},
    {'z', tool_id::kZoom},
    {'c', tool_id::kChisel},
    {'k', tool_id::kKeepHighlighter},
    {'l', tool_id::kDropHighlighter},
    {'r', tool_id::kBlur},
    {'p', tool_id::kPen},
    {'n', tool_id::kMagicPen},
};

// The character the key produces: letters in lower or upper case (Shift and Caps Lock cancel
// each other), a control character with Ctrl (0 here), the space.
char KeyCharacter(int virtualKey, FModifiers modifiers) {
    if (virtualKey == platform::vk::Space)
        return ' ';
    if (virtualKey < 'A' || virtualKey > 'Z' || (modifiers & kControl))
        return 0;
    // Shift and Caps Lock cancel: with both, 'B' gives 'b' and selects the brush.
    const bool upper = ((modifiers & kShift) != 0) != ((modifiers & kCapsLock) != 0);
    return char(upper ? virtualKey : virtualKey - 'A' + 'a');
}

// A drag is in progress in some view.
bool Dragging() {
    const FToolContext& context = ToolContext();
    // A view holding the capture counts as a drag even before mouseDown is set.
    return context.mouseDown || (context.view && context.view->HoldsCapture());
}

} // namespace

int ToolIdForKey(int virtualKey, FModifiers modifiers) {
    const char character = KeyCharacter(virtualKey, modifiers);
    if (character == 0)
        return 0;
    for (const ToolKey& key : kToolKeys)
        if (key.character == character)
            return key.id;
    return 0;
}

bool ToolKeyDown(int virtualKey, FModifiers modifiers, bool autoRepeat) {
    if (Dragging()) {
        if (virtualKey == platform::vk::Escape)
            framework::EndTracking();
        return true;
    }
    if (const int id = ToolIdForKey(virtualKey, modifiers)) {
        // Repeats of a held tool key are consumed so the tool is not pushed again.
        if (autoRepeat)
            return true;
        if (FTool* tool = FindTool(id)) {
            if (id == tool_id::kHand)
                spaceHold = CurrentTool() != tool && virtualKey == platform::vk::Space;
            PushTemporaryTool(*tool);
        }
        return true;
    }
    const bool shift = (modifiers & kShift) != 0;
    switch (virtualKey) {
    case tool_vk::kX:
        if (modifiers & (kControl | kAlt))
            return false;
        if (!autoRepeat)
            Toolbox().CycleEraseRestoreMode(shift);
        return true;
    case tool_vk::kLeft:
    case tool_vk::kOpenBracket:
        // Left and the brackets step the horizontal parameter by 2 percent of its range; up and
        // down step the vertical one.
        AdjustToolParameter(-2, modifiers, false);
        return true;
    case tool_vk::kRight:
    case tool_vk::kCloseBracket:
        AdjustToolParameter(2, modifiers, false);
        return true;
    case tool_vk::kUp:
        AdjustToolParameter(2, modifiers, true);
        return true;
    case tool_vk::kDown:
        AdjustToolParameter(-2, modifiers, true);
        return true;
    default:
        return false;
    }
}

bool ToolKeyUp(int virtualKey, FModifiers modifiers) {
    const int id = ToolIdForKey(virtualKey, modifiers);
    if (id == 0)
        return false;
    FTool* const tool = FindTool(id);
    if (!tool)
        return true;
    // A drag by the temporary tool ends as cancelled before the tool is released.
    ToolCancel();
    // The flag is read and cleared only while the hand is current; marking it used makes
    // ReleaseTemporaryTool pop it instead of making it permanent.
    if (id == tool_id::kHand && CurrentTool() == tool && std::exchange(spaceHold, false))
        tool->SetUsed(true);
    ReleaseTemporaryTool(*tool);
    return true;
}
