#pragma once
// TMagicFillTool: the magic fill (tool 3280, key f), which removes specks.
//
// Under the cursor lies a square of s × s image pixels, s the speck size "MFAr" (1..127,
// default 64; the Left/Right keys adjust it), whose top-left corner is the mouse position
// minus s / 2 on both axes, clipped to the image. A click, and every drag step after it,
// removes the specks lying wholly inside the square (tools/actions/speck_search.h):
//   restore or dual mode: holes are filled (TMagicFillAction when the colours were modified,
//     so they come back too; else TMagicFillOpacityAction);
//   erase or dual mode: then blobs are erased (TMagicFillOpacityAction).
// In dual mode both are made, restore first, each only when it changes something. The first
// action of a drag starts the stroke, so Undo Stroke takes back the whole drag.
//
// The cue is a square of side c + 1 view pixels around the cursor, c = trunc(s ×
// magnification), drawn in exclusive-or. Cursors: 3200 with Caps Lock, else 3282 (erase), 3281
// (restore), 3280 (dual).
//
// Apply to all (Reselected with true): the same decisions over the whole document, every speck
// at most s wide and high.
//
// One instance, made by the application; it registers itself with the tools. Host thread only.

#include "framework/tool_ids.h"
#include "framework/toolbox_tool.h"
#include "image/xrect.h"

class TMagicFillTool final : public TToolboxTool {
public:
    static constexpr int kCapsLockCursor = 3200;
    static constexpr int kEraseCursor = 3282;
    static constexpr int kRestoreCursor = 3281;
    static constexpr int kDualCursor = 3280;

    TMagicFillTool() : TToolboxTool(tool_id::kMagicFill) {}

    void DrawCue(bool show) override;
    void ShowCue() override;
    void MouseDown() override;
    void MouseDrag() override;
    void AdjustCursor() override;
    void Reselected(bool doubleClick) override;
    TParameter* GetHorizontalParameter() override;

    // The square under an image point for speck size `s`, not yet clipped.
    static XRect SquareAt(VPoint p, int32_t s);

private:
    // Makes the restore and erase actions the mode asks for; `square` null: whole document.
    void RemoveSpecks(const XRect* square);

    bool startsStroke_ = true;
    VPoint cuePoint_;     // view coordinates
    int32_t cueSide_ = 0; // view pixels
};
