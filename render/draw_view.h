#pragma once
// DrawView: paints part of a view of the host document through the host's display service.
//
// The draw builds the images of its view mode at the view's zoom (render/draw_images.h), then
// walks the update region, clipped to the picture, tile by tile on the picture's own tile
// grid, so that at most one tile of each image is locked at a time. For each tile:
//   1. the picture and the display mask (if any) are locked;
//   2. while the highlight opacity is above 0, the keep and drop areas are read at the view's
//      zoom into two 8-bit buffers and become the keep (KepC) and drop (DrpC) overlays, at the
//      highlight opacity;
//   3. the quick-mask image (if any) is read with padding 0, so that anything beyond it is
//      tinted fully, and becomes the quick-mask overlay (QuiC, opacity 128);
//   4. the solid-colour image (if any) is locked and becomes the solid-colour overlay (SolC,
//      opacity 255);
//   5. in the Clear view the mask picture is cut to three levels;
//   6. in the composite view the picture is composed over the layer below (the display mask
//      is then dropped, or replaced by the two layers' coverage when the layer below has
//      transparency);
//   7. the channels Chan leaves out are neutralised;
//   8. the host's display service draws the tile with its display mask and overlays (each
//      overlay is pushed on the front of the list, so the host gets solid colour, quick mask,
//      drop, keep) at the tile's client position.
// The overlay colours are converted to RGB with the host's colour services once per draw
// (used as they are when the host offers no colour services).
//
// Nothing is cached between draws: every draw reads the host's channels again, scaled by the
// host. Host errors end the draw with the exceptions of the host layer (a user cancel as
// XCancel); what was drawn before stays on screen.
//
// Host thread only, inside a plug-in call.

#include "image/region.h"
#include "render/render_inputs.h"
#include "render/rendering.h"
#include "render/view_geometry.h"

// `update` is in view coordinates. `platformContext` is the host's drawing context (on
// Windows the device context, whose window origin the caller keeps at 0,0 during the draw).
void DrawView(const TRendering& settings, const VRegion& update, const TViewGeometry& geometry,
              void* platformContext);
void DrawView(const TRendering& settings, const VRegion& update, const TViewGeometry& geometry,
              void* platformContext, const TRenderInputs& inputs);
