#pragma once
// RunOperatorPass: the open scope's operator over an area of an image, in place, on every
// processor (base/piece_pass.h).
//
// The area (clipped to the colour image's bounds) is cut into the colour image's own tiles.
// For each tile, on the calling thread in tile order, the colour pixels and the output's
// current pixels are read and the operator's area data read (TKeepDropImp::ReadPiece). Then,
// on any of the pass's threads, the piece's local colours are completed and every row goes
// through Process, on the operator itself or on one of its copies (one per thread), with the
// output as both `out` and `old`. Last, on the calling thread in tile order, the new pixels are
// written back and the local colours computed handed to the areas' caches. The colour step is
// the colour image's bytes per pixel and the output step the output's, so grayscale, RGB, Lab
// and CMYK images and both output layouts (opacity, or colour then opacity) take the same
// path. The result is the same for any number of threads.
//
// Host channels smaller than the document hold less than a tile: the pass covers the pixels
// both images hold.
//
// Errors (a lock, Process, no memory) go on to the caller once every thread has stopped; the
// tiles written before the failing one stay written, the others are not written.
//
// Throws std::invalid_argument when the colour image's bytes per pixel are not the operator's
// channel count or the output's are not the operator's output layout. Host thread only.

#include "base/piece_pass.h"
#include "image/offline_image.h"
#include "keepdrop/keep_drop_imp.h"

void RunOperatorPass(TKeepDropImp& op, IOfflineImage& output, const IOfflineImage& colour,
                     const VRect& area, const TPiecePass& pass = TPiecePass());
