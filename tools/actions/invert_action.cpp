#include "tools/actions/invert_action.h"

#include "base/progress_report.h"
#include "history/document.h"
#include "hostdoc/host_image.h"
#include "image/image_lock.h"
#include "image/tile_walk.h"

#include <vector>

namespace {

void InvertTile(IOfflineImage& mask, const XRect& tile) {
    TImageWriteLock lock(mask, tile);
    for (const TPixelRow row : lock.Rows())
        for (uint8_t& v : row.Bytes())
            v = uint8_t(255 - v);
    lock.Unlock();
}

} // namespace

FAction* TInvertAction::Toggle(FDocument& document) {
    TOutOpacityHostImage mask;
    const XRect bounds = mask.Bounds();
    framework::TProgressReport progress(kCaptionIndex, 0, bounds.PixelCount());
    std::vector<XRect> inverted;
    int64_t done = 0;
    try {
        ForEachTile(mask, bounds, [&](const XRect& tile) {
            InvertTile(mask, tile);
            inverted.push_back(tile);
            done += tile.PixelCount();
            progress.UpdateOrThrow(done);
        });
    } catch (...) {
        // Put the mask back as it was, so the history stays right.
        for (const XRect& tile : inverted) {
            try {
                InvertTile(mask, tile);
            } catch (...) {
                // The host refuses again: nothing more can be done for this tile.
            }
        }
        document.UpdateAllViews(bounds);
        throw;
    }
    document.UpdateAllViews(bounds);
    return this;
}
