/*
 * Runs the host document's views: THostView turns window messages in client coordinates into
 * geometry changes, scrolls, invalidations, painting and tool mouse entries in view coordinates.
 * View coordinates minus the geometry's drawing origin give client coordinates. One capture is
 * shared across views through file-level state, for the static end-tracking handler. TWorkView
 * adds the caption, scroll bars and zoom commands. TMapView draws an exclusive-or mark of the work
 * view's visible area and keeps it in step by erasing it before any change and redrawing it after.
 */
#include "ui/host_view.h"

#include "base/string_table.h"
#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "history/end_tracking.h"
#include "hostdoc/host_doc.h"
#include "paths/path_outline.h"
#include "render/draw_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

// The view holding the mouse capture, for the end-tracking handler.
THostView* capturing = nullptr;
// The backend is kept beside the capturing view because the static handler has no other way to
// reach it.
IUiBackend* capturingBackend = nullptr;
// Every live navigator, added by its constructor and removed by its destructor. RefreshMarks walks
// this list.
std::vector<TMapView*> navigators;

// Adds `by` to every edge. With the negated drawing origin it turns a view rectangle into a client
// one.
VRect Shifted(const VRect& r, VPoint by) {
    return {r.top + by.v, r.left + by.h, r.bottom + by.v, r.right + by.h};
}

} // namespace

// ---- THostView

THostView::THostView(IUiBackend& backend, VPoint clientSize, VPoint documentSize, ViewKind kind)
    : backend_(backend), id_(backend.OpenView(clientSize, this, kind)) {
    // The handler is one static function, so each view setting it again changes nothing.
    framework::SetEndTrackingHandler(&THostView::EndTrackingHandler);
    geometry_.SetDocumentSize(documentSize);
    geometry_.Resize(clientSize);
    // Scrolling to the current visible rectangle puts the scroll position back in range for the
    // new document and client sizes.
    geometry_.ScrollTo(geometry_.VisibleRect());
    InvalidateAll(); // a new window is painted whole
    THostDoc::Instance().AddView(*this);
}

THostView::~THostView() {
    // The view leaves the document first, so no more invalidations reach it. It releases the
    // capture only if it holds it, and closes the backend view last.
    THostDoc::Instance().RemoveView(*this);
    ToolViewGoingAway(this);
    if (capturing == this) {
        capturing = nullptr;
        backend_.ReleaseCapture();
    }
    backend_.CloseView(id_);
}

void THostView::EndTrackingHandler() {
    // The capture is cleared before releasing and cancelling, so a nested call during either finds
    // no view and returns.
    THostView* view = std::exchange(capturing, nullptr);
    if (!view)
        return;
    capturingBackend->ReleaseCapture();
    ToolCancel();
}

VRect THostView::ClientRect() const {
    const VPoint size = geometry_.ClientSize();
    return {0, 0, size.v, size.h};
}

void THostView::InvalidateAll() {
    backend_.Invalidate(id_, ClientRect());
}

// An unchanged scroll does nothing. Otherwise the window's pixels move by the shift, and
// ContentChanged lets subclasses follow.
void THostView::Apply(const FScrollChange& change) {
    if (!change.changed)
        return;
    backend_.Scroll(id_, ClientRect(), change.shift);
    ContentChanged();
}

void THostView::InvalidateDocumentRect(const VRect& documentRect) {
    // The pixels the rectangle touches, grown by one for rounding at fractional scales.
    XRect view = geometry_.DocToViewRect(documentRect);
    // Example: with origin (100,50), view {110,60,120,70} grows to {109,59,121,71}, which is
    // client {9,9,21,21}.
    view = XRect(view.top - 1, view.left - 1, view.bottom + 1, view.right + 1);
    const VPoint o = geometry_.DrawingOrigin();
    backend_.Invalidate(id_, Shifted(view, {-o.v, -o.h}));
}

