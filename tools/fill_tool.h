#pragma once
// TFillTool: the bucket fill (tool 3290, key g).
//
// A click (on the button's release, unless the drag was cancelled) floods the 4-connected
// region around the clicked pixel that is not yet fully erased (erase mode) or not yet fully
// restored (restore mode) and sets it: TFillOpacityAction, or TRestoreFillAction when
// restoring after the colours were modified, so the colours come back too. A click outside the
// image or on a pixel already at the target makes no action. The wait cursor shows meanwhile.
//
// Cursors: 3200 with Caps Lock, else 3292 (erase) or 3291 (restore).
//
// Apply to all (Reselected with true): the whole document set to 0 (erase) or 255 (restore),
// as the brush does; restoring after the colours were modified also puts the host's colours
// back everywhere (TRestoreAction over the whole document).
//
// One instance, made by the application; it registers itself with the tools. Host thread only.

#include "framework/tool_ids.h"
#include "framework/toolbox_tool.h"

class TFillTool final : public TToolboxTool {
public:
    static constexpr int kCapsLockCursor = 3200;
    static constexpr int kEraseCursor = 3292;
    static constexpr int kRestoreCursor = 3291;

    TFillTool() : TToolboxTool(tool_id::kBucketFill) {}

    void MouseUp(bool cancelled) override;
    void AdjustCursor() override;
    void Reselected(bool doubleClick) override;
};
