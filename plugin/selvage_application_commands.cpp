// The commands and keys of the editing session: the dispatcher and the menu update handler of
// TSelvageApplication, its accelerators, and the keys that neither a tool nor an accelerator
// takes.

#include "plugin/selvage_application.h"

#include "framework/tool_ids.h"
#include "framework/tool_keys.h"
#include "framework/tool_parameter_adjustment.h"
#include "framework/toolbox.h"
#include "history/history_commands.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "platform/platform.h"
#include "prefs/workspace_file.h"
#include "render/rendering_commands.h"
#include "tools/actions/magic_tool_action.h"
#include "tools/choke_dialog.h"
#include "tools/magic_brush_tool.h"
#include "tools/mask_commands.h"
#include "ui/session_tools.h"

#include <algorithm>

namespace {

// The exit code Quit gets for Save/Apply; the loop's exit code becomes the session's result, so 0
// tells the host the changes were applied, against 1110 when they were not.
constexpr int kApplied = 0;
// The toolbox palette's erase/restore button, and the range of the tools' ids its buttons send.
constexpr int kEraseRestoreButton = 3532;
// Both ends are inclusive; DoCommand still skips the navigator's id inside the range and only
// selects an id FindTool knows, so a number here with no tool falls through to the base class.
constexpr int kFirstToolId = 3200, kLastToolId = 3409;
// Key codes ApplicationKeyDown compares with the key it gets.
constexpr int kBackspaceKey = 0x08;
constexpr int kTabKey = 0x09;
constexpr int kPageUpKey = 0x21;
constexpr int kPageDownKey = 0x22;
// The tablet item's text names the action opposite to the current state.
constexpr int kTabletOnTextId = 1075;  // disable tablet support
constexpr int kTabletOffTextId = 1076; // enable tablet support

// Maps the host's modifier flags to the accelerator table's bits one by one; flags other than
// Shift, Ctrl and Alt never reach the lookup, so Shift+Ctrl gives kAccelShift|kAccelControl.
uint8_t AcceleratorModifiers(FModifiers modifiers) {
    uint8_t bits = 0;
    if (modifiers & kShift)
        bits |= kAccelShift;
    if (modifiers & kControl)
        bits |= kAccelControl;
    if (modifiers & kAlt)
        bits |= kAccelAlt;
    return bits;
}

// A switched-off set passes whatever it holds, and a list with no sets passes, since all_of over
// nothing is true.
bool EverySwitchedOnSetHasAColour(const TKeepDropList& list) {
    return std::all_of(list.Sets().begin(), list.Sets().end(),
                       [](const TKeepDropSet& set) { return !set.enabled || set.HasColour(); });
}

} // namespace

// DoCommand and KeyDown call this first, so FindTool can see the hand, zoom and navigator tools
// before a command or key picks one.
void TSelvageApplication::EnsureSessionTools() {
    // The tools live as long as the process and register themselves.
    SessionTools();
}

bool TSelvageApplication::ApplyToAllEnabled() {
    const FTool* tool = FindTool(Toolbox().CurrentToolID());
    if (!tool)
        return false;
    // No current tool, or one not listed, leaves the command disabled; the six painting tools
    // always allow it, and the magic brush and wand defer to TMagicBrushTool::CanApplyToAll.
    switch (tool->GetID()) {
    case tool_id::kBrush:
    case tool_id::kAirbrush:
    case tool_id::kBucketFill:
    case tool_id::kMagicFill:
    case tool_id::kChisel:
    case tool_id::kBlur:
        return true;
    case tool_id::kMagicBrush:
    case tool_id::kMagicWand:
        return TMagicBrushTool::CanApplyToAll();
    default:
        return false;
    }
}

bool TSelvageApplication::DecontaminationPossible() {
    // Writability is checked first, so neither list is walked when the layer's colours cannot be
    // written.
    return DocumentColoursWritable() && EverySwitchedOnSetHasAColour(KeepList()) &&
           EverySwitchedOnSetHasAColour(DropList());
}