void THostView::DocumentResized(VPoint documentSize) {
    geometry_.SetDocumentSize(documentSize);
    geometry_.ScrollTo(geometry_.VisibleRect());
    InvalidateAll();
    ContentChanged();
}

void THostView::Resize(VPoint clientSize) {
    // Only a real change of the geometry is reported to subclasses.
    if (geometry_.Resize(clientSize).changed)
        ContentChanged();
}

void THostView::ScrollTo(const VRect& content) {
    Apply(geometry_.ScrollTo(content));
}

void THostView::ScrollBy(int32_t dv, int32_t dh) {
    Apply(geometry_.ScrollBy({dv, dh}));
}

void THostView::CenterOn(VPoint document) {
    Apply(geometry_.CenterOn(document));
}

void THostView::HandleScroll(FScrollAxis axis, FScrollRequest request, int32_t thumb) {
    Apply(geometry_.HandleScroll(axis, request, thumb));
}

void THostView::SetScale(double scale) {
    // A scale change cannot be expressed as a pixel scroll, so the whole view is repainted
    // instead.
    geometry_.SetScale(scale);
    // The content may now be smaller than the client (centred) or end before the visible
    // rectangle does.
    geometry_.ScrollTo(geometry_.VisibleRect());
    InvalidateAll();
    ContentChanged();
}

bool THostView::ZoomTo(const VRect& document, double scale) {
    // When the geometry refuses the zoom, nothing is repainted or reported.
    if (!geometry_.ZoomTo(document, scale))
        return false;
    InvalidateAll();
    ContentChanged();
    return true;
}

void THostView::FitOnScreen(bool snap) {
    FitInto(geometry_.ClientSize(), snap);
}

void THostView::FitInto(VPoint available, bool snap) {
    geometry_.FitOnScreen(available, snap);
    geometry_.ScrollTo(geometry_.VisibleRect());
    InvalidateAll();
    ContentChanged();
}

void THostView::Paint(const VRegion& clientUpdate, void* platformContext) {
    VRegion update = clientUpdate;
    // Offsetting by the drawing origin turns client coordinates into view coordinates.
    update.Offset(geometry_.DrawingOrigin());
    // Painting covers whatever was drawn in exclusive-or over the update; the tool's cue is
    // erased everywhere first and drawn again after, so that it is whole and drawn once.
    FTool* const tool = CurrentTool();
    // The cue is hidden only when it is shown in this view. A cue in another view is not touched
    // by this paint.
    const bool cue = tool && ToolContext().cueShown && ToolContext().view == this;
    if (cue)
        tool->HideCue();
    Draw(update, platformContext);
    if (cue)
        tool->ShowCue();
}

void THostView::Draw(const VRegion& viewUpdate, void* platformContext) {
    const VPoint document = geometry_.DocumentSize();
    const VRect picture = geometry_.DocToViewRect(VRect{0, 0, document.v, document.h});
    VRegion background = viewUpdate;
    // With a rendering, the picture is drawn by DrawView and the background fills only the rest.
    // Without one, the whole update is background.
    if (rendering_)
        background.Subtract(picture);
    if (!background.IsEmpty()) {
        const VPoint o = geometry_.DrawingOrigin();
        // FillBackground works in client coordinates, while DrawView gets view coordinates limited
        // to the picture.
        background.Offset({-o.v, -o.h});
        backend_.FillBackground(platformContext, background);
    }
    if (rendering_)
        DrawView(*rendering_, Intersection(viewUpdate, picture),
                 TViewGeometry{geometry_.Scale(), geometry_.Base(), geometry_.DrawingOrigin()},
                 platformContext);
}

void THostView::MouseWentDown(VPoint client, FModifiers modifiers) {
    BeforeMouseDown();
    // The capture is taken before the tool hears of the press, so HoldsCapture is already true
    // during ToolMouseDown.
    backend_.TakeCapture(id_);
    capturing = this;
    capturingBackend = &backend_;
    ToolMouseDown(this, geometry_.ClientToView(client), modifiers);
}

