/*
 * Each click and drag step removes specks inside a square of the speck size centred on the
 * pointer; a double click does the same over the whole document. RemoveSpecks picks the restore
 * and erase actions from the edit mode and from whether the host's colours were modified.
 * startsStroke_ links the actions of one gesture into one undo stroke. ShowCue records the cue
 * square before DrawCue outlines it.
 */
#include "tools/magic_fill_tool.h"

#include "framework/cursor.h"
#include "framework/tool_view.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/parameters.h"
#include "platform/platform.h"
#include "tools/actions/magic_fill_action.h"
#include "tools/actions/magic_fill_opacity_action.h"
#include "tools/tool_point.h"

#include <cmath>
#include <memory>

XRect TMagicFillTool::SquareAt(VPoint p, int32_t s) {
    // Centres by subtracting s / 2 rounded toward zero: s = 5 at (10, 10) covers rows and columns
    // 8 to 12, and s = 4 covers 8 to 11.
    const int32_t top = p.v - s / 2, left = p.h - s / 2;
    return XRect(top, left, top + s, left + s);
}

void TMagicFillTool::DrawCue(bool show) {
    (void)show; // exclusive-or: drawing again erases
    FToolView* view = ToolContext().view;
    if (!view)
        return;
    // Size 64 at magnification 0.5 gives cueSide_ 32, so the outline's side is 33 view pixels.
    const int32_t side = cueSide_ + 1;
    const int32_t top = cuePoint_.v - side / 2, left = cuePoint_.h - side / 2;
    // The brush outline's pen: dotted, or solid where the framework draws solid outlines.
    view->DrawOutlineRectangle(VRect{top, left, top + side, left + side});
}

void TMagicFillTool::ShowCue() {
    if (!ToolContext().cueShown) {
        const TToolPoint p = ContextToolPoint();
        cueSide_ = int32_t(std::trunc(MagicFillParameter().Value() * p.magnification));
        cuePoint_ = ToolContext().point;
    }
    TToolboxTool::ShowCue();
}

void TMagicFillTool::MouseDown() {
    TToolboxTool::MouseDown();
    // Set before the first drag step, so that step's first action starts the stroke.
    startsStroke_ = true;
    MouseDrag();
}

void TMagicFillTool::RemoveSpecks(const XRect* square) {
    const platform::WaitCursor wait;
    THostDoc& doc = THostDoc::Instance();
    const EditMode mode = CurrentEditMode();
    const int32_t s = MagicFillParameter().Value();
    const auto offer = [&](std::unique_ptr<TBufferAction> action) {
        if (action->IsNoChange())
            return;
        doc.DoAction(std::move(action));
        // Only an action that is done clears the flag, so in dual mode the erase action joins the
        // stroke the restore action started.
        startsStroke_ = false;
    };
    if (mode != EditMode::Erase) {
        // Modified colours take TMagicFillAction; otherwise only the opacity is restored.
        if (doc.ColoursModified())
            offer(square ? std::make_unique<TMagicFillAction>(*square, startsStroke_)
                         : std::make_unique<TMagicFillAction>(s));
        else
            offer(square ? std::make_unique<TMagicFillOpacityAction>(*square, true, startsStroke_)
                         : std::make_unique<TMagicFillOpacityAction>(s, true));
    }
    // Runs after the restore step, so in dual mode holes are filled before blobs are erased.
    if (mode != EditMode::Restore)
        offer(square ? std::make_unique<TMagicFillOpacityAction>(*square, false, startsStroke_)
                     : std::make_unique<TMagicFillOpacityAction>(s, false));
}

void TMagicFillTool::MouseDrag() {
    TToolboxTool::MouseDrag();
    const XRect square =
        XRect::Intersection(SquareAt(ContextToolPoint().image, MagicFillParameter().Value()),
                            THostDoc::Instance().Bounds());
    if (square.IsEmpty())
        return;
    RemoveSpecks(&square);
}

void TMagicFillTool::AdjustCursor() {
    if (ToolContext().modifiers & kCapsLock) {
        SetToolCursor(kCapsLockCursor);
        return;
    }
    switch (CurrentEditMode()) {
    case EditMode::Erase:
        SetToolCursor(kEraseCursor);
        break;
    case EditMode::Restore:
        SetToolCursor(kRestoreCursor);
        break;
    case EditMode::Dual:
        SetToolCursor(kDualCursor);
        break;
    }
}

void TMagicFillTool::Reselected(bool doubleClick) {
    if (!doubleClick)
        return;
    // A whole-document run starts its own stroke.
    startsStroke_ = true;
    RemoveSpecks(nullptr);
}

TParameter* TMagicFillTool::GetHorizontalParameter() {
    return &MagicFillParameter();
}
