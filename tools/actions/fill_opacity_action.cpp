/*
 * Floods from the seed through pixels not yet at the target opacity, then builds a difference that
 * sets only the filled pixels to 0 or 255.
 */
#include "tools/actions/fill_opacity_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "tools/actions/filled_region_rule.h"
#include "tools/actions/flood_fill.h"
#include "tools/actions/opacity_flood_test.h"
#include "tools/actions/region_pixels.h"

TFillOpacityAction::TFillOpacityAction(VPoint seed, EditMode mode)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    const bool erase = mode == EditMode::Erase;
    const TReadOutOpacityHostImage current;
    TOpacityFloodTest test(current,
                           erase ? TOpacityFloodTest::kNotErased : TOpacityFloodTest::kNotRestored);
    // The flood polls this report with its filled count after each tile visit.
    framework::TProgressReport progress(kCaptionIndex, 0, difference_->Bounds().PixelCount());
    const TFloodResult region =
        FloodFill(difference_->Bounds(), difference_->TileSize(), seed, test, &progress);
    // An empty flood leaves the difference all 0 and Build is never run.
    if (region.IsEmpty())
        return;
    TSetOpacityPixels pixels{uint8_t(erase ? 0 : 255)};
    TFilledRegionRule rule(*region.filled, pixels);
    Build(kCaptionIndex, rule);
}
