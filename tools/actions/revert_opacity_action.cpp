/*
 * Builds the mask revert over the whole document. When the output cannot be read, it is a plain
 * fill of 255. Otherwise it is the XOR of the input and the current mask, stored tile by tile.
 * Toggle and the memory size carry the held path, as the colour revert does.
 */
#include "tools/actions/revert_opacity_action.h"

#include "history/document.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "hostdoc/host_ports.h"

#include <algorithm>

namespace {

struct TOpaqueRule {
    bool BeginTile(const XRect&) const { return true; }
    void Row(const TRuleRow& row) const { std::fill_n(row.result, row.width, uint8_t(255)); }
};

} // namespace

TRevertOpacityAction::TRevertOpacityAction()
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kNotModified),
      path_(NewRevertPath()) {
    // With no readable output there is no input opacity to compare, so Build fills the mask with
    // 255 and reports progress.
    if (!host_ports::OutputIsReadable()) {
        TOpaqueRule rule;
        Build(kCaptionIndex, rule);
        return;
    }
    // input XOR current, tile by tile, without a progress report.
    const TReadOutOpacityHostImage current;
    const TInOpacityHostImage input;
    difference_detail::TScratchTile scratch;
    ForEachTile(*difference_, difference_->Bounds(), [&](const XRect& tile) {
        // The lock holds the current mask over the tile while the scratch tile, filled with the
        // input just read, stores its XOR against it into the difference.
        const TImageReadLock lock(current, tile);
        scratch.Prepare(tile, 1);
        input.Read(tile, TPixelCursor{scratch.Row(0), 1, tile.Width()}, 0);
        scratch.StoreDifference(lock, *difference_);
    });
}

FAction* TRevertOpacityAction::Toggle(FDocument& document) {
    if (path_)
        path_->SwapWithDocument();
    document.UpdateAllViews(THostDoc::Instance().Bounds());
    return THostOpacityAction::Toggle(document);
}

uint32_t TRevertOpacityAction::GetMemorySize() const {
    return THostOpacityAction::GetMemorySize() + (path_ ? path_->MemorySize() : 0);
}
