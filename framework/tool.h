#pragma once
// FTool: the base of every tool, the process-wide registry of tools, the tool stack and the
// entry points through which the views pass mouse input to the current tool.
//
// All mouse input in the editing views goes to the current tool: the top of the tool stack.
// Tools are long-lived objects, one per tool, that register themselves when constructed (at
// the head of the registry) and leave the registry when destroyed. Toolbox tools
// (TToolboxTool) are picked in the toolbox or by a key and sit at the bottom of the stack;
// other tools are pushed on top of them for a while (a tool key held down, the hand under the
// space bar, the navigator tool while the pointer is over a navigator) and popped again. A tool
// is on the stack at most once.
//
// The operations are listed in the order of the tool's interface. "Cue" is the tool's feedback
// in the view (drawn in exclusive-or); one process-wide flag says whether it is shown.
//
// Host thread only: the registry, the stack and the mouse context are process-wide.

#include "base/vrect.h"
#include "framework/modifiers.h"

#include <array>
#include <cstdint>
#include <optional>

class FToolView;

// A pen-tablet packet as the tablet driver delivers it.
using FTabletPacket = std::array<int32_t, 5>;

class FTool {
public:
    // Registers the tool under `id` (the string number of its tooltip).
    explicit FTool(int id);
    FTool(const FTool&) = delete;
    FTool& operator=(const FTool&) = delete;

    // Draws (show) or erases the feedback. Default: while the mouse is down, a focus rectangle
    // from the anchor point to the context point (both included) in the context view.
    virtual void DrawCue(bool show);
    // DrawCue(true) unless the cue is shown, then marks it shown.
    virtual void ShowCue();
    // DrawCue(false) if the cue is shown, then marks it hidden.
    virtual void HideCue();
    // The button went down. Default: SetUsed(true).
    virtual void MouseDown();
    // The pointer moved with the button down. Default: nothing.
    virtual void MouseDrag() {}
    // The button went up; `cancelled` when the drag was ended for it (the capture was taken
    // away, the tool's key was released, the tool was deactivated). Default: nothing.
    virtual void MouseUp(bool /*cancelled*/) {}
    // Sets the cursor for the context point. Default: applies the current cursor number again.
    virtual void AdjustCursor();
    // A pen-tablet packet. Default: nothing.
    virtual void TabletPacket(const FTabletPacket& /*packet*/) {}
    // The tool has come to the top of the stack. Default: nothing.
    virtual void Activate() {}
    // The tool stops being on top. Default: a drag in progress ends as cancelled.
    virtual void Deactivate();
    // The mouse went down while this tool was on top since it was last pushed.
    virtual bool WasUsed() const { return used_; }
    // The tool was just pushed. Default: SetUsed(false).
    virtual void Pushed() { SetUsed(false); }
    // Whether tapping the tool's key (pushing and releasing it unused) makes it the permanent
    // tool. Default: true.
    virtual bool MayBecomePermanent() const { return true; }
    // The user selected the tool while it was current; `doubleClick` when within the system's
    // double-click time of the previous selection. Default: nothing.
    virtual void Reselected(bool /*doubleClick*/) {}
    // The tool was removed from the stack. Default: nothing.
    virtual void Popped() {}
    virtual int GetID() const { return id_; }
    virtual void SetUsed(bool used) { used_ = used; }
    // Leaves the registry. A tool destroyed while on the stack takes the stack with it, without
    // calling any tool.
    virtual ~FTool();

    // The tool below this one on the stack; null when not on the stack or at its bottom.
    FTool* Previous() const { return previous_; }

private:
    friend void PushTool(FTool& tool);
    friend void PopToolsTo(FTool* target);
    friend FTool* FindTool(int id);

    FTool* nextTool_;
    FTool* previous_ = nullptr;
    int id_;
    bool used_ = false;
};

// The mouse context shared by all tools.
struct FToolContext {
    FToolView* view = nullptr;     // the view of the last mouse event; null once it has left
    FToolView* lastView = nullptr; // the last non-null view
    VPoint point;                  // the position of the last event, in tool coordinates
    FModifiers modifiers = 0;      // the modifiers of the last event
    VPoint anchor;                 // where the mouse went down
    bool mouseDown = false;        // from mouse down until mouse up or cancel
    bool cueShown = false;         // the current tool's cue is drawn
};

const FToolContext& ToolContext();

// ---- Registry and stack ----

// The top of the stack, or null.
FTool* CurrentTool();
// The registered tool with `id`, or null.
FTool* FindTool(int id);
// True when `tool` is somewhere on the stack.
bool IsOnToolStack(const FTool& tool);

// Pushes `tool` on the current tool, then calls its Pushed, Activate and ShowCue.
void PushTool(FTool& tool);
// Hides and deactivates the current tool, then pops (Popped) until `target` is current; a null
// target, or one not on the stack, empties the stack.
void PopToolsTo(FTool* target);
// Selection from the toolbox: a tool already current is Reselected, any other becomes the only
// tool on the stack.
void SelectTool(FTool& tool);
// A tool key went down or the pointer entered a navigator: a tool already current is
// Reselected; a tool lower in the stack comes back to the top; any other tool is pushed.
void PushTemporaryTool(FTool& tool);
// The key went up or the pointer left the navigator: a used temporary tool is popped, an unused
// one becomes the only tool on the stack when it may. Nothing for a tool with nothing below it.
void ReleaseTemporaryTool(FTool& tool);
// True when less than the system's double-click time has passed since the previous call (never
// for the first call); remembers the time of this call.
bool IsDoubleClick();

// ---- Dispatch from the views ----
// Each does nothing while the stack is empty.

// The left or right button went down in `view` (which has taken the capture).
void ToolMouseDown(FToolView* view, VPoint point, FModifiers modifiers);
// The pointer moved while `view` holds the capture.
void ToolMouseDrag(FToolView* view, VPoint point, FModifiers modifiers);
// The button went up; nothing unless the mouse is down.
void ToolMouseUp(FToolView* view, VPoint point, FModifiers modifiers);
// Ends a drag in progress as cancelled (releasing the capture through EndTracking if the
// context view still holds it); nothing unless the mouse is down.
void ToolCancel();
// A cursor update inside `view`, or the pointer leaving the views (null view).
void ToolAdjustCursor(FToolView* view, VPoint point, FModifiers modifiers);
void ToolTabletPacket(const FTabletPacket& packet);
// The context view changes, keeping the point and modifiers.
void ToolContextViewChanged(FToolView* view);
// `view` is going away: it stops being the context view.
void ToolViewGoingAway(FToolView* view) noexcept;
