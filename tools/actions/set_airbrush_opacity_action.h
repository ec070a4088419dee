#pragma once
// TSetAirbrushOpacityAction: the airbrush's erasing or restoring. Like TSetOpacityAction
// (new = mix(old, target, c) under the coverage, or the target everywhere over the whole
// document), except that pixels in the keep area stay as they are. Progress caption 1215.
//
// The coverage buffer is only read during construction and stays the caller's.

#include "tools/actions/host_action.h"

class TSetAirbrushOpacityAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 5; // string 1215

    TSetAirbrushOpacityAction(TBufferImage& coverage, uint8_t target, bool startsStroke);
    // The whole document; starts a stroke.
    explicit TSetAirbrushOpacityAction(uint8_t target);
};
