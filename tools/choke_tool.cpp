/*
 * Drives a chisel stroke through the brush base. MouseDown makes the stroke's two buffers and
 * MouseUp frees them. Each piece's MakeAction copies untouched mask tiles near the piece into the
 * snapshot. It then folds the piece's coverage into the accumulated union and builds a
 * TChokeAction from the snapshot and that union. MakeAction returns null when the buffers do not
 * exist.
 */
#include "tools/choke_tool.h"

#include "framework/cursor.h"
#include "framework/tool_ids.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/image_mode.h"
#include "image/mix.h"
#include "image/tile_walk.h"
#include "keepdrop/parameters.h"
#include "tools/actions/choke_action.h"

#include <algorithm>
#include <cstring>

namespace {

// The distance in pixels at the top amount, 254.
constexpr double kMaxAmountPixels = 8.0;

} // namespace

TChokeTool::TChokeTool() : TBrushTool(tool_id::kChisel, ChiselSizeParameter()) {}

TChokeTool::~TChokeTool() = default;

double TChokeTool::Distance() {
    // For example, ChAm 127 gives 4 pixels; mode 1 (restore) negates it, so the action spreads.
    const double d = ChiselAmountParameter().Value() / 254.0 * kMaxAmountPixels;
    return Toolbox().GetEraseRestoreMode() == 1 ? -d : d;
}

void TChokeTool::AdjustCursor() {
    SetModeCursor();
}

TParameter* TChokeTool::GetVerticalParameter() {
    return &ChiselAmountParameter();
}

void TChokeTool::MouseDown() {
    TBrushTool::MouseDown();
    BeginStroke();
}

void TChokeTool::MouseUp(bool cancelled) {
    // The base MouseUp paints the remaining samples through MakeAction, so the buffers must still
    // exist; they are freed only after it.
    TBrushTool::MouseUp(cancelled);
    EndStroke();
}

void TChokeTool::BeginStroke() {
    const TReadOutOpacityHostImage mask;
    const IImageMode grey(mode::Grayscale);
    // Both buffers take the mask's bounds and tile size, so tile indices of the snapshot's grid
    // also index taken_.
    snapshot_ = std::make_unique<TBufferImage>(grey, mask.Bounds(), mask.TileSize());
    accumulated_ = std::make_unique<TBufferImage>(grey, mask.Bounds(), mask.TileSize());
    // One flag per tile, all clear: nothing is copied until a piece comes near.
    taken_.assign(snapshot_->Grid().TileCount(), false);
}

void TChokeTool::EndStroke() {
    snapshot_.reset();
    accumulated_.reset();
    taken_.clear();
}

void TChokeTool::TakeSnapshot(const XRect& rect) {
    const TTileGrid& grid = snapshot_->Grid();
    std::unique_ptr<TReadOutOpacityHostImage> mask;
    ForEachTile(*snapshot_, rect, [&](const XRect& piece) {
        // A piece lies within one tile, so its top-left corner names that tile.
        const size_t index = grid.IndexOf(VPoint{piece.top, piece.left});
        // A tile copied earlier in the stroke is never copied again, so the snapshot keeps the
        // mask as it was before the stroke touched it.
        if (taken_[index])
            return;
        // The mask reader is opened only when some tile still needs copying.
        if (!mask)
            mask = std::make_unique<TReadOutOpacityHostImage>();
        // The whole tile is copied, not just the piece, since the tile is then marked as held.
        const XRect tile = grid.TileRect(index);
        {
            const TImageReadLock in(*mask, tile);
            TImageWriteLock out(*snapshot_, tile);
            for (int32_t i = 0; i < tile.Height(); ++i)
                std::memcpy(out.Row(i).data, in.Row(i).data, size_t(tile.Width()));
            out.Unlock();
        }
        snapshot_->Compact(tile);
        taken_[index] = true;
    });
}

std::unique_ptr<FAction> TChokeTool::MakeAction(TBufferImage& coverage, bool strokeStart) {
    if (!snapshot_ || !accumulated_)
        return nullptr;
    const double distance = Distance();
    const XRect rect = coverage.Bounds();
    const int32_t reach = TChokeAction::Reach(distance);
    TakeSnapshot(
        XRect(rect.top - reach, rect.left - reach, rect.bottom + reach, rect.right + reach));
    ForEachTile(coverage, rect, [&](const XRect& piece) {
        TImageWriteLock covered(coverage, piece);
        TImageWriteLock union_(*accumulated_, piece);
        for (int32_t i = 0; i < piece.Height(); ++i) {
            uint8_t* c = covered.Row(i).data;
            uint8_t* a = union_.Row(i).data;
            for (int32_t x = 0; x < piece.Width(); ++x) {
                // The union only grows: pixels the stroke already covered stay covered.
                a[x] = Mix(a[x], 255, c[x]);
                // The coverage passed on is replaced by the union, so the action blends by all of
                // the stroke so far.
                c[x] = a[x];
            }
        }
        union_.Unlock();
        covered.Unlock();
    });
    return std::make_unique<TChokeAction>(*snapshot_, coverage, distance, strokeStart);
}

std::unique_ptr<FAction> TChokeTool::MakeWholeAction() {
    // The whole-document variant uses no stroke buffers.
    return std::make_unique<TChokeAction>(Distance());
}
