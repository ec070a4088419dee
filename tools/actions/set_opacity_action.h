#pragma once
// TSetOpacityAction: erasing or restoring the mask.
//
// With a coverage buffer (the one-channel TBufferImage of a brush stroke, whose rectangle
// becomes the action's), every opacity under it moves toward the target by the coverage c:
// new = mix(old, target, c) (image/mix.h); pixels the stroke did not cover stay. Over the whole
// document (apply tool to all), every opacity becomes the target. Target 0 erases, 255
// restores. Progress caption 1215.
//
// The coverage buffer is only read during construction and stays the caller's.

#include "tools/actions/host_action.h"

class TSetOpacityAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 5; // string 1215

    TSetOpacityAction(TBufferImage& coverage, uint8_t target, bool startsStroke);
    // The whole document; starts a stroke.
    explicit TSetOpacityAction(uint8_t target);
};
