/*
 * Drives both highlighters. Pointer events become segment shapes or flood regions, which go to the
 * host document as paint or erase actions on the area that Selector picks. One shared
 * THiliterState carries the mode, the last point, the stroke flag and the cue geometry across
 * calls and across both instances. AdjustCursor fixes the mode while the button is up. MouseDown
 * then either floods once or runs MouseDrag, which paints from last to the pointer and then
 * advances last.
 */
#include "tools/hiliter_tool.h"

#include "framework/cursor.h"
#include "framework/tool_ids.h"
#include "framework/tool_view.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "keepdrop/reset_keep_drop_area_action.h"
#include "platform/platform.h"
#include "prefs/preference_record.h"
#include "render/rendering_commands.h"
#include "tools/actions/flood_fill.h"
#include "tools/actions/hiliter_erase_action.h"
#include "tools/brush_tool.h"
#include "tools/hiliter_shape.h"
#include "tools/tool_point.h"
#include "tools/wand_tool.h"

#include <cmath>
#include <optional>

namespace {

// One static instance (State) serves both tools, so switching between the keep and drop
// highlighters keeps the mode, the last point and the stroke flag.
struct THiliterState {
    THiliterTool::Mode mode = THiliterTool::kPaint;
    VPoint last;
    bool strokeStart = true;
    VPoint cuePoint;       // view coordinates
    int32_t cueRadius = 0; // view pixels
};

THiliterState& State() {
    static THiliterState state;
    return state;
}

// The radius is half the size parameter, in image pixels, as a real: HilS 50 gives 25.0, and HilS
// 1 gives 0.5.
double Radius() {
    return HiliterSizeParameter().Value() / 2.0;
}

bool InArea(TKeepDropArea& area, VPoint p) {
    // Reads a one-pixel tile at p; the first bit of its first word is that pixel's mark.
    const TBitTile tile = area.ReadTile(XRect(p.v, p.h, p.v + 1, p.h + 1));
    return (tile.words[0] & bits::kMasks[0]) != 0;
}

// The flood test of the fill with highlight: the pixel's bit in the area is `inside`.
class TAreaFloodTest {
public:
    TAreaFloodTest(TKeepDropArea& area, bool inside) : area_(area), inside_(inside) {}

    // Loads the whole tile once, so Passes only indexes words; Passes is valid only between
    // BeginTile and EndTile.
    void BeginTile(const XRect& tile) { tile_.emplace(area_.ReadTile(tile)); }
    bool Passes(int32_t v, int32_t h) const {
        // Each row packs 32 pixels per word: for x = 37 the bit is in word 1, under mask 5.
        const int32_t x = h - tile_->rect.left;
        const uint32_t* row =
            tile_->words.get() + size_t(v - tile_->rect.top) * size_t(tile_->rowWords);
        return ((row[x >> 5] & bits::kMasks[size_t(x & 31)]) != 0) == inside_;
    }
    void EndTile() { tile_.reset(); }

private:
    TKeepDropArea& area_;
    bool inside_;
    std::optional<TBitTile> tile_;
};

} // namespace

TParameter& HiliterSizeParameter() {
    static TParameter size(FourCharCode("HilS"), 50, 1, 255);
    return size;
}

THiliterTool::THiliterTool(bool keep)
    : TToolboxTool(keep ? tool_id::kKeepHighlighter : tool_id::kDropHighlighter) {}

int THiliterTool::Selector() const {
    return GetID() == tool_id::kKeepHighlighter ? 1 : 0;
}

THiliterTool::Mode THiliterTool::CurrentMode() {
    return State().mode;
}

void THiliterTool::AdjustCursor() {
    const FModifiers m = ToolContext().modifiers;
    // The mode changes only while the button is up, so a gesture keeps the mode it started with;
    // Ctrl wins over Alt.
    if (!ToolContext().mouseDown)
        State().mode = (m & kControl) ? kFill : (m & kAlt) ? kErase : kPaint;
    const bool keep = Selector() == 1;
    if (m & kControl)
        SetToolCursor(keep ? 3343 : 3352);
    else if (m & kAlt)
        SetToolCursor(keep ? 3342 : 3351);
    else if (m & kCapsLock)
        SetToolCursor(3200);
    else
        SetToolCursor(keep ? 3341 : 3350);
}

void THiliterTool::DrawCue(bool show) {
    (void)show; // exclusive-or: drawing again erases
    FToolView* view = ToolContext().view;
    if (!view || State().mode == kFill || State().cueRadius <= 0)
        return;
    // The brush outline: the circle the disc paints, with the outline pen.
    const VPoint c = State().cuePoint;
    const int32_t r = State().cueRadius;
    view->DrawOutlineEllipse(VRect{c.v - r, c.h - r, c.v + r, c.h + r});
}

void THiliterTool::ShowCue() {
    if (!ToolContext().cueShown) {
        // The cue is captured only when none is on screen, so the erasing redraw uses the same
        // centre and radius as the drawing one, even after the pointer or size has changed.
        State().cuePoint = ToolContext().point;
        // Converts the image radius to view pixels: radius 25 at magnification 2 gives 50.
        State().cueRadius = int32_t(std::lround(Radius() * ContextToolPoint().magnification));
    }
    TToolboxTool::ShowCue();
}

