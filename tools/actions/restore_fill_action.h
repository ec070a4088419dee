#pragma once
// TRestoreFillAction: the bucket fill in restore mode once the colours were modified
// (decontaminated): from the clicked pixel, the 4-connected region of pixels whose opacity is
// below 255 gets the host's original colour and opacity 255, so restoring brings the colours
// back along with the mask.
//
// The difference covers the colour channels and the mask over the whole document. Colour
// state 2: the action leaves the colours-modified flag alone (it restores only part of the
// colours). Progress caption 1212; IsNoChange for a click outside the document or on an
// opaque pixel. Starts a stroke; marks the document modified.
//
// Host thread only, inside a plug-in call with a host document.

#include "tools/actions/host_action.h"

class TRestoreFillAction final : public THostAction {
public:
    static constexpr int kCaptionIndex = 2; // string 1212

    explicit TRestoreFillAction(VPoint seed);
};
