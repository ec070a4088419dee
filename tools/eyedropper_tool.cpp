/*
 * Implements both eyedroppers over the keep and drop lists. MouseDown clears the per-drag flag,
 * picks whether to start a colour or a set, and replaces the current colour with a fresh disc
 * sample. Each drag merges another fresh sample. Every list result passes through ReportIfFull,
 * which shows the full-list warning at most once between mouse downs.
 */
#include "tools/eyedropper_tool.h"

#include "base/message_box.h"
#include "framework/cursor.h"
#include "framework/tool_ids.h"
#include "hostdoc/host_image.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameter.h"
#include "prefs/preference_record.h"
#include "tools/brush/view_mapping.h"
#include "tools/disc_sample.h"

namespace {

constexpr int kCapsLockCursor = 3201;

// The disc under the context point, as a fresh colour.
TKeepDropColour SampleUnderPointer() {
    const FToolContext& context = ToolContext();
    TKeepDropColour sample;
    const TInColourHostImage colours;
    SampleDisc(colours, ViewToImagePixel(context.view, context.point),
               MagicSampleRadius(ViewScale(context.view)), sample);
    return sample;
}

} // namespace

void TEyedropperTool::ReportIfFull(TColourAdd result) {
    // Once per drag: the list stays full at every move after the first.
    if (result == TColourAdd::ListFull && !fullReported_) {
        fullReported_ = true;
        ShowStringMessage(kListFullMessage, platform::MessageKind::Warning);
    }
}

TParameter& AutoNewColourParameter() {
    static TParameter parameter(FourCharCode("EyAA"), 1, 0, 1);
    return parameter;
}

TEyedropperTool::TEyedropperTool(bool keep)
    : TToolboxTool(keep ? tool_id::kKeepEyedropper : tool_id::kDropEyedropper), keep_(keep) {}

bool TEyedropperTool::TargetIsKeep() const {
    // Ctrl flips the tool's own list: the keep eyedropper with Ctrl targets the drop list.
    return keep_ != ((ToolContext().modifiers & kControl) != 0);
}

TKeepDropList& TEyedropperTool::TargetList() const {
    return TargetIsKeep() ? KeepList() : DropList();
}

void TEyedropperTool::MouseDown() {
    TToolboxTool::MouseDown();
    // Reset at each mouse down, so a later drag may warn again.
    fullReported_ = false;
    const FModifiers modifiers = ToolContext().modifiers;
    bool startNew = AutoNewColourParameter().Value() == 1;
    // Shift is checked first, so Shift+Alt still starts a new colour.
    if (modifiers & kShift)
        startNew = true;
    else if (modifiers & kAlt)
        startNew = false;
    TKeepDropList& list = TargetList();
    if (modifiers & kRightButton) {
        // A full list is reported and nothing is sampled.
        if (list.IsFull())
            return ReportIfFull(TColourAdd::ListFull);
        // The right button adds a set instead, whatever startNew says.
        list.AddSet();
    } else if (startNew) {
        list.StartNewColour();
    }
    ReportIfFull(list.SetCurrentColour(SampleUnderPointer()));
}

void TEyedropperTool::MouseDrag() {
    // Merged into the current colour rather than replacing it, so a drag widens the colour.
    ReportIfFull(TargetList().MergeIntoCurrentColour(SampleUnderPointer()));
    TToolboxTool::MouseDrag();
}

void TEyedropperTool::AdjustCursor() {
    const FModifiers modifiers = ToolContext().modifiers;
    if (modifiers & kCapsLock)
        return SetToolCursor(kCapsLockCursor);
    // Alt and "EyAA" do not affect the cursor; only Shift or the right button shows the adding
    // one.
    const bool adding = (modifiers & (kShift | kRightButton)) != 0;
    if (TargetIsKeep())
        SetToolCursor(adding ? 3231 : 3230);
    else
        SetToolCursor(adding ? 3251 : 3250);
}
