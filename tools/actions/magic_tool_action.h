#pragma once
// The magic actions: the keep/drop computation painted into the mask.
//
// Under a brush stroke's coverage buffer, each pixel moves toward what the keep/drop operator
// computes for it from the host's colours: new = mix(old, t, c) channel by channel, t being the
// operator's result for the pixel (already combined with the old opacity by the edit mode) and
// c the coverage; pixels the stroke did not cover stay. Over the whole document (apply tool to
// all) every pixel becomes t. Progress caption 1217.
//
//   TMagicToolAction        the working mask only;
//   TColourMagicToolAction  the colours and the mask (colour state 1: doing it marks the
//                           document's colours modified).
//
// Each opens an operator scope (keepdrop/keep_drop_scope.h) for its construction, sharing one
// that is already open. MakeMagicAction chooses between them:
//   1. decontamination applies (both sides present, Deco on, the document's colours writable,
//      the mode not restore): the colour action;
//   2. else the colours were modified and the mode is restore or dual: the colour action, so
//      that restoring brings the colours back too;
//   3. otherwise the mask action.
//
// Host thread only, inside a plug-in call with a host document.

#include "image/buffer_image.h"
#include "keepdrop/edit_mode.h"
#include "tools/actions/host_action.h"

#include <memory>

class TMagicToolAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 7; // string 1217

    TMagicToolAction(TBufferImage& coverage, EditMode mode, bool startsStroke);
    // The whole document; starts a stroke.
    explicit TMagicToolAction(EditMode mode);
};

class TColourMagicToolAction final : public THostAction {
public:
    static constexpr int kCaptionIndex = 7;

    TColourMagicToolAction(TBufferImage& coverage, EditMode mode, bool startsStroke);
    explicit TColourMagicToolAction(EditMode mode);
};

// Whether the document's colours can be written (the filter writes a layer's colours; a
// selection has none to write).
bool DocumentColoursWritable();
// Whether a magic action in `mode` would decontaminate the colours.
bool DecontaminationApplies(EditMode mode);
// Whether MakeMagicAction makes the colour action in `mode`.
bool MagicActionChangesColours(EditMode mode);

// The magic action for a stroke's coverage (null: the whole document).
std::unique_ptr<TBufferAction> MakeMagicAction(TBufferImage* coverage, EditMode mode,
                                               bool startsStroke);
