#pragma once
// TDrawImages: the host images one draw of a view composes, built at the view's zoom.
//
// By view mode m (VwMd) and plug-in kind:
//   picture         m 0: the source colours; m 3, 4: the working mask; m 1, 2, 5: the working
//                   colours, or with Chan 2, 4, 8, 16 the colour channel 0..3 alone as gray
//                   (from the same images as the working colours); any other Chan value,
//                   and a channel the document does not have (16 in RGB or Lab), shows the
//                   working colours with the unnamed channels neutralised tile by tile;
//   display mask    the filter's opacity: m 0 the output channel's prior contents (when it has
//                   any), m 2 and 5 the working mask; for the selection plug-in the target
//                   layer's transparency, when it has one;
//   quick mask      the selection plug-in's opacity, the same images as the filter's display
//                   mask; for the filter the document's selection, when there is one;
//   solid colour    m 1: the working mask;
//   background      m 5 with a display mask: the layer below's colours, and its transparency
//                   when it has one.
// Working colours are what the filter has written into its target layer's colours (so that
// decontamination shows) when it can write them, else the source colours; the working mask is
// the output channel as written so far.
//
// Every image of a draw is its own channel image, so each holds its own one lock: the working
// mask is built twice when the picture is the working colours and the mask is needed too.
//
// Owned by the draw, destroyed at its end. Host thread only; needs the current call's host
// services.

#include "image/offline_image.h"
#include "render/render_inputs.h"
#include "render/rendering.h"

#include <memory>

struct TDrawImages {
    std::unique_ptr<IOfflineImage> picture;
    std::unique_ptr<IOfflineImage> displayMask;
    std::unique_ptr<IOfflineImage> quickMask;
    std::unique_ptr<IOfflineImage> solidColour;
    std::unique_ptr<IOfflineImage> backgroundColour;
    std::unique_ptr<IOfflineImage> backgroundTransparency;

    // The picture's channels are cut down to those Chan names, tile by tile.
    bool channelSubset = false;
    // The colour channel the picture shows alone, or -1 when it shows every channel (or is
    // the mask).
    int32_t singleChannel = -1;

    // Builds the images for the settings' view mode and channels at `scale`.
    static TDrawImages Build(const TRendering& settings, const TRenderInputs& inputs, double scale);
};
