#pragma once
// TRenderAction: a closed path filled into the mask, and the path taken out of the document.
//
// The action holds a path (empty and open at construction) and the inner mask action made
// from the fill's coverage buffer. Each Toggle swaps the document's path with the held one
// (redrawing the outline in the work view) and toggles the inner action, so the first toggle
// removes the path and changes the mask, undo brings both back, redo takes them again.
//
// The inner action is chosen by the path fill's action maker: by default a TSetOpacityAction
// toward 255 in restore mode and toward 0 otherwise (the toolbox's erase/restore mode). The
// session replaces the maker with the brush tools' rule (SetPathFillActionMaker) so that a
// path fill does exactly what a brush stroke with that coverage would do.
//
// Ownership: the history owns the action, the action owns its path and inner action. Host
// thread only.

#include "history/action.h"
#include "image/buffer_image.h"
#include "paths/path.h"

#include <functional>
#include <memory>

// Makes the mask action for a coverage buffer (read during the call only); null for none.
using TPathFillActionMaker =
    std::function<std::unique_ptr<FAction>(TBufferImage& coverage, bool startsStroke)>;

// Replaces the maker (an empty function restores the default).
void SetPathFillActionMaker(TPathFillActionMaker maker);
// The action the current maker makes.
std::unique_ptr<FAction> MakePathFillAction(TBufferImage& coverage, bool startsStroke);

class TRenderAction final : public FAction {
public:
    // Makes the inner action from `coverage` (stroke start set); the buffer may be freed as
    // soon as this returns.
    explicit TRenderAction(TBufferImage& coverage);

    FAction* Toggle(FDocument& document) override;
    // 56 × points + 16 for the path, 12, and the inner action's size.
    uint32_t GetMemorySize() const override;

    const TPath& HeldPath() const { return path_; }

private:
    TPath path_;
    std::unique_ptr<FAction> inner_;
};
