/*
 * Implements the bucket fill. On an uncancelled release inside the document, MouseUp chooses a
 * colour-restoring fill or an opacity fill from the edit mode and the document's colours-modified
 * state, and does it unless it changes nothing. A double click on the button does the matching
 * whole-document action.
 */
#include "tools/fill_tool.h"

#include "framework/cursor.h"
#include "hostdoc/host_doc.h"
#include "platform/platform.h"
#include "tools/actions/fill_opacity_action.h"
#include "tools/actions/restore_action.h"
#include "tools/actions/restore_fill_action.h"
#include "tools/actions/set_opacity_action.h"
#include "tools/tool_point.h"

#include <memory>

void TFillTool::MouseUp(bool cancelled) {
    // The base release runs even for a cancelled click; only the fill is skipped.
    TToolboxTool::MouseUp(cancelled);
    if (cancelled)
        return;
    const VPoint p = ContextToolPoint().image;
    // A release outside the image makes no action.
    if (!InsideDocument(p))
        return;
    const platform::WaitCursor wait;
    THostDoc& doc = THostDoc::Instance();
    const EditMode mode = CurrentEditMode();
    std::unique_ptr<TBufferAction> action;
    // The colour-restoring fill is chosen only in restore mode and only once the colours were
    // modified.
    if (mode != EditMode::Erase && doc.ColoursModified())
        action = std::make_unique<TRestoreFillAction>(p);
    else
        action = std::make_unique<TFillOpacityAction>(p, mode);
    // A no-change action is dropped, so clicking a pixel already at the target adds nothing to the
    // history.
    if (!action->IsNoChange())
        doc.DoAction(std::move(action));
}

void TFillTool::AdjustCursor() {
    if (ToolContext().modifiers & kCapsLock)
        SetToolCursor(kCapsLockCursor);
    else
        SetToolCursor(CurrentEditMode() == EditMode::Erase ? kEraseCursor : kRestoreCursor);
}

void TFillTool::Reselected(bool doubleClick) {
    // A single reselection does nothing.
    if (!doubleClick)
        return;
    const platform::WaitCursor wait;
    THostDoc& doc = THostDoc::Instance();
    const bool erase = CurrentEditMode() == EditMode::Erase;
    // Restoring after the colours were modified brings the host's colours back with the mask.
    if (!erase && doc.ColoursModified())
        doc.DoAction(std::make_unique<TRestoreAction>());
    else
        doc.DoAction(std::make_unique<TSetOpacityAction>(uint8_t(erase ? 0 : 255)));
}
