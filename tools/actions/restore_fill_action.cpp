/*
 * Floods from the seed through the pixels of the current output that are not yet opaque. It then
 * builds the difference only over the filled region, writing there the host's original colour at
 * opacity 255.
 */
#include "tools/actions/restore_fill_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "tools/actions/filled_region_rule.h"
#include "tools/actions/flood_fill.h"
#include "tools/actions/opacity_flood_test.h"
#include "tools/actions/region_pixels.h"

TRestoreFillAction::TRestoreFillAction(VPoint seed)
    : THostAction(THostDoc::Instance().Bounds(), true, kModified, kLeaveColours) {
    const TReadOutHostImage current;
    TOpacityFloodTest test(current, TOpacityFloodTest::kNotRestored);
    framework::TProgressReport progress(kCaptionIndex, 0, difference_->Bounds().PixelCount());
    const TFloodResult region =
        FloodFill(difference_->Bounds(), difference_->TileSize(), seed, test, &progress);
    // An empty region (seed outside the document or on an opaque pixel) returns before Build, so
    // no difference is built.
    if (region.IsEmpty())
        return;
    TInColourHostImage colour;
    TOriginalOpaquePixels pixels(colour);
    TFilledRegionRule rule(*region.filled, pixels);
    Build(kCaptionIndex, rule);
}
