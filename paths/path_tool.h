#pragma once
// TPathTool: the pen. Draws and edits the document's path in the work view and, once the path
// is closed, fills it into the mask with a click away from it.
//
// The hit test runs whenever the cursor is adjusted with the button up, so the hit kind always
// belongs to the last pointer position (Ctrl and Alt from the modifiers):
//   anchor hit:   Ctrl 0; no Alt: closed 6, last 4, first 2, else 6;
//                 Alt: closed 3, last 1, first 5, else 3
//   handle hit with Ctrl 7, with Alt 8
//   segment hit:  Ctrl 9, else 10
//   elsewhere:    closed 11; more than one anchor and Ctrl 13; else 12
// Mouse-down records the kind's action (the state before the edit) and edits; once the pointer
// has moved 20 view pixels (horizontal plus vertical distance) from where it went down, drags
// act on the kind. Kind 11 fills the path into the mask (paths/path_fill.h) with the mask edge
// width `PthE`, the tool's horizontal parameter. Handle drags keep the other handle on the line
// through a smooth anchor and leave a corner's alone; Alt inverts that for the drag and the
// anchor keeps the state used. Shift constrains a new anchor and a dragged handle to multiples
// of 45° from the previous anchor or the handle's own anchor.
//
// Events from views other than the work view are ignored. One instance, registered under
// tool id 3375 when constructed. Host thread only.

#include "framework/toolbox_tool.h"
#include "paths/path.h"

#include <cstddef>

class TPathTool final : public TToolboxTool {
public:
    enum Kind : int {
        kCtrlAnchor = 0,
        kAltLastAnchor = 1,
        kFirstAnchor = 2,
        kAltAnchor = 3,
        kLastAnchor = 4,
        kAltFirstAnchor = 5,
        kAnchor = 6,
        kCtrlHandle = 7,
        kAltHandle = 8,
        kCtrlSegment = 9,
        kSegment = 10,
        kAwayFromClosed = 11,
        kEmpty = 12,
        kCtrlEmpty = 13,
    };
    static constexpr int32_t kDragThreshold = 20;

    TPathTool();

    void DrawCue(bool /*show*/) override {}
    void ShowCue() override;
    void MouseDown() override;
    void MouseDrag() override;
    void AdjustCursor() override;
    void Activate() override;
    TParameter* GetHorizontalParameter() override;

    // The hit test at a work-view point, as AdjustCursor runs it; sets the hit state.
    void HitTest(VPoint viewPoint, FModifiers modifiers);
    int HitKind() const { return kind_; }
    std::size_t HitIndex() const { return index_; }
    // The cursor of the current hit kind with the button up.
    int KindCursor(FModifiers modifiers) const;

private:
    void Drag(TDPoint p, FModifiers modifiers);

    int kind_ = kEmpty;
    std::size_t index_ = 0;
    THandleSide side_ = THandleSide::kOut;
    double t_ = 0;
    bool dragging_ = false;
    bool smoothAtDown_ = false;
};

// Whether the tool context's view is the work view.
bool InWorkView();
// The context point in document coordinates (unrounded).
TDPoint ContextDocumentPoint();
// Whether the pointer has gone `threshold` view pixels (|dh| + |dv|) from where it went down.
bool PastDragThreshold(int32_t threshold);
