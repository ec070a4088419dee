#pragma once
// THiliterEraseAction and THiliterAction: the undoable changes of a keep or drop area
// (keepdrop/keep_drop_area.h) by the highlighters.
//
// THiliterEraseAction removes a shape (a one-bit bitmap, tools/hiliter_shape.h or a flood's
// region) from the area of `selector` (1 keep, 0 drop): its difference bitmap holds shape AND
// area, the bits erasing clears. THiliterAction paints the shape into its area: its erase part
// first removes the shape from the other area (so painting never leaves a pixel in both), then
// its own difference holds shape AND NOT area, the bits painting sets.
//
// Toggle flips the differences into the areas tile by tile: read the area's tile, XOR, and
// write it back through the area's WriteTile, which runs the area's Update over the tile (edge
// samples, local colours, listeners), and tells the document's views. THiliterAction toggles
// the erase part first. Toggling is not cancellable (progress 1224); construction polls for a
// cancel after each tile (XCancel, 1223; nothing is changed).
//
// Both leave the document's modified flag alone; the stroke flag comes from the tool. An
// action whose differences are all clear IsNoChange and is not done. The shape is only read
// during construction.
//
// Host thread only, inside a plug-in call (the areas' channels are host channels).

#include "history/action.h"
#include "image/tiled_bitmap.h"

#include <memory>

class TKeepDropArea;

class THiliterEraseAction : public FAction {
public:
    static constexpr int kEraseCaptionIndex = 16; // string 1226
    static constexpr int kPaintCaptionIndex = 17; // string 1227
    static constexpr int kFillCaptionIndex = 18;  // string 1228

    THiliterEraseAction(ITiledBitmap& shape, int selector, bool startsStroke,
                        int captionIndex = kEraseCaptionIndex);

    FAction* Toggle(FDocument& document) override;
    // The difference bitmap's memory plus 12.
    uint32_t GetMemorySize() const override;
    virtual bool IsNoChange() const;

protected:
    // A difference bitmap over the shape: shape AND area (`set` false) or shape AND NOT area.
    static std::unique_ptr<ITiledBitmap> Difference(ITiledBitmap& shape, TKeepDropArea& area,
                                                    bool set, int captionIndex);
    static void Apply(ITiledBitmap& difference, TKeepDropArea& area, FDocument& document);
    static bool IsClear(const ITiledBitmap& difference);

private:
    TKeepDropArea& area_;
    std::unique_ptr<ITiledBitmap> difference_;
};

class THiliterAction final : public THiliterEraseAction {
public:
    THiliterAction(ITiledBitmap& shape, int selector, bool startsStroke,
                   int captionIndex = kPaintCaptionIndex);

    FAction* Toggle(FDocument& document) override;
    // Both differences' memory plus 16.
    uint32_t GetMemorySize() const override;
    bool IsNoChange() const override;

private:
    TKeepDropArea& area_;
    std::unique_ptr<ITiledBitmap> difference_;
};
