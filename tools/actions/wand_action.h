#pragma once
// The wand actions: the keep/drop engine's result written over the region it would change.
//
// From the clicked pixel, a flood (tools/actions/flood_fill.h) runs through the pixels for which
// the operator (opened by an operator scope over the current target and the host's colours,
// keepdrop/keep_drop_scope.h) computes a result t that is not the mode's end: in erase mode
// t's opacity < 255 (the engine would not keep the pixel fully), otherwise t's opacity != 0
// (it would not drop it fully). t is already combined with the old opacity by the edit mode.
// Every pixel of the region takes t; nothing else changes. A click outside the document or on
// a pixel that fails the test changes nothing (IsNoChange). Progress caption 1221; a cancel
// raises XCancel (1223). The difference covers the whole document; starts a stroke; marks the
// document modified.
//
//   TWandAction        the working mask only;
//   TColourWandAction  the colours and the mask (decontaminated or restored colours); colour
//                      state 1: doing it marks the colours modified.
//
// Host thread only, inside a plug-in call with a host document.

#include "keepdrop/edit_mode.h"
#include "tools/actions/host_action.h"

class TWandAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 11; // string 1221

    TWandAction(VPoint seed, EditMode mode);
};

class TColourWandAction final : public THostAction {
public:
    static constexpr int kCaptionIndex = 11;

    TColourWandAction(VPoint seed, EditMode mode);
};
