#pragma once
// The tools that move the work view around: the zoom tool, the hand tool and the navigator
// tool. Each is a long-lived tool object like the others; they act on the work view
// (framework::WorkView) and on the context view through FMagnifiedToolView, and do nothing
// when the view a gesture happened in is not a magnified view.
//
// Host thread only.

#include "framework/magnified_tool_view.h"
#include "framework/tool_ids.h"
#include "framework/toolbox_tool.h"

// Cursors of the view tools, beyond the tool ids.
namespace view_cursor {
constexpr int kZoomIn = 3320;
constexpr int kZoomOut = 3321;
constexpr int kZoomLimit = 3515;
constexpr int kHand = 3315;
constexpr int kNavigatorInside = 3316;
constexpr int kNavigatorOutside = 3322;
} // namespace view_cursor

// Zooms the work view. A click zooms in one level centred on the clicked spot; with Alt it
// zooms out one level; a drag of 7 view pixels or more in either direction fits the dragged
// rectangle. A double click on the tool's button shows the image at 100 %.
class TZoomTool : public TToolboxTool {
public:
    TZoomTool() : TToolboxTool(tool_id::kZoom) {}

    void AdjustCursor() override;
    void MouseUp(bool cancelled) override;
    void Reselected(bool doubleClick) override;
    bool MayBecomePermanent() const override { return false; }

protected:
    explicit TZoomTool(int id) : TToolboxTool(id) {}
};

// Drags the context view's content with the pointer. With Ctrl or Alt held while the button is
// up it is the zoom tool (Ctrl zooms in, Alt out). A double click on the tool's button fits the
// image on the screen.
class TPanTool : public TZoomTool {
public:
    TPanTool();

    void AdjustCursor() override;
    void DrawCue(bool show) override;
    void MouseDown() override;
    void MouseDrag() override;
    void MouseUp(bool cancelled) override;
    void Reselected(bool doubleClick) override;

    bool PanMode() const { return pan_; }

private:
    void DecideMode();
    void PanStep();

    bool pan_ = true;
    VPoint grab_; // the grabbed point, content coordinates of the context view
};

// The tool of the navigators, pushed while the pointer is over one. Inside the rectangle that
// marks the work view's visible area a drag scrolls the work view along; outside, a click or a
// drag shows that spot or area in the work view.
class TMapTool : public FTool {
public:
    TMapTool();

    // Whether `point` (the navigator's view coordinates) lies inside the marked rectangle of
    // `navigator`, shrunk by 2 pixels.
    static bool IsInside(const FMagnifiedToolView& navigator, VPoint point);

    void DrawCue(bool show) override;
    void ShowCue() override;
    void MouseDown() override;
    void MouseDrag() override;
    void MouseUp(bool cancelled) override;
    void AdjustCursor() override;
    void Pushed() override { SetUsed(true); }

private:
    // The context point as a client point of the work view, if both views are magnified.
    bool PointInWorkClient(VPoint& client) const;
    void DragStep();

    bool inside_ = false;
    VPoint grab_; // client coordinates of the work view
};
