#pragma once
// Disc sampling: the colours of the pixels in a small disc around a clicked pixel, added one by
// one to a colour sample. The eyedroppers, the magic brush, the wand and the highlighters all
// sample this way.
//
// The disc around the integer pixel `centre` with radius r (image pixels) holds the pixels of
// the square floor(centre - r) .. ceil(centre + r) (both included, clipped to the image) whose
// integer offset (dx, dy) from the centre has dx² + dy² < ceil(r²). Tools sample a disc about
// five screen pixels wide at any zoom: r = 2.5 / magnification (MagicSampleRadius). At 100 %
// that is the 21 pixels with dx² + dy² < 7; at 200 % the centre and its four edge neighbours.
//
// Host thread only (the colour image is locked tile by tile).

#include "base/vrect.h"

class IOfflineImage;
class TKeepDropColour;

// Adds the disc's pixels of `colours` (1 to 4 bytes per pixel; missing channels read 0) to
// `sample`. A disc wholly outside the image adds nothing.
void SampleDisc(const IOfflineImage& colours, VPoint centre, double radius,
                TKeepDropColour& sample);

// The sampling radius in image pixels at a view magnification.
constexpr double MagicSampleRadius(double scale) {
    return 2.5 / scale;
}
