/*
 * Keeps the registry as a singly linked list threaded through each tool's nextTool_, and the stack
 * as a chain through previous_ with currentTool on top. Each dispatch function copies the event
 * into the one shared context and wraps the tool's handler between HideCue and ShowCue, so the
 * exclusive-or cue is erased at its old place and redrawn at the new one. Tools entering the stack
 * get Pushed, Activate and ShowCue. Before any tool is popped, the top one is hidden and
 * deactivated.
 */
#include "framework/tool.h"

#include "framework/cursor.h"
#include "framework/tool_view.h"
#include "history/end_tracking.h"
#include "platform/platform.h"

#include <algorithm>
#include <utility>

namespace {

// constinit makes these constant-initialized, so a tool constructed during static initialization
// already finds a null head.
constinit FTool* registryHead = nullptr;
constinit FTool* currentTool = nullptr;
constinit FToolContext context;
// Empty until the first IsDoubleClick, so the first selection is never a double click.
std::optional<uint32_t> lastSelectionTime;

void SetContext(FToolView* view, VPoint point, FModifiers modifiers) {
    context.view = view;
    if (view)
        context.lastView = view;
    context.point = point;
    context.modifiers = modifiers;
}

} // namespace

FTool::FTool(int id) : nextTool_(registryHead), id_(id) {
    // New tools go to the head, so FindTool returns the most recently constructed tool when two
    // share an id.
    registryHead = this;
}

FTool::~FTool() {
    // Walking pointers to links unlinks the head and inner tools the same way.
    for (FTool** link = &registryHead; *link; link = &(*link)->nextTool_) {
        if (*link == this) {
            *link = nextTool_;
            break;
        }
    }
    if (IsOnToolStack(*this)) {
        // The whole stack is dropped: each previous_ is cleared without Popped or Deactivate, and
        // cueShown is reset without erasing the cue.
        for (FTool* tool = currentTool; tool;)
            tool = std::exchange(tool->previous_, nullptr);
        currentTool = nullptr;
        context.cueShown = false;
    }
}

void FTool::DrawCue(bool /*show*/) {
    if (!context.mouseDown || !context.view)
        return;
    // Corners are ordered with min/max and the far edges get +1 so both points lie inside: anchor
    // (5,2) and point (1,7) give {1,2,6,8}.
    const VPoint a = context.anchor;
    const VPoint b = context.point;
    context.view->DrawFocusRect(
        {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v) + 1, std::max(a.h, b.h) + 1});
}

void FTool::ShowCue() {
    // Drawing twice in exclusive-or would erase the cue, hence the flag.
    if (!context.cueShown) {
        DrawCue(true);
        context.cueShown = true;
    }
}

void FTool::HideCue() {
    if (context.cueShown) {
        DrawCue(false);
        context.cueShown = false;
    }
}

void FTool::MouseDown() {
    SetUsed(true);
}

void FTool::AdjustCursor() {
    SetToolCursor(ToolCursor());
}

void FTool::Deactivate() {
    // A drag still open when the tool leaves the top ends as cancelled.
    if (context.mouseDown)
        MouseUp(true);
}

const FToolContext& ToolContext() {
    return context;
}

FTool* CurrentTool() {
    return currentTool;
}

FTool* FindTool(int id) {
    for (FTool* tool = registryHead; tool; tool = tool->nextTool_)
        if (tool->GetID() == id)
            return tool;
    return nullptr;
}

bool IsOnToolStack(const FTool& tool) {
    for (const FTool* t = currentTool; t; t = t->Previous())
        if (t == &tool)
            return true;
    return false;
}

void PushTool(FTool& tool) {
    // The tool becomes current before Pushed clears its used flag.
    tool.previous_ = currentTool;
    currentTool = &tool;
    tool.Pushed();
    tool.Activate();
    tool.ShowCue();
}

void PopToolsTo(FTool* target) {
    if (!currentTool)
        return;
    // Only the top tool is hidden and deactivated; the tools below it get just Popped.
    currentTool->HideCue();
    currentTool->Deactivate();
    // A target not on the stack runs this until currentTool is null, emptying the stack.
    while (currentTool && currentTool != target) {
        FTool* popped = currentTool;
        popped->Popped();
        // Clearing previous_ marks the popped tool as off the stack for Previous and
        // ReleaseTemporaryTool.
        currentTool = std::exchange(popped->previous_, nullptr);
    }
}

