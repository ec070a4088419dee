/*
 * Builds and toggles the undoable path fill. The mask action comes from a replaceable maker, and
 * TRenderAction pairs it with a swap of the document's path.
 */
#include "paths/render_action.h"

#include "framework/toolbox.h"
#include "paths/document_path.h"
#include "paths/path_outline.h"
#include "tools/actions/set_opacity_action.h"

#include <utility>

namespace {

std::unique_ptr<FAction> DefaultMaker(TBufferImage& coverage, bool startsStroke) {
    const uint8_t target = Toolbox().GetEraseRestoreMode() == 1 ? 255 : 0;
    return std::make_unique<TSetOpacityAction>(coverage, target, startsStroke);
}

// A single maker shared by SetPathFillActionMaker and MakePathFillAction; an empty one means
// DefaultMaker.
TPathFillActionMaker& Maker() {
    static TPathFillActionMaker maker;
    return maker;
}

} // namespace

void SetPathFillActionMaker(TPathFillActionMaker maker) {
    Maker() = std::move(maker);
}

std::unique_ptr<FAction> MakePathFillAction(TBufferImage& coverage, bool startsStroke) {
    return Maker() ? Maker()(coverage, startsStroke) : DefaultMaker(coverage, startsStroke);
}

TRenderAction::TRenderAction(TBufferImage& coverage)
    : FAction(true, kModified), inner_(MakePathFillAction(coverage, true)) {}

FAction* TRenderAction::Toggle(FDocument& document) {
    if (inner_) {
        // The mask first: if it fails, the path stays where it was.
        FAction* toggled = inner_->Toggle(document);
        // When the inner Toggle returns a different action, that action replaces and frees the old
        // one.
        if (toggled != inner_.get())
            inner_.reset(toggled);
    }
    const TPathRedraw redraw;
    // The first toggle takes the document's path into path_ and leaves the empty held path in its
    // place.
    DocumentPath().Swap(path_);
    return this;
}

uint32_t TRenderAction::GetMemorySize() const {
    return kPathPointSize * uint32_t(path_.Count()) + 16 + 12 +
           (inner_ ? inner_->GetMemorySize() : 0);
}