void THiliterTool::Activate() {
    TToolboxTool::Activate();
    // Paired with the removal in Deactivate, so size changes refresh the brush cue only while this
    // tool is active.
    HiliterSizeParameter().AddObserver(&BrushCue());
    State().strokeStart = true;
}

void THiliterTool::Deactivate() {
    TToolboxTool::Deactivate();
    HiliterSizeParameter().RemoveObserver(&BrushCue());
}

void THiliterTool::MouseDown() {
    THiliterState& s = State();
    const VPoint p = ContextToolPoint().image;
    // Shift after a stroke keeps the previous end in last, so the first segment is a capsule from
    // there to p; otherwise the segment starts and ends at p.
    if (!((ToolContext().modifiers & kShift) && !s.strokeStart))
        s.last = p;
    s.strokeStart = true;
    TToolboxTool::MouseDown();
    if (s.mode == kFill)
        FillWithHighlight(p);
    else
        MouseDrag();
}

void THiliterTool::MouseDrag() {
    THiliterState& s = State();
    if (s.mode == kFill)
        return;
    const TToolPoint point = ContextToolPoint();
    const VPoint p = point.image;
    const double r = Radius();
    const double dv = double(p.v) - s.last.v, dh = double(p.h) - s.last.h;
    // Steps shorter than the gate are skipped without moving last, so small moves add up. With r =
    // 25 the limit is 99: a move of 7 by 7 gives 98 and is skipped, while 7 by 8 gives 113 and
    // paints.
    if (!s.strokeStart && dv * dv + dh * dh < 4.0 * r - 1.0) {
        TToolboxTool::MouseDrag();
        return;
    }
    TKeepDropArea& area = KeepDropArea(Selector());
    const XRect document(THostDoc::Instance().Bounds());
    auto shape = HiliterSegmentShape(s.last, p, r, document, area.TileSize());
    if (shape) {
        std::unique_ptr<THiliterEraseAction> action;
        if (s.mode == kErase) {
            action = std::make_unique<THiliterEraseAction>(*shape, Selector(), s.strokeStart);
        } else {
            // Tested before the action is done, so it tells whether p was marked before this
            // segment.
            const bool wasInside = document.Contains(p) && InArea(area, p);
            action = std::make_unique<THiliterAction>(*shape, Selector(), s.strokeStart);
            if (!wasInside) {
                // Only painting onto unmarked pixels learns a colour; an empty sample, as when the
                // disc lies outside the document, adds nothing.
                const TKeepDropColour sample = SampleWandDisc(p, r / point.magnification);
                if (!sample.IsEmpty())
                    (Selector() == 1 ? KeepHighlightList() : DropHighlightList()).AddColour(sample);
            }
        }
        if (!action->IsNoChange()) {
            THostDoc::Instance().DoAction(std::move(action));
            // Cleared only once an action is actually done, so when a segment changes nothing, the
            // next real change still starts the stroke.
            s.strokeStart = false;
        }
    }
    // Advances even when the shape was null, so the next segment starts here.
    s.last = p;
    TToolboxTool::MouseDrag();
}

void THiliterTool::FillWithHighlight(VPoint p) {
    const XRect document(THostDoc::Instance().Bounds());
    if (!document.Contains(p))
        return;
    const platform::WaitCursor wait;
    TKeepDropArea& area = KeepDropArea(Selector());
    // The seed's mark picks the flood: from a marked pixel it spreads over marked pixels and
    // erases them, and from an unmarked one it spreads over unmarked pixels and highlights them.
    const bool inside = InArea(area, p);
    TAreaFloodTest test(area, inside);
    framework::TProgressReport progress(THiliterEraseAction::kFillCaptionIndex, 0,
                                        document.PixelCount());
    const TFloodResult region = FloodFill(document, area.TileSize(), p, test, &progress);
    if (region.IsEmpty())
        return;
    std::unique_ptr<THiliterEraseAction> action;
    if (inside)
        action = std::make_unique<THiliterEraseAction>(*region.filled, Selector(), true);
    else
        action = std::make_unique<THiliterAction>(*region.filled, Selector(), true,
                                                  THiliterEraseAction::kFillCaptionIndex);
    if (!action->IsNoChange())
        THostDoc::Instance().DoAction(std::move(action));
}

void THiliterTool::Reselected(bool doubleClick) {
    if (!doubleClick)
        return;
    const bool keep = Selector() == 1;
    // With Alt, the double click clears the whole area instead of picking a colour.
    if (LiveModifiers() & kAlt) {
        THostDoc::Instance().DoAction(
            std::make_unique<TResetKeepDropAreaAction>(KeepDropArea(Selector())));
        return;
    }
    PickParameterColour(keep ? KeepHighlightColourParameter() : DropHighlightColourParameter(),
                        keep ? 1052 : 1053);
}

TParameter* THiliterTool::GetHorizontalParameter() {
    return &HiliterSizeParameter();
}
