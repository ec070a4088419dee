#pragma once
// TAirbrushTool (3310): the brush at a strength set by its intensity "AirI" (1..96), its
// strokes sparing the keep area (TSetAirbrushOpacityAction); Apply to All is the brush's. It traces
// twice per mouse event, so that samples recorded while the first step painted are painted in the
// same event. The engine's strength is set from the intensity when the button goes down and back to
// full when the airbrush stops being the current tool. Cursors 3312 (erase) and 3311 (restore).

#include "tools/brush_tool.h"

class TAirbrushTool final : public TBrushTool {
public:
    TAirbrushTool();

    void Deactivate() override;
    void MouseDown() override;
    void MouseDrag() override;
    TParameter* GetVerticalParameter() override;

    std::unique_ptr<FAction> MakeAction(TBufferImage& coverage, bool strokeStart) override;
};
