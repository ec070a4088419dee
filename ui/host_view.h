#pragma once
// The views of the host document: THostView, the scrolling, zooming view drawn through the
// rendering, and its two kinds: TWorkView, the one view in which the user edits, and TMapView,
// a navigator that shows the whole image with a rectangle marking what the work view shows.
//
// A view owns a backend view (its window) and an FMagnifiedViewGeometry. The application hands
// it the window's messages: Resize, Paint, the scroll bar requests and the mouse entries, with
// client coordinates; the view turns them into geometry changes, window scrolls, invalidations
// and the tool machinery's mouse entries (in view coordinates).
//
// Host thread only.

#include "framework/magnified_tool_view.h"
#include "framework/modifiers.h"
#include "history/document_view.h"
#include "image/region.h"
#include "render/rendering.h"
#include "ui/ui_backend.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The work window's caption: the document's name (what follows its last backslash or slash),
// the product name and the zoom in percent (three significant digits below 10x, four from
// 10x), e.g. "chelsea.png - Selvage - 33.3%".
std::u16string WorkWindowCaption(std::u16string_view documentTitle, double scale);

class THostView : public FMagnifiedToolView, public IViewPainter, public IDocumentView {
public:
    // Opens a backend view of `clientSize` showing a document of `documentSize` (v = height,
    // h = width) at scale 1, scrolled to the top-left (or centred).
    THostView(IUiBackend& backend, VPoint clientSize, VPoint documentSize, ViewKind kind);
    THostView(const THostView&) = delete;
    THostView& operator=(const THostView&) = delete;
    // The view joins the host document, whose changes it repaints.
    // Leaves the document and the tool machinery, releases the capture and closes the backend
    // view.
    ~THostView() override;

    ViewId Id() const { return id_; }
    const FMagnifiedViewGeometry& Geometry() const override { return geometry_; }
    // The rendering settings the view draws with (owned elsewhere); none: nothing is drawn.
    void SetRendering(const TRendering* rendering) { rendering_ = rendering; }

    // ---- Document and window
    // The document changed size: new content size, rescrolled, repainted.
    void DocumentResized(VPoint documentSize);
    // The window's client area got this size (the backend view is resized by the window).
    void Resize(VPoint clientSize);

    // ---- Scrolling (the window's pixels move; only the uncovered strip is repainted)
    void ScrollTo(const VRect& content);
    void ScrollBy(int32_t dv, int32_t dh) override;
    void CenterOn(VPoint document);
    void HandleScroll(FScrollAxis axis, FScrollRequest request, int32_t thumb = 0);
    void PageDown() { Apply(geometry_.PageDown()); }
    void PageUp() { Apply(geometry_.PageUp()); }

    // ---- Zoom (each repaints the whole view)
    void SetScale(double scale);
    bool ZoomTo(const VRect& document, double scale) override;
    // Fits the whole document into the view's current client area.
    void FitOnScreen(bool snap) override;

    // Marks the whole client area for repainting.
    void InvalidateAll();
    // IDocumentView: the document's pixels in `documentRect` changed.
    void InvalidateDocumentRect(const VRect& documentRect) override;

    // ---- Painting (IViewPainter)
    // Paints `clientUpdate` (client coordinates) into `platformContext`.
    void Paint(const VRegion& clientUpdate, void* platformContext) override;

    // ---- Mouse entries (client coordinates)
    void MouseWentDown(VPoint client, FModifiers modifiers);
    // A move: a drag while the view holds the capture, a hover otherwise.
    void MouseMoved(VPoint client, FModifiers modifiers);
    void MouseWentUp(VPoint client, FModifiers modifiers);
    void MouseLeft();
    // The window was activated (the tool context moves to this view) or deactivated (a drag in
    // progress ends as cancelled and the tools let go of the view).
    virtual void Activated();
    void Deactivated();

