/*
 * Builds the process's one tool set on first use and makes path fills act through the brush.
 */
#include "ui/session_tools.h"

#include "paths/render_action.h"

TSessionTools::TSessionTools() {
    SetPathFillActionMaker([this](TBufferImage& coverage, bool startsStroke) {
        return brush.MakeAction(coverage, startsStroke);
    });
}

TSessionTools& SessionTools() {
    static TSessionTools tools;
    return tools;
}