void THostView::MouseMoved(VPoint client, FModifiers modifiers) {
    const VPoint view = geometry_.ClientToView(client);
    if (HoldsCapture())
        ToolMouseDrag(this, view, modifiers);
    else
        MouseHovered(view, modifiers);
    // The cursor is adjusted after every move, whether it was a drag or a hover.
    ToolAdjustCursor(this, geometry_.ClientToView(client), modifiers);
}

void THostView::MouseWentUp(VPoint client, FModifiers modifiers) {
    // The capture is released first, so HoldsCapture is false during ToolMouseUp.
    if (capturing == this) {
        capturing = nullptr;
        backend_.ReleaseCapture();
    }
    ToolMouseUp(this, geometry_.ClientToView(client), modifiers);
}

void THostView::MouseLeft() {
    // A null view tells the tools the pointer is over no view.
    ToolAdjustCursor(nullptr, {}, 0);
}

void THostView::Activated() {
    ToolContextViewChanged(this);
}

void THostView::Deactivated() {
    // A drag in progress is ended through the framework before the tools let go of this view.
    if (HoldsCapture())
        framework::EndTracking();
    ToolViewGoingAway(this);
}

bool THostView::HoldsCapture() const {
    return capturing == this;
}

VRect THostView::VisibleRect() const {
    // In view coordinates: origin (10,20) with a 300x400 client gives {10,20,310,420}.
    const VPoint o = geometry_.DrawingOrigin();
    const VPoint size = geometry_.ClientSize();
    return {o.v, o.h, o.v + size.v, o.h + size.h};
}

void THostView::DrawFocusRect(const VRect& rect) {
    const VPoint o = geometry_.DrawingOrigin();
    backend_.XorContext(id_)->FocusRectangle(Shifted(rect, {-o.v, -o.h}));
}

std::u16string WorkWindowCaption(std::u16string_view documentTitle, double scale) {
    constexpr int kProductName = 1061;
    // Both separators count, so the name is what follows whichever comes last.
    const size_t slash = documentTitle.find_last_of(u"\\/");
    const std::u16string_view name =
        slash == std::u16string_view::npos ? documentTitle : documentTitle.substr(slash + 1);
    char zoom[32];
    // "%%" adds a literal percent sign. Example: scale 0.333 prints 33.3 with %.3g; scale 12.5
    // prints 1250 with %.4g.
    std::snprintf(zoom, sizeof zoom, "%.*g%%", scale < 10 ? 3 : 4, scale * 100);
    std::u16string caption(name);
    caption += u" - ";
    caption += strings::LoadWide(kProductName);
    caption += u" - ";
    // snprintf writes only ASCII digits, dots and signs here, so each char is widened alone.
    for (const char* c = zoom; *c; ++c)
        caption += char16_t(*c);
    return caption;
}

void THostView::DrawXorLine(VPoint from, VPoint to) {
    const VPoint o = geometry_.DrawingOrigin();
    backend_.XorContext(id_)->Line({from.v - o.v, from.h - o.h}, {to.v - o.v, to.h - o.h});
}

void THostView::DrawOutlineEllipse(const VRect& rect) {
    const VPoint o = geometry_.DrawingOrigin();
    backend_.XorContext(id_)->Ellipse(Shifted(rect, {-o.v, -o.h}));
}

void THostView::DrawOutlineRectangle(const VRect& rect) {
    const VPoint o = geometry_.DrawingOrigin();
    backend_.XorContext(id_)->Rectangle(Shifted(rect, {-o.v, -o.h}));
}

VPoint THostView::ScreenToView(VPoint screen) const {
    const VRect placed = backend_.ViewScreenRect(id_);
    // The view's screen top-left is subtracted to get client coordinates, which are then taken to
    // view coordinates.
    return geometry_.ClientToView({screen.v - placed.top, screen.h - placed.left});
}

// ---- TWorkView

