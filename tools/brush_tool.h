#pragma once
// TBrushTool: the brush (3270), and the base of the whole brush family (airbrush, blur,
// chisel, magic brush), which differ only in the action they make from a stroke's coverage.
//
// A stroke: MouseDown starts the stroke's sampler (tools/brush/stroke_sampler.h) and sets the
// stroke-start flag; every MouseDrag hands the sampler the drag's point, traces the samples
// recorded since the previous one (tools/brush/brush_engine.h) and turns their coverage into one
// action (MakeAction) that the document does at once, the first of the stroke marked as
// starting it, so Undo takes back one segment and Undo Stroke the whole stroke; MouseUp ends
// the sampler at the release point and paints what is left.
// A stroke ended by a cancel paints nothing more and its remaining samples are dropped.
//
// The brush erases (opacity toward 0) or restores (toward 255) by the erase/restore mode; when
// restoring while decontamination has changed the colours, it restores the host's colours too
// (TRestoreAction). A double click on its button, or Apply Tool to All, does the same over the
// whole document.
//
// Cue: the outline of the core and of the outer radius around the pointer, in exclusive-or
// (FToolView::DrawOutlineEllipse); it follows the size sliders through TBrushCue.
// Pen pressure (TabletPacket) narrows the soft edge, tools/brush/pen_pressure.h.
//
// The tools are long-lived objects the application creates, one each. The sampler, the
// stroke-start flag and the stroke's view are shared by the family, since only one stroke is
// ever in progress. Host thread only.

#include "framework/toolbox_tool.h"
#include "history/action.h"
#include "tools/brush/brush_engine.h"
#include "tools/brush/pen_pressure.h"

#include <memory>

class TDoubleParameter;
class TParameterUI;

class TBrushTool : public TToolboxTool {
public:
    TBrushTool();
    ~TBrushTool() override;

    void DrawCue(bool show) override;
    void ShowCue() override;
    void MouseDown() override;
    void MouseDrag() override;
    void MouseUp(bool cancelled) override;
    void AdjustCursor() override;
    void TabletPacket(const FTabletPacket& packet) override;
    void Reselected(bool doubleClick) override;
    TParameter* GetHorizontalParameter() override;

    // The action for one piece of a stroke, owned by the caller; null for none.
    virtual std::unique_ptr<FAction> MakeAction(TBufferImage& coverage, bool strokeStart);
    // The action of Apply Tool to All; null for none.
    virtual std::unique_ptr<FAction> MakeWholeAction();

    TDoubleParameter& SizeParameter() const { return size_; }
    // The size s and edge e of the size/edge parameter (low, high − low).
    int Size() const;
    int Edge() const;

    // True while a stroke of the family is in progress (a sampler runs).
    static bool StrokeInProgress();
    // One pointer sample for the stroke in progress (tool coordinates), beside those of the
    // mouse events; nothing when no stroke is in progress.
    static void SamplePointer(VPoint point, bool down, bool shift);

protected:
    TBrushTool(int id, TDoubleParameter& size);

    // Traces the new samples and does their action.
    void TraceStep();
    // The cursor of the mode: id + 2 erasing, id + 1 restoring; 3200 with Caps Lock.
    void SetModeCursor();

private:
    TDoubleParameter& size_;
    TPenState pen_;
    // The cue as drawn: centre and radii, view pixels.
    VPoint cueCentre_;
    int32_t cueInner_ = 0, cueOuter_ = 0;
};

// Whether `tool` is one of the brush family.
// The listener that redraws the current tool's outline when its size parameter changes (the
// slider, the arrow keys); the brush family and the highlighters attach it.
TParameterUI& BrushCue();

inline bool IsBrushTool(const FTool* tool) {
    return dynamic_cast<const TBrushTool*>(tool) != nullptr;
}
