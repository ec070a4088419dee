#pragma once
// FToolView: what the tools need of the view a mouse event came from. The window code derives
// its views from it; tests use small fakes.
//
// Points and rectangles are in the view's tool coordinates: the coordinates in which the view
// hands mouse positions to the tools. Rectangles are half-open (right and bottom excluded).

#include "base/vrect.h"

#include <cstdint>

class FToolView {
public:
    virtual ~FToolView() = default;

    // True while this view holds the mouse capture (a drag is in progress in it).
    virtual bool HoldsCapture() const = 0;
    // The part of the view's area that is visible now.
    virtual VRect VisibleRect() const = 0;
    // Scrolls the visible area by (dv, dh).
    virtual void ScrollBy(int32_t dv, int32_t dh) = 0;
    // Draws a one-pixel line from `from` to `to` (both included) in exclusive-or mode: drawing
    // it twice erases it (the path outlines of the pen tools). Default: nothing.
    virtual void DrawXorLine(VPoint /*from*/, VPoint /*to*/) {}
    // Draws a focus rectangle in exclusive-or mode: drawing it twice erases it.
    virtual void DrawFocusRect(const VRect& rect) = 0;
    // Draws the outline of the ellipse inscribed in `rect` with the framework's outline pen in
    // exclusive-or mode (the brush outline): drawing it twice erases it. Default: nothing.
    virtual void DrawOutlineEllipse(const VRect& /*rect*/) {}
    // The same for a rectangle's outline (the magic fill's square). Default: a focus rectangle.
    virtual void DrawOutlineRectangle(const VRect& rect) { DrawFocusRect(rect); }
    // Maps a screen point to the view's tool coordinates (the brush tools' pointer sampler
    // reads the pointer on the screen). Only translations are expected: the tools map the
    // screen's origin and add. Default: the view sits at the screen's origin.
    virtual VPoint ScreenToView(VPoint screen) const { return screen; }
};
