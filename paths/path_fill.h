#pragma once
// The path fill: a closed path turned into a change of the mask.
//
//  1. The path is flattened into a polygon (TPath::ToPolygon), R is its bounding box rounded
//     outward and clipped to the document rectangle D, G is R grown by the edge margin and
//     clipped to D.
//  2. A click inside the polygon (the half-open crossing rule of IsInsidePolygon) affects the
//     inside: the coverage buffer covers G. A click outside affects everything else: it
//     covers D.
//  3. The polygon is rasterized into the buffer tile by tile over R (exact area coverage),
//     blurred with σ of the edge width when σ > 0, and for an outside click inverted
//     (v → 255 − v, uniform tiles by their constants).
//  4. A TRenderAction made from the buffer is done on the document: the mask changes as a
//     brush stroke with that coverage would change it, and the path leaves the document.
// Errors while reading the host or building the action propagate; nothing was done then.
//
// Host thread only; the host services of the current call must be set.

#include "image/buffer_image.h"
#include "paths/path.h"

#include <memory>
#include <span>

// The coverage buffer of `polygon` for a click at `click` (document coordinates) with mask
// edge width `edgeWidth` (0..128), in the document rectangle `document` with tiles of
// `tileSize`. `inside` receives the result of the inside test.
std::unique_ptr<TBufferImage> BuildPathCoverage(std::span<const TDPoint> polygon, TDPoint click,
                                                int edgeWidth, const VRect& document,
                                                VPoint tileSize, bool* inside = nullptr);

// Fills the document's path into the mask for a click at `click` (document coordinates) and
// removes the path, as one undoable TRenderAction done on the host document.
void FillDocumentPath(TDPoint click, int edgeWidth);
