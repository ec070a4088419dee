/*
 * The brush tool family's mouse handling. MouseDown records the stroke's view and target and
 * creates a sampler. Each drag feeds the sampler, then traces the ring through the engine and does
 * an opacity or restore action on the coverage. MouseUp destroys the sampler, so its pen-up marker
 * is in the ring, then either traces the rest or drops it when cancelled. All tools of the family
 * share one TStroke.
 */
#include "tools/brush_tool.h"

#include "framework/cursor.h"
#include "framework/tool_ids.h"
#include "framework/tool_view.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "keepdrop/parameters.h"
#include "tools/actions/restore_action.h"
#include "tools/actions/set_opacity_action.h"
#include "image/brush_geometry.h"
#include "tools/brush/sample_ring.h"
#include "tools/brush/stroke_sampler.h"
#include "tools/brush/view_mapping.h"

#include <cmath>

namespace {

constexpr int kCapsLockCursor = 3200;

// What one stroke of the family shares.
struct TStroke {
    // Non-null exactly while a stroke is in progress.
    std::unique_ptr<IStrokeSampler> sampler;
    // Stays true until the stroke's first action has been done, and is passed to that action as
    // strokeStart.
    bool start = false;
    const FToolView* view = nullptr;
    // The document bounds and tile size are captured once, at MouseDown.
    TCoverageTarget target;
};

TStroke& Stroke() {
    static TStroke stroke;
    return stroke;
}

// Keeps the outline of the current tool in step with its size slider.
class TBrushCue final : public TParameterUI {
public:
    // Hiding first matters because ShowCue recomputes the radii only while the cue is hidden.
    void ParameterChanged(TParameter&) override {
        if (FTool* tool = CurrentTool()) {
            tool->HideCue();
            tool->ShowCue();
        }
    }
};

// The view position of the screen origin, which the sampler adds to screen points; it is zero
// without a view.
VPoint ScreenOffset(const FToolView* view) {
    return view ? view->ScreenToView(VPoint{0, 0}) : VPoint{0, 0};
}

// Halves round upward: 2.5 becomes 3 and −2.5 becomes −2.
int32_t RoundRadius(double r) {
    return int32_t(std::floor(r + 0.5));
}

} // namespace

TParameterUI& BrushCue() {
    static TBrushCue cue;
    return cue;
}

TBrushTool::TBrushTool() : TBrushTool(tool_id::kBrush, BrushSizeParameter()) {}

TBrushTool::TBrushTool(int id, TDoubleParameter& size) : TToolboxTool(id), size_(size) {
    size_.AddObserver(&BrushCue());
}

TBrushTool::~TBrushTool() {
    size_.RemoveObserver(&BrushCue());
}

int TBrushTool::Size() const {
    return size_.Low();
}

// The size parameter's low value is the size and its span is the edge. Example: low 10 and high 40
// give size 10 and edge 30.
int TBrushTool::Edge() const {
    return size_.High() - size_.Low();
}

bool TBrushTool::StrokeInProgress() {
    return Stroke().sampler != nullptr;
}

void TBrushTool::SamplePointer(VPoint point, bool down, bool shift) {
    if (IStrokeSampler* sampler = Stroke().sampler.get())
        sampler->Moved(point, down, shift);
}

TParameter* TBrushTool::GetHorizontalParameter() {
    return &size_;
}

void TBrushTool::ShowCue() {
    const FToolContext& context = ToolContext();
    if (!context.cueShown && context.view) {
        // The radii are in view pixels, scaled by the view's magnification, and are fixed when the
        // cue is shown.
        const double scale = ViewScale(context.view);
        cueInner_ = RoundRadius(brush::CoreRadius(Size()) * scale);
        cueOuter_ = RoundRadius(brush::OuterRadius(Size(), Edge()) * scale);
        cueCentre_ = context.point;
    }
    FTool::ShowCue();
}

void TBrushTool::DrawCue(bool) {
    FToolView* view = ToolContext().view;
    if (!view)
        return;
    const auto circle = [&](int32_t r) {
        view->DrawOutlineEllipse(
            VRect{cueCentre_.v - r, cueCentre_.h - r, cueCentre_.v + r, cueCentre_.h + r});
    };
    circle(cueInner_);
    // The outer circle is drawn only when it differs from the inner one.
    if (cueOuter_ != cueInner_)
        circle(cueOuter_);
}

