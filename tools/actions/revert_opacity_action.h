#pragma once
// TRevertOpacityAction: the whole mask back to what was read from the host (Revert while the
// colours are unmodified).
//
// Without an input opacity (the output channel cannot be read: a selection built from the new
// selection), the mask becomes fully opaque, with progress (caption 1218). Otherwise the
// difference is the input XOR the current mask, tile by tile, the input read padded with 0
// outside its bounds; this path shows no progress and cannot be cancelled. Tiles whose
// difference is one value are kept as that value.
//
// Toggle swaps the document's path with the action's own (tools/actions/revert_path.h), redraws the
// whole document, then applies the difference. The action starts a stroke and leaves the
// document not modified (undoing it restores the flag). IsNoChange looks at the mask only: a
// revert whose only effect would be removing the path is not made.
//
// Host thread only, inside a plug-in call with a host document.

#include "tools/actions/host_action.h"
#include "tools/actions/revert_path.h"

#include <memory>

class TRevertOpacityAction final : public THostOpacityAction {
public:
    static constexpr int kCaptionIndex = 8; // string 1218

    TRevertOpacityAction();

    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override;

private:
    std::unique_ptr<IRevertPath> path_;
};
