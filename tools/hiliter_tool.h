#pragma once
// THiliterTool: the keep highlighter (tool 3340, key k) and the drop highlighter (3350, key l).
// They mark the keep area or the drop area (selector 1 or 0); they never change the mask.
//
// Modes, chosen while no gesture is in progress: Ctrl fill (2), Alt erase (1), else paint (0).
//   paint/erase: the button going down starts a segment at the pointer (with Shift, after a
//     stroke, it continues from the previous end with a straight capsule); each drag step that
//     has moved far enough (squared distance ≥ 4r − 1, r = HilS / 2 image pixels) paints (or
//     erases) the segment shape (tools/hiliter_shape.h) as one THiliterAction (or
//     THiliterEraseAction). Painting where the area was not yet marked samples the colours
//     there into the tool's highlight list as one new colour. The first action of a gesture
//     starts the stroke.
//   fill: a click floods (tools/actions/flood_fill.h) from the pointer over what is not in the
//     area and highlights that region (removing it from the other area), or, on a marked pixel,
//     floods over the marked pixels and erases that region.
// Actions that change nothing are not made.
//
// Cursors: Ctrl 3343 / 3352, Alt 3342 / 3351, Caps Lock 3200, else 3341 / 3350 (keep / drop).
// The cue is the outline of the highlighter's square at the pointer (not in fill mode). The
// Left/Right keys adjust "HilS". A double click on the tool's button asks the host's colour
// picker for the highlight colour (KepC or DrpC); with Alt it clears the area
// (TResetKeepDropAreaAction).
//
// Two instances, made by the application; they register themselves with the tools. The
// highlighter state (mode, last point, stroke-start flag) is shared by both. Host thread only.

#include "framework/toolbox_tool.h"

class TParameter;

// "HilS": the highlighter size, 1..255, default 50; the radius is half of it.
TParameter& HiliterSizeParameter();

class THiliterTool final : public TToolboxTool {
public:
    enum Mode { kPaint = 0, kErase = 1, kFill = 2 };

    // The keep highlighter when `keep`, else the drop highlighter.
    explicit THiliterTool(bool keep);

    int Selector() const;

    void AdjustCursor() override;
    void DrawCue(bool show) override;
    void ShowCue() override;
    void Activate() override;
    void Deactivate() override;
    void MouseDown() override;
    void MouseDrag() override;
    void Reselected(bool doubleClick) override;
    TParameter* GetHorizontalParameter() override;

    static Mode CurrentMode();

private:
    void FillWithHighlight(VPoint p);
};
