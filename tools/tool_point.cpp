/*
 * Maps the tool context's last point into image coordinates, and the toolbox's erase/restore
 * number into the edit mode.
 */
#include "tools/tool_point.h"

#include "framework/magnified_tool_view.h"
#include "framework/tool.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "image/xrect.h"

TToolPoint ContextToolPoint() {
    const FToolContext& context = ToolContext();
    const auto* view = dynamic_cast<const FMagnifiedToolView*>(context.view);
    // Any view that is not magnified already hands over document coordinates, at scale 1.
    if (!view)
        return TToolPoint{context.point, 1.0};
    return TToolPoint{view->Geometry().ViewToDoc(context.point), view->Geometry().Scale()};
}

EditMode CurrentEditMode() {
    switch (Toolbox().GetEraseRestoreMode()) {
    case 1:
        return EditMode::Restore;
    case 2:
        return EditMode::Dual;
    default:
        // Values other than 1 and 2 fall back to erase.
        return EditMode::Erase;
    }
}

bool InsideDocument(VPoint p) {
    return XRect(THostDoc::Instance().Bounds()).Contains(p);
}
