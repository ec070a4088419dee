#pragma once
// TChokeTool (3330, the chisel): moves the mask's edge under the brush, inward in erase mode
// (choke) and outward in restore mode (spread), by d = ChAm / 254 × 8 pixels (up to about 8).
// The up and down arrows change the amount "ChAm"; the size is "ChSi".
//
// A stroke owns two document-sized one-channel buffers, alive from the button going down to
// its release:
//  - the snapshot: the mask as it was when the stroke first came near each tile, copied a
//    whole tile at a time on demand;
//  - the accumulated coverage: the union (mix(acc, 255, c)) of every piece's coverage so far.
// Each piece of the stroke chokes the snapshot, not the mask as changed by the stroke, and
// blends it over the snapshot by the accumulated coverage (TChokeAction, stroke variant). So
// every pixel always holds mix(snapshot, choked, coverage of the stroke so far): going back
// over a place within one stroke does not choke it further, and how the stroke happens to be
// split into drag events does not matter. The snapshot holds the coverage rectangle grown by
// the choke's reach, 2 × (W + 1) pixels, since the two passes read that far.
//
// Apply Tool to All chokes (spreads) the whole mask by d, as the Choke command does at
// d × 100 %. Keep-area pixels never change. Cursors: 3332 erasing, 3331 restoring, 3200 with
// Caps Lock.
//
// One instance, made by the application; it registers itself with the tools. Host thread only.

#include "tools/brush_tool.h"

#include <vector>

class TChokeTool final : public TBrushTool {
public:
    TChokeTool();
    ~TChokeTool() override;

    void MouseDown() override;
    void MouseUp(bool cancelled) override;
    void AdjustCursor() override;
    TParameter* GetVerticalParameter() override;
    // Null unless a stroke's buffers exist.
    std::unique_ptr<FAction> MakeAction(TBufferImage& coverage, bool strokeStart) override;
    std::unique_ptr<FAction> MakeWholeAction() override;

    // The distance of the current amount and mode: positive chokes, negative spreads.
    static double Distance();

    // The stroke's buffers over the current document: made by MouseDown, freed by MouseUp.
    void BeginStroke();
    void EndStroke();

private:
    // Copies into the snapshot every tile meeting `rect` that it does not hold yet.
    void TakeSnapshot(const XRect& rect);

    std::unique_ptr<TBufferImage> snapshot_, accumulated_;
    std::vector<bool> taken_; // per tile of the snapshot's grid
};
