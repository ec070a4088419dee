/*
 * The airbrush tool: strength comes from the intensity when the button goes down and returns to
 * full on deactivation, each drag traces one extra step, and restoring over modified colours uses
 * TRestoreAction.
 */
#include "tools/airbrush_tool.h"

#include "framework/tool_ids.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/parameters.h"
#include "tools/actions/restore_action.h"
#include "tools/actions/set_airbrush_opacity_action.h"

TAirbrushTool::TAirbrushTool() : TBrushTool(tool_id::kAirbrush, AirbrushSizeParameter()) {}

void TAirbrushTool::Deactivate() {
    // Full strength is restored before the base class deactivates, so the other brush tools do not
    // inherit the airbrush's intensity.
    BrushEngine().SetStrength(255);
    TBrushTool::Deactivate();
}

void TAirbrushTool::MouseDown() {
    // The strength is set before the base class starts the stroke, so the first stamps use it.
    BrushEngine().SetStrength(AirbrushIntensityParameter().Value());
    TBrushTool::MouseDown();
}

void TAirbrushTool::MouseDrag() {
    TBrushTool::MouseDrag();
    // The second trace paints the samples recorded while the first one ran.
    TraceStep();
}

TParameter* TAirbrushTool::GetVerticalParameter() {
    return &AirbrushIntensityParameter();
}

std::unique_ptr<FAction> TAirbrushTool::MakeAction(TBufferImage& coverage, bool strokeStart) {
    const int mode = Toolbox().GetEraseRestoreMode();
    // Mode 1 restores. Over modified colours, the restore action is used; otherwise the opacity
    // goes to 255, or to 0 when erasing.
    if (mode == 1 && THostDoc::Instance().ColoursModified())
        return std::make_unique<TRestoreAction>(coverage, strokeStart);
    return std::make_unique<TSetAirbrushOpacityAction>(coverage, uint8_t(mode == 1 ? 255 : 0),
                                                       strokeStart);
}
