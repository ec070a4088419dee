/*
 * Builds the magic fill's colour-and-mask difference. FindSpecks locates the holes, and a
 * TFilledRegionRule fills them with the host's original colours through THostAction's Build.
 */
#include "tools/actions/magic_fill_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "tools/actions/filled_region_rule.h"
#include "tools/actions/region_pixels.h"
#include "tools/actions/speck_search.h"

TMagicFillAction::TMagicFillAction(const VRect& square, bool startsStroke)
    : THostAction(square, startsStroke, kModified, kColoursModified) {
    const XRect clipped = difference_->Bounds();
    // A square wholly outside the document leaves the buffer all 0, and no search is run.
    if (!clipped.IsEmpty())
        Fill(&clipped, 0);
}

TMagicFillAction::TMagicFillAction(int32_t speckSize)
    : THostAction(THostDoc::Instance().Bounds(), true, kModified, kLeaveColours) {
    Fill(nullptr, speckSize);
}

void TMagicFillAction::Fill(const XRect* square, int32_t speckSize) {
    const auto specks = FindSpecks(square, speckSize, TOpacityFloodTest::kNotRestored,
                                   difference_->Bounds(), difference_->TileSize());
    // When no speck is found, the buffer is left all 0.
    if (!specks)
        return;
    TInColourHostImage colour;
    TOriginalOpaquePixels pixels(colour);
    TFilledRegionRule rule(*specks, pixels);
    Build(kRemoveCaptionIndex, rule);
}
