#pragma once
// TBufferAction: an action that keeps its change as a difference buffer.
//
// While it is constructed, an action computes the change without applying it and records, for
// every pixel it covers, old XOR new, channel by channel. Applying that difference turns the
// old pixels into the new ones and applying it again turns them back, so Toggle serves for do,
// undo and redo alike. Pixels the action leaves alone hold 0, and tiles whose difference is one
// value per channel keep only that value (TBufferImage's tile constants), so an action costs
// memory in proportion to what it really changed.
//
// The two kinds of target are THostOpacityAction (the working mask, one channel) and
// THostAction (the working colour-and-mask image), tools/actions/host_action.h; concrete actions
// plug their per-pixel rule into the construction (tools/actions/difference_builder.h).
//
// Ownership: the action owns its difference buffer, whose tiles are host memory handles; the
// history owns the action. Host thread only.

#include "history/action.h"
#include "image/buffer_image.h"

#include <memory>

class TBufferAction : public FAction {
public:
    // The difference buffer's memory plus 12.
    uint32_t GetMemorySize() const override;

    // True when the action changes nothing: no buffer, or a buffer that is uniformly 0 in every
    // channel, which is then freed. Tools whose click may change nothing ask this and destroy
    // the action instead of doing it.
    bool IsNoChange();

    // The difference (old XOR new), or null.
    const TBufferImage* Difference() const { return difference_.get(); }
    TBufferImage* Difference() { return difference_.get(); }

protected:
    TBufferAction(bool startsStroke, uint8_t modifiedState)
        : FAction(startsStroke, modifiedState) {}

    std::unique_ptr<TBufferImage> difference_;
};