void TBrushTool::MouseDown() {
    TToolboxTool::MouseDown();
    TStroke& stroke = Stroke();
    stroke.start = true;
    const FToolContext& context = ToolContext();
    stroke.view = context.view;
    stroke.target = {THostDoc::Instance().Bounds(), TReadOutOpacityHostImage().TileSize()};
    // A second MouseDown during a stroke keeps the existing sampler and its ring state.
    if (!stroke.sampler)
        stroke.sampler = MakeStrokeSampler(SampleRing(), ScreenOffset(context.view), context.anchor,
                                           (context.modifiers & kShift) != 0);
}

// start is cleared only once an action was done, so a trace that paints nothing leaves the next
// one marked as the start.
void TBrushTool::TraceStep() {
    TStroke& stroke = Stroke();
    std::unique_ptr<TBufferImage> coverage =
        BrushEngine().TraceStroke(SampleRing(), stroke.view, Size(), Edge(), stroke.target);
    if (!coverage)
        return;
    std::unique_ptr<FAction> action = MakeAction(*coverage, stroke.start);
    if (!action)
        return;
    THostDoc::Instance().DoAction(std::move(action));
    stroke.start = false;
}

void TBrushTool::MouseDrag() {
    TToolboxTool::MouseDrag();
    TStroke& stroke = Stroke();
    if (stroke.sampler) {
        const FToolContext& context = ToolContext();
        // The offset is refreshed on every drag because the view may have scrolled.
        stroke.sampler->SetOffset(ScreenOffset(stroke.view));
        // The point is recorded before TraceStep, so an event sampler's sample is traced in the
        // same drag; the pointer thread's Moved does nothing.
        stroke.sampler->Moved(context.point, true, (context.modifiers & kShift) != 0);
    }
    TraceStep();
}

void TBrushTool::MouseUp(bool cancelled) {
    TStroke& stroke = Stroke();
    if (stroke.sampler)
        stroke.sampler->Released(ToolContext().point);
    // The sampler is destroyed before the final trace so that the stroke's marker is in the ring
    // when it is traced.
    stroke.sampler.reset(); // a sampler's thread records the button going up before it ends
    if (cancelled) {
        // The stroke ends here: what was sampled after the last drag is not painted, and must
        // not be painted by the next stroke either.
        TSampleRing& ring = SampleRing();
        // Moving the read position to the write position skips every unread sample.
        ring.SetReadPosition(ring.WritePosition());
    } else {
        // With the sampler gone, this only traces what is left, through to the marker.
        MouseDrag();
    }
    stroke.view = nullptr;
    TToolboxTool::MouseUp(cancelled);
}

void TBrushTool::SetModeCursor() {
    if (ToolContext().modifiers & kCapsLock)
        return SetToolCursor(kCapsLockCursor);
    // Mode 1 is the mode whose actions set opacity 255; the two modes pick cursor ids one apart.
    const bool restore = Toolbox().GetEraseRestoreMode() == 1;
    SetToolCursor(GetID() + (restore ? 1 : 2));
}

void TBrushTool::AdjustCursor() {
    SetModeCursor();
}

void TBrushTool::TabletPacket(const FTabletPacket& packet) {
    const TTabletInfo& tablet = TabletInfo();
    // With tablet support off, packets leave the size parameter untouched.
    if (!tablet.enabled)
        return;
    pen_.Apply(PenPressurePercent(packet, tablet), size_);
}

void TBrushTool::Reselected(bool doubleClick) {
    if (!doubleClick)
        return;
    // A double-click on the already selected tool applies the mode to the whole image rather than
    // to a stroke's coverage.
    if (std::unique_ptr<FAction> action = MakeWholeAction())
        THostDoc::Instance().DoAction(std::move(action));
}

std::unique_ptr<FAction> TBrushTool::MakeAction(TBufferImage& coverage, bool strokeStart) {
    const int mode = Toolbox().GetEraseRestoreMode();
    // Mode 1 restores colours when they were modified and otherwise sets opacity 255; any other
    // mode sets 0.
    if (mode == 1 && THostDoc::Instance().ColoursModified())
        return std::make_unique<TRestoreAction>(coverage, strokeStart);
    return std::make_unique<TSetOpacityAction>(coverage, uint8_t(mode == 1 ? 255 : 0), strokeStart);
}

std::unique_ptr<FAction> TBrushTool::MakeWholeAction() {
    const int mode = Toolbox().GetEraseRestoreMode();
    if (mode == 1 && THostDoc::Instance().ColoursModified())
        return std::make_unique<TRestoreAction>();
    return std::make_unique<TSetOpacityAction>(uint8_t(mode == 1 ? 255 : 0));
}