void SelectTool(FTool& tool) {
    // Taken before the check so every selection updates the double-click clock.
    const bool doubleClick = IsDoubleClick();
    if (&tool == currentTool) {
        tool.Reselected(doubleClick);
        return;
    }
    PopToolsTo(nullptr);
    PushTool(tool);
}

void PushTemporaryTool(FTool& tool) {
    const bool doubleClick = IsDoubleClick();
    if (&tool == currentTool) {
        tool.Reselected(doubleClick);
        return;
    }
    if (IsOnToolStack(tool)) {
        PopToolsTo(&tool);
        tool.Activate();
        tool.ShowCue();
        return;
    }
    // The covered tool keeps its place below, to be reactivated when the new tool is released.
    if (currentTool) {
        currentTool->HideCue();
        currentTool->Deactivate();
    }
    PushTool(tool);
}

void ReleaseTemporaryTool(FTool& tool) {
    FTool* const below = tool.Previous();
    if (!below)
        return;
    // Used: back to the tool below. Unused (a tap): it replaces the whole stack if it allows it,
    // else it stays on top.
    if (tool.WasUsed()) {
        if (IsOnToolStack(tool)) {
            PopToolsTo(below);
            // PopToolsTo left the tool now current deactivated, so it is activated and its cue
            // drawn here.
            currentTool->Activate();
            currentTool->ShowCue();
        }
    } else if (tool.MayBecomePermanent()) {
        PopToolsTo(nullptr);
        PushTool(tool);
    }
}

bool IsDoubleClick() {
    platform::IPlatform& system = platform::Platform();
    const uint32_t now = system.Milliseconds();
    const bool doubleClick =
        lastSelectionTime && now - *lastSelectionTime < system.DoubleClickMilliseconds();
    lastSelectionTime = now;
    return doubleClick;
}

void ToolMouseDown(FToolView* view, VPoint point, FModifiers modifiers) {
    if (!currentTool)
        return;
    currentTool->HideCue();
    SetContext(view, point, modifiers);
    context.anchor = point;
    context.mouseDown = true;
    currentTool->MouseDown();
    currentTool->ShowCue();
}

void ToolMouseDrag(FToolView* view, VPoint point, FModifiers modifiers) {
    if (!currentTool)
        return;
    currentTool->HideCue();
    SetContext(view, point, modifiers);
    currentTool->MouseDrag();
    currentTool->ShowCue();
}

void ToolMouseUp(FToolView* view, VPoint point, FModifiers modifiers) {
    // A mouse up with no drag open, as after a cancel, is ignored.
    if (!currentTool || !context.mouseDown)
        return;
    currentTool->HideCue();
    SetContext(view, point, modifiers);
    context.mouseDown = false;
    currentTool->MouseUp(false);
    currentTool->ShowCue();
}

void ToolCancel() {
    if (!currentTool || !context.mouseDown)
        return;
    currentTool->HideCue();
    if (context.view && context.view->HoldsCapture()) {
        // The views answer by releasing the capture and cancelling again; that call may
        // already have finished the drag.
        framework::EndTracking();
        // EndTracking may re-enter ToolCancel, so the drag is checked again before it is ended a
        // second time.
        if (!currentTool || !context.mouseDown)
            return;
    }
    // Cleared before MouseUp, so the tool and the following ShowCue see the drag as over.
    context.mouseDown = false;
    currentTool->MouseUp(true);
    currentTool->ShowCue();
}

void ToolAdjustCursor(FToolView* view, VPoint point, FModifiers modifiers) {
    if (!currentTool)
        return;
    currentTool->HideCue();
    SetContext(view, point, modifiers);
    currentTool->AdjustCursor();
    currentTool->ShowCue();
}

void ToolTabletPacket(const FTabletPacket& packet) {
    if (currentTool)
        currentTool->TabletPacket(packet);
}

void ToolContextViewChanged(FToolView* view) {
    if (!currentTool)
        return;
    currentTool->HideCue();
    // Unlike SetContext, this keeps point, modifiers and anchor.
    context.view = view;
    if (view)
        context.lastView = view;
    currentTool->ShowCue();
}

void ToolViewGoingAway(FToolView* view) noexcept {
    if (view && view == context.view) {
        if (currentTool) {
            try {
                currentTool->HideCue();
            } catch (...) {
                // The cue goes with its view; drawing it away could fail (for want of memory)
                // and must not end the view's destruction.
            }
        }
        // Cleared even if HideCue threw, since the cue goes with its view.
        context.cueShown = false;
        context.view = nullptr;
    }
    if (view && view == context.lastView)
        context.lastView = nullptr;
}
