#pragma once
// FMagnifiedViewGeometry: the arithmetic of a scrolling, zooming view of one document, kept
// apart from any window so that it can be exercised exactly. The window code owns one, feeds
// it its client size and the scroll and zoom requests, and acts on what the calls report:
// ContentChanged work (the scroll bars, navigator rectangles) when something changed,
// scrolling the window's pixels by FScrollChange::shift, invalidating after zooms.
//
// Four coordinate spaces, all with y growing downward; points are (v, h) = (row, column):
//   document  image pixels.
//   content   document x scale, 32-bit: the whole scrollable area, origin at the image's
//             top-left corner.
//   view      content minus the base. The base is a multiple of 16384 in each axis, chosen so
//             that the visible part always has view coordinates below 32768: every drawing
//             call and every point handed to the tools fits in signed 16 bits.
//   client    view minus the drawing origin: window pixels.
// The visible rectangle (content coordinates) has the client's size. Its top-left corner is
// base + drawing origin, where the drawing origin is that corner's remainder modulo 16384
// (C++ `%`, so it takes the sign of the corner and the base of a negative corner is 0).
//
// Conversions round as follows:
//   DocToView:     floor(scale x document - base)
//   ViewToDoc:     floor((base + view) / scale)
//   DocToViewRect: both corners with DocToView.
//   ViewToDocRect: the top-left corner with ViewToDoc, the bottom-right corner rounded up, so
//                  that the document rectangle covers the view rectangle.
// Results beyond 32 bits saturate.
//
// A value type; one thread at a time.

#include "base/vrect.h"
#include "image/xrect.h"

#include <cstdint>

enum class FScrollAxis { kHorizontal, kVertical };

// The requests of a scroll bar. "Back" is up or left, "forward" down or right.
enum class FScrollRequest {
    kLineBack,
    kLineForward,
    kPageBack,
    kPageForward,
    kThumbTrack,
    kThumbPosition,
    kTop,
    kBottom,
    kEndScroll,
};

// What a scroll bar shows for one axis. The content extent is halved `halvings` times so that
// the range stays within 32767; the page and the position are halved alike.
struct FScrollBarState {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t page = 0;
    int32_t position = 0;
    int halvings = 0;

    friend constexpr bool operator==(const FScrollBarState&, const FScrollBarState&) = default;
};

// The outcome of a scroll. When `changed`, the visible rectangle moved or was resized; the
// window's pixels move by `shift` (the old top-left corner minus the new one) so that only
// the uncovered strip needs repainting.
struct FScrollChange {
    bool changed = false;
    VPoint shift;

    friend constexpr bool operator==(const FScrollChange&, const FScrollChange&) = default;
};

class FMagnifiedViewGeometry {
public:
    static constexpr int32_t kBaseStep = 16384;

    // No document (size 0 x 0), an empty client at content (0, 0), scale 1, snap off.
    FMagnifiedViewGeometry() = default;

    // ---- State
    VPoint DocumentSize() const { return documentSize_; }
    VPoint ContentSize() const { return contentSize_; }
    // The part of the content shown, in content coordinates; its size is the client size.
    XRect VisibleRect() const { return visible_; }
    VPoint ClientSize() const { return visible_.Size(); }
    // The visible top-left corner modulo 16384; both parts fit in signed 16 bits.
    VPoint DrawingOrigin() const { return drawingOrigin_; }
    // The visible top-left corner minus the drawing origin: a multiple of 16384 per axis.
    VPoint Base() const;
    double Scale() const { return scale_; }
    bool Snap() const { return snap_; }
    // The smallest scale allowed: 0.01, or more so that the document's smaller side keeps at
    // least 2 view pixels.
    double MinimumScale() const;

    // ---- Document and window
    // Takes the document's size (v = height, h = width) and recomputes the content size at
    // the current scale. The visible rectangle is left alone; the caller rescrolls if needed.
    void SetDocumentSize(VPoint size);
    // The window's client area got this size: the visible rectangle keeps its top-left corner
    // and is clamped or centred again.
    FScrollChange Resize(VPoint clientSize);

