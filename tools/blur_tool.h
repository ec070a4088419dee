#pragma once
// TBlurTool (3360): softens the mask under the brush. A stroke blurs with amount BlAm / 20
// through each pixel's coverage; Apply Tool to All blurs the whole mask with BlAm / 10.
// Cursor 3360 (3200 with Caps Lock); no erase or restore variant. The up and down arrows
// change the amount "BlAm".

#include "tools/brush_tool.h"

class TBlurTool final : public TBrushTool {
public:
    TBlurTool();

    void AdjustCursor() override;
    TParameter* GetVerticalParameter() override;
    std::unique_ptr<FAction> MakeAction(TBufferImage& coverage, bool strokeStart) override;
    std::unique_ptr<FAction> MakeWholeAction() override;
};
