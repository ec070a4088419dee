#pragma once
// TResetKeepDropAreaAction: clears a keep or drop area as one undoable step (the highlighters'
// Alt-double-click).
//
// The action holds a second one-bit channel of the document's size, all clear, and an empty
// sample set. Toggle exchanges them with the area's pixels and samples, so the first toggle
// clears the area and the next one restores it exactly; each toggle clears the area's local
// colours, tells its listeners over the whole document and tells the document's views. It
// starts a stroke and never touches the document's modified flag.
//
// Ownership: the action owns, at any time, whichever pixels and samples are not in the area.
// Made on the host thread during a call (it makes its channel then); the history owns it once
// done.

#include "history/action.h"
#include "keepdrop/area_channel.h"
#include "keepdrop/edge_samples.h"

class TKeepDropArea;

class TResetKeepDropAreaAction final : public FAction {
public:
    explicit TResetKeepDropAreaAction(TKeepDropArea& area);

    FAction* Toggle(FDocument& document) override;
    // The document's pixel count / 8 + 4.
    uint32_t GetMemorySize() const override;

private:
    TKeepDropArea& area_;
    TAreaChannel pixels_;
    TEdgeSamples samples_;
    bool full_ = false;
};