TWorkView::TWorkView(IUiBackend& backend, VPoint clientSize, VPoint documentSize)
    : THostView(backend, clientSize, documentSize, ViewKind::Work) {
    // The base constructor does not reach ContentChanged, so the bars are set here.
    UpdateScrollBars();
}

TWorkView::~TWorkView() {
    // The work view is cleared only if it is this view. Navigators then erase their marks, and
    // DrawMark draws none while there is no work view.
    if (framework::WorkView() == this) {
        framework::SetWorkView(nullptr);
        TMapView::RefreshMarks();
    }
}

void TWorkView::Activated() {
    THostView::Activated();
    // Marks are refreshed only when the work view actually changes to this one.
    if (framework::WorkView() != this) {
        framework::SetWorkView(this);
        TMapView::RefreshMarks();
    }
}

void TWorkView::Draw(const VRegion& viewUpdate, void* platformContext) {
    // The document's path is drawn in exclusive-or over the image, like a cue.
    const TPathRedraw path;
    THostView::Draw(viewUpdate, platformContext);
}

void TWorkView::ContentChanged() {
    UpdateScrollBars();
    if (framework::WorkView() == this)
        TMapView::RefreshMarks();
    // The caption is rebuilt only when the scale it shows is stale. captionScale_ starts at 0, so
    // any real scale differs from it.
    if (Geometry().Scale() != captionScale_)
        UpdateCaption();
}

void TWorkView::FitOnScreen(bool snap) {
    if (Backend().IsWorkWindowMaximized()) {
        THostView::FitOnScreen(snap);
        return;
    }
    const VPoint room = Backend().WorkViewRoom();
    FitInto(room, snap);
    const VPoint content = Geometry().ContentSize();
    // The client is the content clamped to [1, room]. Example: content 300x2000 in room 800x1200
    // gives 300x1200.
    const VPoint client{std::clamp(content.v, 1, room.v), std::clamp(content.h, 1, room.h)};
    Backend().FitWorkWindowAround(Id(), client);
    Resize(client);
    ScrollTo(VRect{0, 0, client.v, client.h});
    InvalidateAll();
}

void TWorkView::UpdateScrollBars() {
    Backend().SetScrollBars(Id(), Geometry().ScrollBar(FScrollAxis::kHorizontal),
                            Geometry().ScrollBar(FScrollAxis::kVertical));
}

void TWorkView::SetDocumentTitle(std::u16string title) {
    title_ = std::move(title);
    UpdateCaption();
}

void TWorkView::UpdateCaption() {
    captionScale_ = Geometry().Scale();
    Backend().SetViewCaption(Id(), WorkWindowCaption(title_, captionScale_));
}

void TWorkView::MouseHovered(VPoint /*view*/, FModifiers /*modifiers*/) {
    // Pairs with TMapView::MouseHovered: a navigator tool pushed while over a navigator is
    // released on entering the work view.
    FTool* map = FindTool(tool_id::kNavigator);
    if (map && CurrentTool() == map)
        ReleaseTemporaryTool(*map);
}

void TWorkView::BeforeMouseDown() {
    // A press in the work view first drops a leftover navigator tool, so the click goes to the
    // real tool.
    MouseHovered({}, 0);
}

bool TWorkView::IsZoomCommandEnabled(int command) {
    const FMagnifiedToolView* work = framework::WorkView();
    switch (command) {
    // Enabled while the view can take another level: a level beyond the view's own limits
    // (a narrow picture cannot shrink below two pixels) does not count.
    case kZoomInCommand:
        return work && work->Geometry().CanZoomIn();
    case kZoomOutCommand:
        return work && work->Geometry().CanZoomOut();
    case kFitOnScreenCommand:
    case kActualPixelsCommand:
        return true;
    default:
        return false;
    }
}