int TSelvageApplication::AcceleratorCommand(int key, uint32_t flags) const {
    // Out-of-range keys return 0 instead of being cut to 16 bits, where 0x10041 would become
    // 0x0041 and could match an unrelated accelerator.
    if (key < 0 || key > 0xFFFF)
        return 0;
    return FindAccelerator(accelerators_, uint16_t(key), AcceleratorModifiers(FModifiers(flags)));
}

// The first owner that answers wins, in this order: panels, navigators, history, zoom, rendering,
// then the switch and the base class; a command the panels claim never reaches the later handlers.
bool TSelvageApplication::UpdateCommand(int command, TCommandState& state) {
    if (const std::optional<ui::TPanelCommandStatus> panel = panels_.CommandStatus(command)) {
        state.enabled = panel->enabled;
        state.checked = panel->checked;
        state.textId = panel->textId;
        return true;
    }
    if (const std::optional<bool> enabled = navigators_.IsCommandEnabled(command)) {
        state.enabled = *enabled;
        return true;
    }
    if (const std::optional<bool> enabled =
            framework::IsHistoryCommandEnabled(THostDoc::Instance(), command)) {
        state.enabled = *enabled;
        return true;
    }
    // A zoom command is answered here even without a work view; the work view's static check
    // decides whether it is enabled.
    if (command >= command_id::kZoomIn && command <= command_id::kActualPixels) {
        state.enabled = ui::TWorkView::IsZoomCommandEnabled(command);
        return true;
    }
    // Rendering commands are only answered while the work rendering exists; otherwise they go on
    // to the switch and then the base class.
    if (workRendering_)
        if (const std::optional<TCommandStatus> rendering =
                RenderingCommandStatus(*workRendering_, command)) {
            state.enabled = rendering->enabled;
            state.checked = rendering->checked;
            state.textId = rendering->textId;
            return true;
        }
    switch (command) {
    case command_id::kInvertMask:
        state.enabled = InvertMaskCommandEnabled();
        return true;
    case command_id::kRevert:
        state.enabled = RevertCommandEnabled();
        return true;
    case command_id::kTablet:
        // Only the text is set here; enabled and checked keep what state held when it came in.
        state.textId = tabletSupport_ ? kTabletOnTextId : kTabletOffTextId;
        return true;
    case command_id::kApplyToAll:
        state.enabled = ApplyToAllEnabled();
        return true;
    case command_id::kChoke:
        state.enabled = true;
        return true;
    case command_id::kLoadWorkspace:
    case command_id::kSaveWorkspace:
    case command_id::kSaveApply:
    case command_id::kExit:
    case command_id::kExitToo:
    case command_id::kResetWorkspace:
    case command_id::kHelp:
        state.enabled = true;
        return true;
    default:
        return TPlugInApplication::UpdateCommand(command, state);
    }
}

bool TSelvageApplication::DoCommand(int command) {
    EnsureSessionTools();
    // The panels are asked before the navigators, and the || stops at the first that takes the
    // command.
    if (panels_.DoCommand(command) || navigators_.DoCommand(command))
        return true;
    if (framework::DoHistoryCommand(THostDoc::Instance(), command))
        return true;
    // A rendering command changes how the image is drawn, so the whole work view is invalidated;
    // without a work view the command still counts as handled.
    if (workRendering_ && DoRenderingCommand(*workRendering_, command)) {
        if (workView_)
            workView_->InvalidateAll();
        return true;
    }
    switch (command) {
    case command_id::kSaveApply:
        // Ends the message loop with 0, the applied result.
        Quit(kApplied);
        return true;
    case command_id::kExit:
    case command_id::kExitToo:
        // Both exit ids go through Exit, which may ask about applying before it leaves.
        Exit();
        return true;
    case command_id::kResetWorkspace:
        ResetWorkspace();
        return true;
    case command_id::kLoadWorkspace:
        LoadWorkspace();
        return true;
    case command_id::kSaveWorkspace:
        SaveWorkspace();
        return true;
    case command_id::kHelp:
        ShowHelp();
        return true;
    case command_id::kInvertMask:
        InvertMaskCommand();
        return true;
    case command_id::kRevert:
        RevertCommand();
        return true;
    case command_id::kTablet:
        tabletSupport_ = !tabletSupport_;
        // UpdateTablet carries the switched setting on to the session's tablet.
        UpdateTablet();
        return true;
    case command_id::kApplyToAll:
        // With no current tool the command still reports handled and does nothing.
        if (FTool* tool = FindTool(Toolbox().CurrentToolID()))
            tool->Reselected(true);
        return true;
    case command_id::kChoke:
        RunChokeCommand();
        return true;
    case command_id::kZoomIn:
    case command_id::kZoomOut:
    case command_id::kFitOnScreen:
    case command_id::kActualPixels:
        // A zoom the work view refuses beeps but still counts as handled, so it never reaches the
        // base class.
        if (!ui::TWorkView::DoZoomCommand(command))
            platform::Platform().Beep();
        return true;
    case kEraseRestoreButton:
        Toolbox().CycleEraseRestoreMode(false);
        return true;
    default:
        // The toolbox palette's buttons send their tool's id.
        if (command >= kFirstToolId && command <= kLastToolId && command != tool_id::kNavigator)
            if (FTool* tool = FindTool(command)) {
                SelectTool(*tool);
                return true;
            }
        return TPlugInApplication::DoCommand(command);
    }
}

