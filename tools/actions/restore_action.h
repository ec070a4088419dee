#pragma once
// TRestoreAction: restoring with the host's own colours, used by the brush and the airbrush in
// restore mode while decontamination has changed the target's colours.
//
// The target pixel is the host's original colour (the input colour image) with opacity 255.
// Under a coverage buffer every plane (colours, then the mask) becomes mix(old, target, c) and
// the colours count as modified afterwards (colour state 1); over the whole document every
// pixel becomes the target and the colours are the host's again (colour state 0). Progress
// caption 1216.
//
// The coverage buffer is only read during construction and stays the caller's.

#include "tools/actions/host_action.h"

class TRestoreAction final : public THostAction {
public:
    static constexpr int kCaptionIndex = 6; // string 1216

    TRestoreAction(TBufferImage& coverage, bool startsStroke);
    // The whole document; starts a stroke.
    TRestoreAction();
};
