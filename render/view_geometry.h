#pragma once
// TViewGeometry: what a view tells the rendering about where its pixels go.
//
// Coordinates (all with y growing downward):
//   content  the document times the zoom; the scaled host images use it directly;
//   view     content minus `base` (a multiple of 16384 per axis, so view coordinates fit in
//            16 bits); update regions arrive in it;
//   client   view minus `drawingOrigin` (the visible top-left modulo 16384); the host's display
//            service is given client positions, as it draws with the window origin at 0,0.
//
// A plain value supplied by the view for each draw.

#include "base/vrect.h"

struct TViewGeometry {
    double scale = 1.0;   // the zoom factor: content = document × scale
    VPoint base;          // content = view + base
    VPoint drawingOrigin; // client = view − drawingOrigin

    VPoint ContentToClient(VPoint content) const {
        return {content.v - base.v - drawingOrigin.v, content.h - base.h - drawingOrigin.h};
    }
};
