#pragma once
// TSessionTools: the tools a session offers, made once for the process.
//
// Each tool registers itself under its id when it is made, so making them is what puts them in
// the toolbox. The view tools come first (zoom, hand, and the navigators' tool), then the mask
// tools and the pens. A path filled into the mask does what a brush stroke with its coverage
// would: the tools set the path fill's action maker to the brush's.
//
// The tools live as long as the process; host thread only.

#include "framework/view_tools.h"
#include "paths/magic_path_tool.h"
#include "paths/path_tool.h"
#include "tools/airbrush_tool.h"
#include "tools/blur_tool.h"
#include "tools/brush_tool.h"
#include "tools/choke_tool.h"
#include "tools/eyedropper_tool.h"
#include "tools/fill_tool.h"
#include "tools/hiliter_tool.h"
#include "tools/magic_brush_tool.h"
#include "tools/magic_fill_tool.h"
#include "tools/wand_tool.h"

struct TSessionTools {
    TSessionTools();
    TSessionTools(const TSessionTools&) = delete;
    TSessionTools& operator=(const TSessionTools&) = delete;

    TZoomTool zoom;
    TPanTool hand;
    TMapTool navigator;
    TEyedropperTool keepEyedropper{true};
    TEyedropperTool dropEyedropper{false};
    TMagicBrushTool magicBrush;
    TBrushTool brush;
    TAirbrushTool airbrush;
    TBlurTool blur;
    TChokeTool chisel;
    TPathTool pen;
    TMagicPathTool magicPen;
    TFillTool bucketFill;
    TMagicFillTool magicFill;
    TWandTool wand;
    THiliterTool keepHighlighter{true};
    THiliterTool dropHighlighter{false};
};

// The session's tools, made on the first call.
TSessionTools& SessionTools();
