/*
 * Builds and toggles the host actions' difference buffers. The constructors clip the action's
 * rectangle to the target and allocate a buffer over it. Toggle walks that buffer through
 * ApplyDifference, which XORs tiles that have storage byte by byte and passes each tile without
 * storage, with its constant, to a callback given by the action. XOR is its own inverse, so one
 * Toggle does, undoes and redoes. On failure ApplyDifference XORs the changed tiles again, so the
 * target ends as it started.
 */
#include "tools/actions/host_action.h"

#include "base/progress_report.h"
#include "history/document.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/image_lock.h"
#include "image/tile_walk.h"

#include <functional>
#include <vector>

namespace {

// XORs `value` into every byte of `rect` of a one-plane image.
void XorConstant(IOfflineImage& plane, const XRect& rect, uint8_t value) {
    TImageWriteLock lock(plane, rect);
    for (const TPixelRow row : lock.Rows())
        for (uint8_t& byte : row.Bytes())
            byte ^= value;
    lock.Unlock();
}

// XORs the difference's pixels of `rect` into the target.
void XorPixels(IOfflineImage& target, TBufferImage& difference, const XRect& rect) {
    // Both locks cover the same rectangle, and the buffer was made in the target's mode, so row i
    // of each lines up byte for byte.
    const TImageReadLock from(difference, rect);
    TImageWriteLock to(target, rect);
    for (int32_t i = 0; i < rect.Height(); ++i) {
        const auto in = from.Row(i).Bytes();
        const auto out = to.Row(i).Bytes();
        for (size_t x = 0; x < out.size(); ++x)
            out[x] ^= in[x];
    }
    to.Unlock();
}

// Applies the difference tile by tile; on failure changes back the tiles already done.
// `applyUniform` XORs a tile's constant into the target and returns whether it changed it.
void ApplyDifference(IOfflineImage& target, TBufferImage& difference, FDocument& document,
                     const std::function<bool(const XRect&, const TPixelValue&)>& applyUniform) {
    framework::TProgressReport progress(kApplyingEffectCaption, 0,
                                        difference.Bounds().PixelCount());
    // A tile without storage is one constant per channel, and applyUniform decides whether it
    // changes anything. A tile with storage is always XORed and reported, even if all its bytes
    // are 0.
    const auto applyTile = [&](const XRect& tile) {
        if (!difference.IsAllocated(tile.TopLeft()))
            return applyUniform(tile, difference.TileConstant(tile.TopLeft()));
        XorPixels(target, difference, tile);
        return true;
    };
    // Only tiles that were actually changed are recorded, so the rollback touches no tile that was
    // skipped.
    std::vector<XRect> changed;
    int64_t done = 0;
    try {
        ForEachTile(difference, difference.Bounds(), [&](const XRect& tile) {
            if (applyTile(tile)) {
                changed.push_back(tile);
                document.UpdateAllViews(tile);
            }
            done += tile.PixelCount();
            (void)progress.Update(done); // a toggle is never cancelled
        });
    } catch (...) {
        // XORing a changed tile again restores it. Its views are updated even when that second XOR
        // fails.
        for (const XRect& tile : changed) {
            try {
                applyTile(tile);
            } catch (...) {
                // The host refuses again: nothing more can be done for this tile.
            }
            document.UpdateAllViews(tile);
        }
        // The original exception goes on once the rollback is done.
        throw;
    }
}

// Clips the rectangle to the target's bounds. Any empty overlap, such as a rectangle wholly
// outside the document, becomes a default XRect.
XRect DifferenceRect(const IOfflineImage& target, const VRect& rect) {
    XRect clipped = XRect::Intersection(rect, target.Bounds());
    if (clipped.IsEmpty())
        clipped = XRect();
    return clipped;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// THostOpacityAction

THostOpacityAction::THostOpacityAction(const VRect& rect, bool startsStroke, uint8_t modifiedState)
    : TBufferAction(startsStroke, modifiedState) {
    // The target is made only to read its mode, bounds and tile size; nothing is written to it.
    const TOutOpacityHostImage target;
    difference_ = std::make_unique<TBufferImage>(target.Mode(), DifferenceRect(target, rect),
                                                 target.TileSize());
}

std::unique_ptr<IOfflineImage> THostOpacityAction::NewCurrentImage() {
    return std::make_unique<TReadOutOpacityHostImage>();
}

FAction* THostOpacityAction::Toggle(FDocument& document) {
    // Without a buffer, Toggle changes nothing and still returns the action.
    if (!difference_)
        return this;
    TOutOpacityHostImage target;
    ApplyDifference(target, *difference_, document,
                    [&](const XRect& tile, const TPixelValue& value) {
                        // A constant of 0 changes no byte, so the tile is neither written nor
                        // reported.
                        if (value[0] == 0)
                            return false;
                        XorConstant(target, tile, value[0]);
                        return true;
                    });
    return this;
}

// ---------------------------------------------------------------------------------------------
// THostAction

THostAction::THostAction(const VRect& rect, bool startsStroke, uint8_t modifiedState,
                         uint8_t colourState)
    : TBufferAction(startsStroke, modifiedState), colourState_(colourState) {
    const TOutHostImage target;
    difference_ = std::make_unique<TBufferImage>(target.Mode(), DifferenceRect(target, rect),
                                                 target.TileSize());
}

std::unique_ptr<IOfflineImage> THostAction::NewCurrentImage() {
    return std::make_unique<TReadOutHostImage>();
}

FAction* THostAction::Toggle(FDocument& document) {
    if (!difference_)
        return this;
    TOutHostImage target;
    // One-plane views, made when a uniform tile first needs one.
    std::vector<std::unique_ptr<TOutHostImage>> planes(size_t(target.BytesPerPixel()));
    ApplyDifference(target, *difference_, document,
                    [&](const XRect& tile, const TPixelValue& value) {
                        bool changed = false;
                        // A channel is written only when its constant is non-zero. For example,
                        // constants (0, 0, 7, 0) write plane 2 alone, and all-zero constants
                        // return false.
                        for (int32_t c = 0; c < value.count; ++c) {
                            if (value[c] == 0)
                                continue;
                            auto& plane = planes[size_t(c)];
                            if (!plane)
                                plane = std::make_unique<TOutHostImage>(c);
                            XorConstant(*plane, tile, value[c]);
                            changed = true;
                        }
                        return changed;
                    });
    // Swaps the flag with the stored state so the next toggle puts it back. For example, state 1
    // with the flag false sets the flag to true and stores 0.
    if (colourState_ != kLeaveColours) {
        // A document that is not a THostDoc leaves both the flag and the stored state unchanged.
        if (auto* host = dynamic_cast<THostDoc*>(&document)) {
            const bool before = host->ColoursModified();
            host->SetColoursModified(colourState_ == kColoursModified);
            colourState_ = before ? kColoursModified : kColoursOriginal;
        }
    }
    return this;
}
