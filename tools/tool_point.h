#pragma once
// Where the mask tools act: the context point of the last mouse event in image (document)
// coordinates, the magnification of the view it came from, and the current erase/restore
// mode as the engine's edit mode.
//
// A magnified view (framework/magnified_tool_view.h) converts its view coordinates to the
// document's; any other tool view hands document coordinates to the tools at 100 %.
//
// Host thread only.

#include "base/vrect.h"
#include "keepdrop/edit_mode.h"

struct TToolPoint {
    VPoint image;               // document coordinates
    double magnification = 1.0; // view pixels per image pixel
};

// The context point (ToolContext().point) in image coordinates.
TToolPoint ContextToolPoint();

// The toolbox's erase/restore mode.
EditMode CurrentEditMode();

// True when `p` lies inside the current document.
bool InsideDocument(VPoint p);
