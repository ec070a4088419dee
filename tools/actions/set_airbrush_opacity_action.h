#pragma once
// TSetAirbrushOpacityAction: the airbrush's strokes, erasing or restoring. Like a stroke's
// TSetOpacityAction (new = mix(old, target, c) under the coverage), except that pixels in the
// keep area stay as they are. Progress caption 1215. (The airbrush's Apply to All is the
// brush's plain TSetOpacityAction.)
//
// The coverage buffer is only read during construction and stays the caller's.

#include "tools/actions/host_action.h"

class TSetAirbrushOpacityAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 5; // string 1215

    TSetAirbrushOpacityAction(TBufferImage& coverage, uint8_t target, bool startsStroke);
};
