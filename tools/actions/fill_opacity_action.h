#pragma once
// TFillOpacityAction: the bucket fill of the working mask.
//
// From the clicked pixel, the 4-connected region (tools/actions/flood_fill.h) of pixels that are
// not yet at the target is set to it: erase mode floods through opacity != 0 and writes 0; restore
// (and dual) floods through opacity < 255 and writes 255. A click on a pixel already at the
// target, or outside the document, changes nothing (IsNoChange). The difference buffer covers
// the whole document; only the tiles the region touches hold anything. Progress caption 1212;
// a cancel raises XCancel (1223) and nothing is changed. Starts a stroke; marks the document
// modified.
//
// Host thread only, inside a plug-in call with a host document.

#include "keepdrop/edit_mode.h"
#include "tools/actions/host_action.h"

class TFillOpacityAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 2; // string 1212

    TFillOpacityAction(VPoint seed, EditMode mode);
};
