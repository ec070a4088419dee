/*
 * Gives toolbox tools their shared behaviour. Dragging scrolls the context view toward a pointer
 * that has left its visible area, and activating a tool makes it the toolbox's current tool.
 */
#include "framework/toolbox_tool.h"

#include "framework/tool_view.h"
#include "framework/toolbox.h"

namespace {

// How far `x` lies outside [low, high): negative below, positive at or above high.
int32_t DistanceOutside(int32_t x, int32_t low, int32_t high) {
    if (x < low)
        return x - low;
    // The + 1 makes a point exactly at high count as one pixel out: with high 100, x = 100 gives 1
    // and x = 103 gives 4.
    if (x >= high)
        return x - high + 1;
    return 0;
}

} // namespace

void TToolboxTool::MouseDrag() {
    const FToolContext& context = ToolContext();
    if (!context.view)
        return;
    const VRect visible = context.view->VisibleRect();
    const int32_t dv = DistanceOutside(context.point.v, visible.top, visible.bottom);
    const int32_t dh = DistanceOutside(context.point.h, visible.left, visible.right);
    if (dv != 0 || dh != 0)
        context.view->ScrollBy(dv, dh);
}

void TToolboxTool::Activate() {
    Toolbox().SetCurrentToolID(GetID());
}
