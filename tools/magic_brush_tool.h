#pragma once
// TMagicBrushTool (3260, key m): the brush that paints the keep/drop computation. Its size and
// edge are "MBSi" (128 and 144); up and down move the threshold/transition band.
//
// The button going down samples the colour under the pointer (a disc of 2.5 screen pixels) into
// the clicked-colour sample, which the engine measures against when no keep or drop colour is
// present; then the stroke runs as the brush's does, each piece of it a magic action over the
// piece's coverage (tools/actions/magic_tool_action.h). Apply Tool to All samples a disc of 4 image
// pixels at the document's top-left corner and does one magic action over the whole document;
// the command is enabled only while a keep or drop colour is listed or an area is marked, and
// a double click on the tool's button runs it always.
//
// Cursors: 3200 with Caps Lock, else 3262 erasing, 3261 restoring, 3260 in dual mode.

#include "tools/brush_tool.h"

class TMagicBrushTool final : public TBrushTool {
public:
    static constexpr double kWholeDocumentSampleRadius = 4.0;

    TMagicBrushTool();

    void MouseDown() override;
    void AdjustCursor() override;
    TParameter* GetVerticalParameter() override;

    std::unique_ptr<FAction> MakeAction(TBufferImage& coverage, bool strokeStart) override;
    std::unique_ptr<FAction> MakeWholeAction() override;

    // Whether Apply Tool to All may run: a keep or drop side is present.
    static bool CanApplyToAll();
};
