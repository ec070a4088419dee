/*
 * Builds the magic fill's mask-only difference. FindSpecks finds the specks in the clipped square
 * or in the whole document, and a TFilledRegionRule sets their opacity through
 * THostOpacityAction's Build.
 */
#include "tools/actions/magic_fill_opacity_action.h"

#include "hostdoc/host_doc.h"
#include "tools/actions/filled_region_rule.h"
#include "tools/actions/region_pixels.h"
#include "tools/actions/speck_search.h"

TMagicFillOpacityAction::TMagicFillOpacityAction(const VRect& square, bool restore,
                                                 bool startsStroke)
    : THostOpacityAction(square, startsStroke, kModified) {
    const XRect clipped = difference_->Bounds();
    if (!clipped.IsEmpty())
        Remove(&clipped, 0, restore);
}

TMagicFillOpacityAction::TMagicFillOpacityAction(int32_t speckSize, bool restore)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    Remove(nullptr, speckSize, restore);
}

void TMagicFillOpacityAction::Remove(const XRect* square, int32_t speckSize, bool restore) {
    // restore chooses both the flood test and the opacity written. Restore searches with
    // kNotRestored and writes 255; erase searches with kNotErased and writes 0.
    const auto specks =
        FindSpecks(square, speckSize,
                   restore ? TOpacityFloodTest::kNotRestored : TOpacityFloodTest::kNotErased,
                   difference_->Bounds(), difference_->TileSize());
    // When no speck is found, the buffer stays all 0.
    if (!specks)
        return;
    TSetOpacityPixels pixels{uint8_t(restore ? 255 : 0)};
    TFilledRegionRule rule(*specks, pixels);
    Build(kRemoveCaptionIndex, rule);
}
