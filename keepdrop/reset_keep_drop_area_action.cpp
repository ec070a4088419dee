/*
 * Swaps the area's pixels, samples and full flag with the action's own, so each Toggle alternately
 * clears and restores the area, then redraws its bounds.
 */
#include "keepdrop/reset_keep_drop_area_action.h"

#include "history/document.h"
#include "keepdrop/keep_drop_area.h"

TResetKeepDropAreaAction::TResetKeepDropAreaAction(TKeepDropArea& area)
    : FAction(true, kLeaveModified), area_(area), pixels_(area.Bounds()) {}

FAction* TResetKeepDropAreaAction::Toggle(FDocument& document) {
    area_.Exchange(pixels_, samples_, full_);
    document.UpdateAllViews(area_.Bounds());
    return this;
}

uint32_t TResetKeepDropAreaAction::GetMemorySize() const {
    return uint32_t(pixels_.Bounds().PixelCount() / 8 + 4);
}
