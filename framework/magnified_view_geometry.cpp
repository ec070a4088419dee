/*
 * Implements the view's arithmetic: conversions between document, content, view and client
 * coordinates, scrolling that clamps or centres the visible rectangle, scroll bar ranges and scale
 * changes. The shared state is the document size, the content size (recomputed by SetDocumentSize
 * and SetScale), the visible rectangle and the drawing origin, which only ScrollTo sets. Every
 * scroll path ends in ScrollTo, which reports the pixel shift; scale changes leave the visible
 * rectangle to the caller, except ZoomTo, which recentres.
 */
#include "framework/magnified_view_geometry.h"

#include "framework/zoom_ladder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// `value` rounded to a double. A 32-bit x86 build computes on the x87 unit, whose registers
// hold more precision than a double; without this a quotient such as 90 / (1/3) would round
// up to 31 there and to 30 in every other build. Storing through a volatile forces the
// rounding the other builds do.
double AsDouble(double value) {
    volatile double stored = value;
    return stored;
}

// Clamped before the cast, since converting an out-of-range double to int32_t is undefined
// behaviour.
int32_t Saturate(double x) {
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(x, kLow, kHigh));
}

int32_t Saturate(int64_t x) {
    return static_cast<int32_t>(std::clamp<int64_t>(x, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The new top-left corner on one axis: centred when the content is smaller than the client,
// else clamped to the content.
int32_t PlaceCorner(int32_t wanted, int32_t client, int32_t content) {
    if (content < client) {
        // Client 800 and content 300 give -250, so the content sits 250 pixels in from the edge;
        // an odd difference truncates toward zero.
        return -((client - content) / 2);
    }
    // Here content >= client, so the range is not empty: content 5000, client 800, wanted 4500
    // gives 4200.
    return std::clamp(wanted, 0, content - client);
}

int32_t& Along(VPoint& p, FScrollAxis axis) {
    return axis == FScrollAxis::kHorizontal ? p.h : p.v;
}
int32_t Along(const VPoint& p, FScrollAxis axis) {
    return axis == FScrollAxis::kHorizontal ? p.h : p.v;
}

} // namespace

VPoint FMagnifiedViewGeometry::Base() const {
    // A corner of 40000 has drawing origin 40000 % 16384 = 7232 and base 32768; a corner of -250
    // has origin -250 and base 0.
    return {visible_.top - drawingOrigin_.v, visible_.left - drawingOrigin_.h};
}

double FMagnifiedViewGeometry::MinimumScale() const {
    const int32_t side = std::min(documentSize_.v, documentSize_.h);
    // An empty document would divide by zero.
    if (side <= 0) {
        return zoom_ladder::kMinimumScale;
    }
    return std::max(zoom_ladder::kMinimumScale, 2.0 / side);
}

VPoint FMagnifiedViewGeometry::ScaledSize(double s) const {
    // Floor keeps content within the scaled document: 1000 pixels at scale 1/3 give 333.
    return {Saturate(std::floor(s * documentSize_.v)), Saturate(std::floor(s * documentSize_.h))};
}

void FMagnifiedViewGeometry::SetDocumentSize(VPoint size) {
    documentSize_ = size;
    contentSize_ = ScaledSize(scale_);
}

FScrollChange FMagnifiedViewGeometry::Resize(VPoint clientSize) {
    // The corner is kept and ScrollTo clamps or centres it for the new size.
    return ScrollTo(XRect::FromSize(visible_.TopLeft(), clientSize));
}

// ---- Conversions

VPoint FMagnifiedViewGeometry::DocToView(VPoint document) const {
    return DocToView(double(document.v), double(document.h));
}

VPoint FMagnifiedViewGeometry::DocToView(double documentV, double documentH) const {
    const VPoint base = Base();
    // The product is rounded to a double before the base is subtracted, so the floor agrees across
    // builds.
    return {Saturate(std::floor(AsDouble(scale_ * documentV) - base.v)),
            Saturate(std::floor(AsDouble(scale_ * documentH) - base.h))};
}

VPoint FMagnifiedViewGeometry::ViewToDoc(VPoint view) const {
    const VPoint base = Base();
    // The sum is formed in 64 bits, since base + view can pass 32 bits. At scale 3, base 0, view
    // 10 gives floor(3.33) = 3.
    return {Saturate(std::floor(AsDouble((int64_t(base.v) + view.v) / scale_))),
            Saturate(std::floor(AsDouble((int64_t(base.h) + view.h) / scale_)))};
}

XRect FMagnifiedViewGeometry::DocToViewRect(const VRect& document) const {
    const VPoint topLeft = DocToView(VPoint{document.top, document.left});
    const VPoint bottomRight = DocToView(VPoint{document.bottom, document.right});
    return XRect(topLeft.v, topLeft.h, bottomRight.v, bottomRight.h);
}

XRect FMagnifiedViewGeometry::ViewToDocRect(const VRect& view) const {
    const VPoint base = Base();
    const VPoint topLeft = ViewToDoc(VPoint{view.top, view.left});
    // At scale 3, a view bottom of 10 gives ceil(3.33) = 4, so document row 3, which covers view
    // rows 9..11, is included.
    return XRect(topLeft.v, topLeft.h,
                 Saturate(std::ceil(AsDouble((int64_t(base.v) + view.bottom) / scale_))),
                 Saturate(std::ceil(AsDouble((int64_t(base.h) + view.right) / scale_))));
}

VPoint FMagnifiedViewGeometry::ViewToContent(VPoint view) const {
    const VPoint base = Base();
    return {view.v + base.v, view.h + base.h};
}

VPoint FMagnifiedViewGeometry::ContentToView(VPoint content) const {
    const VPoint base = Base();
    return {content.v - base.v, content.h - base.h};
}

VPoint FMagnifiedViewGeometry::ClientToView(VPoint client) const {
    return {client.v + drawingOrigin_.v, client.h + drawingOrigin_.h};
}

VPoint FMagnifiedViewGeometry::ViewToClient(VPoint view) const {
    return {view.v - drawingOrigin_.v, view.h - drawingOrigin_.h};
}

XRect FMagnifiedViewGeometry::VisibleDocumentRect() const {
    const VPoint base = Base();
    // visible_ is in content coordinates; subtracting the base turns it into the view rectangle
    // ViewToDocRect expects.
    return ViewToDocRect(XRect(visible_).Offset(-base.v, -base.h));
}

// ---- Scrolling

FScrollChange FMagnifiedViewGeometry::ScrollTo(const VRect& content) {
    const XRect wanted(content);
    const VPoint size = wanted.Size();
    const VPoint corner = {PlaceCorner(wanted.top, size.v, contentSize_.v),
                           PlaceCorner(wanted.left, size.h, contentSize_.h)};
    const VPoint oldCorner = visible_.TopLeft();
    if (corner == oldCorner && size == visible_.Size()) {
        return {};
    }
    visible_ = XRect::FromSize(corner, size);
    // C++ % keeps the corner's sign, so a negative, centred corner gets base 0.
    drawingOrigin_ = {corner.v % kBaseStep, corner.h % kBaseStep};
    // Scrolling down 50 pixels gives shift v = -50: the window's pixels move up.
    return {true, {oldCorner.v - corner.v, oldCorner.h - corner.h}};
}

FScrollChange FMagnifiedViewGeometry::ScrollBy(VPoint delta) {
    return ScrollTo(XRect(visible_).Offset(delta));
}

FScrollChange FMagnifiedViewGeometry::CenterOn(VPoint document) {
    const VPoint centre = ViewToContent(DocToView(document));
    const VPoint client = ClientSize();
    const VPoint corner = {centre.v - client.v / 2, centre.h - client.h / 2};
    return ScrollTo(XRect::FromSize(corner, client));
}

FScrollChange FMagnifiedViewGeometry::PageDown() {
    // 9/10 of 555 is 499.5, truncated to 499.
    return ScrollBy({static_cast<int32_t>(0.9 * ClientSize().v), 0});
}

FScrollChange FMagnifiedViewGeometry::PageUp() {
    return ScrollBy({static_cast<int32_t>(-0.9 * ClientSize().v), 0});
}

// ---- Scroll bars

FScrollBarState FMagnifiedViewGeometry::ScrollBar(FScrollAxis axis) const {
    const int32_t content = Along(contentSize_, axis);
    int halvings = 0;
    // Content 100000 needs two halvings: 100000 >> 1 = 50000 is still above 32767, 100000 >> 2 =
    // 25000 is not.
    while ((content >> halvings) > 32767) {
        ++halvings;
    }
    return {0, content >> halvings, Along(ClientSize(), axis) >> halvings,
            Along(visible_.TopLeft(), axis) >> halvings, halvings};
}

FScrollChange FMagnifiedViewGeometry::HandleScroll(FScrollAxis axis, FScrollRequest request,
                                                   int32_t thumb) {
    const int32_t client = Along(ClientSize(), axis);
    const int32_t content = Along(contentSize_, axis);
    if (client >= content) {
        return {};
    }
    VPoint delta;
    XRect target = visible_;
    VPoint corner = target.TopLeft();
    switch (request) {
    case FScrollRequest::kLineBack:
        // A client of 800 scrolls 50 per line.
        Along(delta, axis) = -(client >> 4);
        return ScrollBy(delta);
    case FScrollRequest::kLineForward:
        Along(delta, axis) = client >> 4;
        return ScrollBy(delta);
    case FScrollRequest::kPageBack:
        Along(delta, axis) = -client;
        return ScrollBy(delta);
    case FScrollRequest::kPageForward:
        Along(delta, axis) = client;
        return ScrollBy(delta);
    case FScrollRequest::kThumbTrack:
    case FScrollRequest::kThumbPosition:
        // The thumb is shifted back up in 64 bits and saturated; with two halvings it moves in
        // steps of 4 content pixels.
        Along(corner, axis) = Saturate(int64_t(thumb) << ScrollBar(axis).halvings);
        break;
    case FScrollRequest::kTop:
        Along(corner, axis) = 0;
        break;
    case FScrollRequest::kBottom:
        // PlaceCorner clamps this to content - client.
        Along(corner, axis) = content;
        break;
    case FScrollRequest::kEndScroll:
        return {};
    }
    return ScrollTo(XRect::FromSize(corner, target.Size()));
}

// ---- Scale

double FMagnifiedViewGeometry::ResolveScale(double s) const {
    // The maximum is applied first, so MinimumScale wins should it exceed it; snapping comes after
    // the clamp.
    s = std::max(std::min(s, zoom_ladder::kMaximumScale), MinimumScale());
    return snap_ ? zoom_ladder::SnapDown(s) : s;
}

bool FMagnifiedViewGeometry::SetScale(double s) {
    // The scale is stored even when the content size does not change; the result only reports a
    // content change.
    scale_ = ResolveScale(s);
    const VPoint content = ScaledSize(scale_);
    if (content == contentSize_) {
        return false;
    }
    contentSize_ = content;
    return true;
}

bool FMagnifiedViewGeometry::ZoomTo(const VRect& document, double s) {
    const XRect r = XRect::Intersection(document, XRect::FromSize({0, 0}, documentSize_));
    if (r.IsEmpty()) {
        return false;
    }
    if (s == 0) {
        const VPoint client = ClientSize();
        // A client 800 wide and 600 tall with a rectangle 400 wide and 100 tall gives min(2, 6) =
        // 2.
        s = std::min(double(client.h) / r.Width(), double(client.v) / r.Height());
    }
    SetScale(s);
    CenterOn(
        {Saturate((int64_t(r.top) + r.bottom) / 2), Saturate((int64_t(r.left) + r.right) / 2)});
    return true;
}

double FMagnifiedViewGeometry::NextZoomIn() const {
    return zoom_ladder::NextZoomIn(scale_);
}

double FMagnifiedViewGeometry::NextZoomOut() const {
    return zoom_ladder::NextZoomOut(scale_);
}

bool FMagnifiedViewGeometry::CanZoomIn() const {
    // Rounded as in SetScale, so the comparison gives the same answer in every build.
    return AsDouble(ResolveScale(NextZoomIn())) > scale_;
}

bool FMagnifiedViewGeometry::CanZoomOut() const {
    return AsDouble(ResolveScale(NextZoomOut())) < scale_;
}

double FMagnifiedViewGeometry::FitScale(VPoint available) const {
    // Available 600 tall and 800 wide with a document 1200 tall and 1000 wide gives min(0.8, 0.5)
    // = 0.5.
    return std::min(double(available.h) / documentSize_.h, double(available.v) / documentSize_.v);
}

bool FMagnifiedViewGeometry::FitOnScreen(VPoint available, bool snap) {
    // The flag is restored afterwards, so the snap setting persists across the call.
    const bool saved = snap_;
    snap_ = snap;
    const bool changed = SetScale(FitScale(available));
    snap_ = saved;
    return changed;
}
