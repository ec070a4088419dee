#pragma once
// TInvertAction: Invert Mask. Every opacity v of the working mask becomes 255 - v.
//
// Inverting twice gives the mask back exactly, so the action stores nothing and its Toggle
// serves for do, undo and redo: it walks the document tile by tile with a progress report
// (caption 1223) and tells the views to redraw the whole document. Escape cancels: the tiles
// already inverted are inverted back first, so a cancelled inversion leaves the mask as it was
// and the history unmoved, and XCancel (1223) goes on to the session.
//
// Host thread only.

#include "history/action.h"

class TInvertAction final : public FAction {
public:
    static constexpr int kCaptionIndex = 13; // string 1223

    TInvertAction() : FAction(true, kModified) {}

    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override { return 8; }
};
