#pragma once
// RunOperatorPass: the open scope's operator over an area of an image, in place.
//
// The area (clipped to the colour image's bounds) is walked tile by tile with the colour
// image's own tiles. For each tile the operator's area is begun (TOperatorArea), the colour
// image is read-locked and the output write-locked over the tile, and every row goes through
// Process with the output as both `out` and `old`. The colour step is the colour image's bytes
// per pixel and the output step the output's, so grayscale, RGB, Lab and CMYK images and both
// output layouts (opacity, or colour then opacity) take the same path. The operator's area is
// ended after every tile, also when Process or a lock throws; the error goes on to the caller,
// with the tiles done before it written.
//
// Throws std::invalid_argument when the colour image's bytes per pixel are not the operator's
// channel count or the output's are not the operator's output layout. Host thread only.

#include "image/offline_image.h"
#include "keepdrop/keep_drop_imp.h"

void RunOperatorPass(TKeepDropImp& op, IOfflineImage& output, const IOfflineImage& colour,
                     const VRect& area);
