/*
 * Runs the document-wide Revert and Invert Mask commands as undoable actions on the host document,
 * and reports when each may run.
 */
#include "tools/mask_commands.h"

#include "hostdoc/host_doc.h"
#include "platform/platform.h"
#include "tools/actions/invert_action.h"
#include "tools/actions/revert_action.h"
#include "tools/actions/revert_opacity_action.h"

#include <memory>

void RevertCommand() {
    const platform::WaitCursor wait;
    THostDoc& doc = THostDoc::Instance();
    std::unique_ptr<TBufferAction> action;
    // Modified colours need the full revert; otherwise only the opacity is reverted.
    if (doc.ColoursModified())
        action = std::make_unique<TRevertAction>();
    else
        action = std::make_unique<TRevertOpacityAction>();
    if (!action->IsNoChange())
        doc.DoAction(std::move(action));
}

bool RevertCommandEnabled() {
    return THostDoc::Instance().IsModified();
}

void InvertMaskCommand() {
    const platform::WaitCursor wait;
    // Unlike Revert, Invert is done without a no-change check.
    THostDoc::Instance().DoAction(std::make_unique<TInvertAction>());
}

bool InvertMaskCommandEnabled() {
    return !THostDoc::Instance().ColoursModified();
}