bool TSelvageApplication::KeyDown(int key, uint32_t flags, bool repeat) {
    EnsureSessionTools();
    const FModifiers modifiers(flags);
    // Tool keys, the erase/restore key, the parameter keys, and every key during a drag (only
    // Escape does something then).
    if (ToolKeyDown(key, modifiers, repeat))
        return true;
    return ApplicationKeyDown(key, flags);
}

bool TSelvageApplication::ApplicationKeyDown(int key, uint32_t flags) {
    const FModifiers modifiers(flags);
    const bool shift = modifiers & kShift, control = modifiers & kControl;
    if (key == 'D' && control) {
        // Returning false leaves Ctrl+D unhandled instead of switching on a setting the options
        // would refuse.
        if (!DecontaminationPossible())
            return false;
        TPreferenceParameter& deco = DecontaminateParameter();
        // Any nonzero value becomes 0 and 0 becomes 1.
        deco.SetValue(deco.Value() ? 0 : 1);
        return true;
    }
    // Shift+Q passes false and plain Q passes true; Ctrl+Q, or Q with no work rendering, goes on
    // to the switch and ends unhandled.
    if (key == 'Q' && !control && workRendering_) {
        workRendering_->CycleViewMode(!shift);
        if (workView_)
            workView_->InvalidateAll();
        return true;
    }
    switch (key) {
    case kBackspaceKey:
        // Backspace and Tab go through RunCommand by their command ids.
        RunCommand(shift ? command_id::kUndoStroke : command_id::kUndo);
        return true;
    case kTabKey:
        RunCommand(shift ? command_id::kHidePanelsButToolbox : command_id::kHidePanels);
        return true;
    case kPageUpKey:
    case kPageDownKey: // scrolls on and on while held
        // Page keys return false until the work view exists; repeats are not filtered, since
        // repeat is not passed here.
        if (!workView_)
            return false;
        if (key == kPageDownKey)
            workView_->PageDown();
        else
            workView_->PageUp();
        return true;
    default:
        // Ctrl with the key that gives "+" with Shift zooms in, wherever the layout puts it.
        if (control && platform::Platform().ShiftedCharacter(uint16_t(key)) == u'+') {
            RunCommand(command_id::kZoomIn);
            return true;
        }
        return false;
    }
}

bool TSelvageApplication::KeyUp(int key, uint32_t flags) {
    // Key releases go only to the tools; the application's keys act on key down alone.
    return ToolKeyUp(key, FModifiers(flags));
}

bool TSelvageApplication::MouseWheel(double notches, uint32_t flags) {
    // A notch is scaled to 120 units and the product is truncated toward zero, so 1.5 notches give
    // 180 and -0.25 give -30; the wheel is always reported handled.
    AdjustToolParameterByWheel(int(notches * 120.0), FModifiers(flags));
    return true;
}
