/*
 * Turns a percent step into an integer change of a parameter of the toolbox's current tool, found
 * by the toolbox's id rather than the top of the stack. The wheel entry converts notches to
 * percent and picks the axis.
 */
#include "framework/tool_parameter_adjustment.h"

#include "framework/tool_ids.h"
#include "framework/toolbox.h"
#include "framework/toolbox_tool.h"
#include "keepdrop/parameter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TToolboxTool* FindToolboxTool(int id) {
    return dynamic_cast<TToolboxTool*>(FindTool(id));
}

// Summing in 64 bits and clamping keeps the result inside int32 instead of wrapping.
int32_t ClampedSum(int32_t value, int64_t step) {
    return int32_t(std::clamp<int64_t>(int64_t(value) + step, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

} // namespace

void AdjustToolParameter(double delta, FModifiers modifiers, bool vertical) {
    if (delta == 0)
        return;
    TToolboxTool* tool = FindToolboxTool(Toolbox().CurrentToolID());
    if (!tool)
        return;
    if (!vertical && tool->GetID() == tool_id::kMagicPen && (modifiers & kAlt)) {
        tool = FindToolboxTool(tool_id::kPen);
        if (!tool)
            return;
    }
    TParameter* const parameter =
        vertical ? tool->GetVerticalParameter() : tool->GetHorizontalParameter();
    if (!parameter)
        return;

    if (modifiers & kControl)
        delta = delta > 0 ? 100 : -100;
    const double range = double(parameter->Maximum()) - double(parameter->Minimum());
    // Range 0..255 with delta 2 gives llround(5.1) = 5; range 0..20 gives llround(0.4) = 0, which
    // becomes +1.
    int64_t step = std::llround(range * delta / 100);
    if ((modifiers & kShift) || step == 0)
        step = delta > 0 ? 1 : -1;

    if (auto* band = dynamic_cast<TDoubleParameter*>(parameter)) {
        if (modifiers & kAlt)
            band->SetHigh(ClampedSum(band->High(), step), false);
        else
            band->SetLow(ClampedSum(band->Low(), step), true);
    } else {
        parameter->SetValue(ClampedSum(parameter->Value(), step));
    }
}

void AdjustToolParameterByWheel(int distance, FModifiers modifiers) {
    const bool vertical = (modifiers & kControl) != 0;
    // One notch (120) gives delta 2.0. Ctrl is stripped so that it picks the vertical axis instead
    // of forcing a full-range step.
    AdjustToolParameter(2.0 * distance / 120.0, modifiers & ~kControl, vertical);
}