bool TWorkView::DoZoomCommand(int command) {
    // The work view may not be a TWorkView, in which case nothing is done. The enabled check
    // repeats the zoom limits.
    auto* work = dynamic_cast<TWorkView*>(framework::WorkView());
    if (!work || !IsZoomCommandEnabled(command))
        return false;
    switch (command) {
    case kZoomInCommand:
        work->ZoomIn();
        return true;
    case kZoomOutCommand:
        work->ZoomOut();
        return true;
    case kFitOnScreenCommand:
        work->FitOnScreen(false);
        return true;
    case kActualPixelsCommand:
        work->ActualPixels();
        return true;
    default:
        return false;
    }
}

void TWorkView::ZoomIn() {
    // The visible document area is kept as the zoom target, so the same place stays in view.
    ZoomTo(VisibleDocumentRect(), Geometry().NextZoomIn());
}

void TWorkView::ZoomOut() {
    ZoomTo(VisibleDocumentRect(), Geometry().NextZoomOut());
}

void TWorkView::ActualPixels() {
    ZoomTo(VisibleDocumentRect(), 1.0);
}

// ---- TMapView

TMapView::TMapView(IUiBackend& backend, VPoint clientSize, VPoint documentSize)
    : THostView(backend, clientSize, documentSize, ViewKind::Navigator) {
    // Navigators always snap to zoom levels.
    SetSnap(true);
    navigators.push_back(this);
    DrawMark();
}

TMapView::~TMapView() {
    EraseMark();
    // The constructor always added this view, so find does not reach end().
    navigators.erase(std::find(navigators.begin(), navigators.end(), this));
}

const std::vector<TMapView*>& TMapView::Navigators() {
    return navigators;
}

void TMapView::Fit() {
    const VPoint document = Geometry().DocumentSize();
    // The mark is erased at its old position before the zoom moves the picture under it.
    EraseMark();
    ZoomTo(VRect{0, 0, document.v, document.h}, 0.0);
    // The window takes the image's last partial pixel too: a window sized to the rounded-down
    // content would fit the image only at the next smaller level when it is fitted again (as
    // a navigator restored from its record is).
    const double scale = Geometry().Scale();
    // The size is rounded up, at least 1. Example: scale 0.25 and document 1001x750 give 251x188.
    const VPoint size{std::max(int32_t(std::ceil(scale * document.v)), 1),
                      std::max(int32_t(std::ceil(scale * document.h)), 1)};
    Backend().ResizeView(Id(), size);
    Resize(size);
    DrawMark();
}

void TMapView::RefreshMarks() {
    // Every mark is erased before any is drawn again.
    for (TMapView* view : navigators)
        view->EraseMark();
    for (TMapView* view : navigators)
        view->DrawMark();
}

void TMapView::ContentChanged() {
    EraseMark();
    DrawMark();
}

void TMapView::EraseMark() {
    if (mark_)
        Backend().XorContext(Id())->Rectangle(*std::exchange(mark_, std::nullopt));
}

void TMapView::DrawMark() {
    FMagnifiedToolView* work = framework::WorkView();
    // An existing mark is not drawn twice, since that would erase it. There is no mark without a
    // work view or in the work view itself.
    if (mark_ || !work || work == this)
        return;
    const XRect view = Geometry().DocToViewRect(work->VisibleDocumentRect());
    const VPoint o = Geometry().DrawingOrigin();
    mark_ = Shifted(view, {-o.v, -o.h});
    Backend().XorContext(Id())->Rectangle(*mark_);
}

void TMapView::Draw(const VRegion& viewUpdate, void* platformContext) {
    // The paint overwrites the pixels under the mark, so the mark is removed first and drawn once
    // over the new pixels.
    EraseMark();
    THostView::Draw(viewUpdate, platformContext);
    DrawMark();
}

void TMapView::MouseHovered(VPoint /*view*/, FModifiers /*modifiers*/) {
    FTool* map = FindTool(tool_id::kNavigator);
    FTool* current = CurrentTool();
    // The navigator tool is pushed only when it is not already current and the hand tool is not in
    // use.
    if (map && current != map && (!current || current->GetID() != tool_id::kHand))
        PushTemporaryTool(*map);
}

} // namespace ui
