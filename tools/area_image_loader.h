#pragma once
// Loading a keep or drop area from an 8-bit grey image of the document's size, as if the
// image's marked pixels were painted with that area's highlighter: one undoable
// THiliterAction (tools/actions/hiliter_erase_action.h) through the area's update, which also
// removes those pixels from the other area. This is how a prepared trimap (white keep, black drop,
// grey unknown) becomes the keep and drop areas of a batch job:
//   LoadKeepDropAreaFromGray(1, w, h, trimap);   // white (255) pixels into the keep area
//   LoadKeepDropAreaFromGray(0, w, h, trimap);   // black (0) pixels into the drop area
//
// `pixels` holds `height` rows of `width` bytes, top row first, covering the document
// rectangle from its top-left corner. The marks are added to what the area holds already;
// nothing else is cleared. Returns true when an action was done (false: nothing to mark that
// is not marked already). Throws std::invalid_argument when the size is not the document's or
// the buffer is too small.
//
// Host thread only, inside a plug-in call with a host document.

#include <cstdint>
#include <span>

bool LoadKeepDropAreaFromGray(int selector, int32_t width, int32_t height,
                              std::span<const uint8_t> pixels);
