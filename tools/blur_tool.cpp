/*
 * The blur tool: strokes and Apply to All both make a TBlurAction with the current amount.
 */
#include "tools/blur_tool.h"

#include "framework/cursor.h"
#include "framework/tool_ids.h"
#include "keepdrop/parameters.h"
#include "tools/actions/blur_action.h"

TBlurTool::TBlurTool() : TBrushTool(tool_id::kBlur, BlurSizeParameter()) {}

void TBlurTool::AdjustCursor() {
    // With Caps Lock down, cursor 3200 is shown; otherwise the tool's id serves as its cursor.
    SetToolCursor((ToolContext().modifiers & kCapsLock) ? 3200 : tool_id::kBlur);
}

TParameter* TBlurTool::GetVerticalParameter() {
    return &BlurAmountParameter();
}

std::unique_ptr<FAction> TBlurTool::MakeAction(TBufferImage& coverage, bool strokeStart) {
    // The stroke version blurs through the coverage; the other constructor covers the whole mask.
    return std::make_unique<TBlurAction>(coverage, BlurAmountParameter().Value(), strokeStart);
}

std::unique_ptr<FAction> TBlurTool::MakeWholeAction() {
    return std::make_unique<TBlurAction>(BlurAmountParameter().Value());
}