    // ---- Conversions
    VPoint DocToView(VPoint document) const;
    VPoint DocToView(double documentV, double documentH) const;
    VPoint ViewToDoc(VPoint view) const;
    XRect DocToViewRect(const VRect& document) const;
    XRect ViewToDocRect(const VRect& view) const;
    VPoint ViewToContent(VPoint view) const;
    VPoint ContentToView(VPoint content) const;
    VPoint ClientToView(VPoint client) const;
    VPoint ViewToClient(VPoint view) const;
    // The visible rectangle in document coordinates (ViewToDocRect of it).
    XRect VisibleDocumentRect() const;

    // ---- Scrolling
    // Moves the visible rectangle to `content` (content coordinates), whose size becomes the
    // client size. Per axis: content smaller than the client is centred (the corner is
    // -(client - content) / 2, rounded toward zero); otherwise the corner is clamped to
    // [0, content - client]. Reports no change when neither corner nor size moved.
    FScrollChange ScrollTo(const VRect& content);
    // ScrollTo of the visible rectangle moved by `delta`.
    FScrollChange ScrollBy(VPoint delta);
    // Scrolls so that the document point sits at the centre of the visible rectangle (the
    // corner is the point's content position minus half the client size, rounded toward 0).
    FScrollChange CenterOn(VPoint document);
    // The Page Down and Page Up keys: ScrollBy 9/10 of the client height, rounded toward 0.
    FScrollChange PageDown();
    FScrollChange PageUp();

    // ---- Scroll bars
    FScrollBarState ScrollBar(FScrollAxis axis) const;
    // A scroll bar's request. Ignored while the client is at least as large as the content on
    // that axis. Lines are a sixteenth of the client extent (shifted right by 4), pages the
    // whole extent; a thumb position is scaled back up by the bar's halvings; top goes to 0
    // and bottom to the content extent (then clamped); end-scroll does nothing.
    FScrollChange HandleScroll(FScrollAxis axis, FScrollRequest request, int32_t thumb = 0);

    // ---- Scale
    // When set, every new scale is rounded down to a zoom level.
    void SetSnap(bool snap) { snap_ = snap; }
    // Clamps s to 16 and then to MinimumScale(), rounds it down to a zoom level when the snap
    // flag is set, stores it and recomputes the content size. Returns true when the content
    // size changed (the caller then updates the scroll bars). The visible rectangle is left
    // alone.
    bool SetScale(double s);
    // Clips `document` to the document; an empty result changes nothing and returns false
    // (the caller beeps). Otherwise a scale of 0 becomes the one that fits the rectangle into
    // the client, SetScale runs, and the view centres on the rectangle's centre (integer
    // halves of left + right and top + bottom). The caller then invalidates the whole view.
    bool ZoomTo(const VRect& document, double s);
    // The zoom level steps from the current scale.
    double NextZoomIn() const;
    double NextZoomOut() const;
    // Whether zooming in or out one level would change the scale, once SetScale has clamped
    // the next level to this view's limits.
    bool CanZoomIn() const;
    bool CanZoomOut() const;
    // The scale at which the whole document fits in `available` (v = height, h = width).
    double FitScale(VPoint available) const;
    // SetScale(FitScale(available)) with the snap flag set to `snap` for the call only.
    // Returns what SetScale returns.
    bool FitOnScreen(VPoint available, bool snap);

private:
    // The scale SetScale(s) would store: clamped, then snapped when the flag is set.
    double ResolveScale(double s) const;
    VPoint ScaledSize(double s) const;

    VPoint documentSize_;
    VPoint contentSize_;
    XRect visible_;
    VPoint drawingOrigin_;
    double scale_ = 1.0;
    bool snap_ = false;
};