    // ---- FToolView
    bool HoldsCapture() const override;
    VRect VisibleRect() const override;
    void DrawFocusRect(const VRect& rect) override;
    void DrawXorLine(VPoint from, VPoint to) override;
    void DrawOutlineEllipse(const VRect& rect) override;
    void DrawOutlineRectangle(const VRect& rect) override;
    // Screen coordinates are the backend's: the view's client area sits at its screen rectangle.
    VPoint ScreenToView(VPoint screen) const override;

protected:
    // The visible rectangle, the content size or the scale changed.
    virtual void ContentChanged() {}
    // Draws `viewUpdate` (view coordinates): the image through the rendering, the background
    // around it.
    virtual void Draw(const VRegion& viewUpdate, void* platformContext);
    virtual void MouseHovered(VPoint /*view*/, FModifiers /*modifiers*/) {}
    virtual void BeforeMouseDown() {}

    void SetSnap(bool snap) { geometry_.SetSnap(snap); }
    // Fits the whole document into a client area of `available` (which may differ from the
    // present one), rescrolled and repainted.
    void FitInto(VPoint available, bool snap);
    VRect ClientRect() const;
    IUiBackend& Backend() { return backend_; }

private:
    void Apply(const FScrollChange& change);
    static void EndTrackingHandler();

    IUiBackend& backend_;
    ViewId id_;
    FMagnifiedViewGeometry geometry_;
    const TRendering* rendering_ = nullptr;
};

class TMapView;

// The work view: the one view the user edits in. It becomes the work view when activated; the
// navigators' rectangles follow its scrolls and zooms.
class TWorkView final : public THostView {
public:
    // The view's scroll bars show where it is from the start.
    TWorkView(IUiBackend& backend, VPoint clientSize, VPoint documentSize);
    ~TWorkView() override;

    void Activated() override;
    // The document's title for the caption, which is rebuilt at once.
    void SetDocumentTitle(std::u16string title);

    // ---- The zoom commands and keys
    static constexpr int kZoomInCommand = 32850;
    static constexpr int kZoomOutCommand = 32851;
    static constexpr int kFitOnScreenCommand = 32852;
    static constexpr int kActualPixelsCommand = 32853;
    // Whether the work view (if any) can carry out the zoom command; false for other commands.
    static bool IsZoomCommandEnabled(int command);
    // Carries out a zoom command on the work view; false when the command is not one of them,
    // is disabled or there is no work view.
    static bool DoZoomCommand(int command);
    void ZoomIn();
    void ZoomOut();
    void ActualPixels();
    // Fits the whole image into the view. While the work window is not maximised, the image is
    // fitted into the room the screen leaves and the window is then sized around it, scrolled to
    // the top left.
    void FitOnScreen(bool snap) override;

protected:
    void ContentChanged() override;
    // The image, then the document's path over it.
    void Draw(const VRegion& viewUpdate, void* platformContext) override;
    void MouseHovered(VPoint view, FModifiers modifiers) override;
    void BeforeMouseDown() override;

private:
    void UpdateCaption();
    void UpdateScrollBars();

    std::u16string title_;
    double captionScale_ = 0; // the scale the caption shows; 0 before the first caption
};

// A navigator: shows the whole image (snapped to a zoom level) and marks the work view's
// visible area with an exclusive-or rectangle.
class TMapView final : public THostView {
public:
    TMapView(IUiBackend& backend, VPoint clientSize, VPoint documentSize);
    ~TMapView() override;

    // Fits the whole image at the largest zoom level that fits the client, then sizes the
    // window to the content.
    void Fit();
    // The marked rectangle as drawn (client coordinates), if any.
    std::optional<VRect> Mark() const { return mark_; }

    // Erases every navigator's mark and draws it again where the work view now is.
    static void RefreshMarks();
    static const std::vector<TMapView*>& Navigators();

protected:
    void ContentChanged() override;
    void Draw(const VRegion& viewUpdate, void* platformContext) override;
    void MouseHovered(VPoint view, FModifiers modifiers) override;

private:
    void EraseMark();
    void DrawMark();

    std::optional<VRect> mark_;
};

} // namespace ui
