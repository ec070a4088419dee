#pragma once
// TRevertAction: the mask and the colours back to what was read from the host (Revert after
// the colours were modified). Every pixel's target is the host's input pixel: the original
// colour channels and the input opacity (255 where the output channel cannot be read); the
// difference covers the colours and the mask over the whole document. Progress caption 1218.
//
// Colour state 0: doing it clears the colours-modified flag, undoing it sets it again. Like
// TRevertOpacityAction it swaps the document's path on every toggle, starts a stroke and
// leaves the document not modified.
//
// Host thread only, inside a plug-in call with a host document.

#include "tools/actions/host_action.h"
#include "tools/actions/revert_path.h"

#include <memory>

class TRevertAction final : public THostAction {
public:
    static constexpr int kCaptionIndex = 8; // string 1218

    TRevertAction();

    FAction* Toggle(FDocument& document) override;
    uint32_t GetMemorySize() const override;

private:
    std::unique_ptr<IRevertPath> path_;
};
