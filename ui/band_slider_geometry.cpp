/*
 * Maps values to pixels on a slider track and back with rounded integer arithmetic. It also turns
 * presses and drags on a two-thumb band into the part hit and the new low and high. HitBand
 * decides which part a press grabs; DragBand then moves that part from the values recorded when
 * the drag began.
 */
#include "ui/band_slider_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Integer division rounded to the nearest, halves away from zero; `d` > 0.
int64_t DivideRounded(int64_t n, int64_t d) {
    // Rounds the magnitude, so 7 / 2 gives 4 and -7 / 2 gives -4.
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

} // namespace

int32_t SliderPixel(const TSliderTrack& track, int32_t value) {
    const int64_t span = int64_t(track.maximum) - track.minimum;
    if (span <= 0)
        return track.left;
    const int64_t v = std::clamp<int64_t>(value, track.minimum, track.maximum) - track.minimum;
    // 64-bit products keep value times width from overflowing: range 0..255 on pixels 0..100 with
    // value 128 gives 50.
    return int32_t(track.left + DivideRounded(v * (int64_t(track.right) - track.left), span));
}

int32_t SliderValue(const TSliderTrack& track, int32_t x) {
    const int64_t width = int64_t(track.right) - track.left;
    if (width <= 0)
        return track.minimum;
    const int64_t p = std::clamp<int64_t>(x, track.left, track.right) - track.left;
    const int64_t span = int64_t(track.maximum) - track.minimum;
    return int32_t(track.minimum + DivideRounded(p * span, width));
}

TBandPart HitBand(const TSliderTrack& track, int32_t low, int32_t high, int32_t x, int32_t grab) {
    const int32_t lowX = SliderPixel(track, low);
    const int32_t highX = SliderPixel(track, high);
    const int32_t toLow = std::abs(x - lowX);
    const int32_t toHigh = std::abs(x - highX);
    if (lowX == highX) {
        // One on top of the other: the side of the press says which one is meant.
        return x <= lowX ? TBandPart::Low : TBandPart::High;
    }
    // Within grab of either thumb, the nearer one wins, with ties going to low.
    if (toLow <= grab || toHigh <= grab)
        return toLow <= toHigh ? TBandPart::Low : TBandPart::High;
    if (x > lowX && x < highX)
        return TBandPart::Band;
    return x < lowX ? TBandPart::Low : TBandPart::High;
}

TBand DragBand(const TSliderTrack& track, const TBandDrag& drag, int32_t x) {
    const int32_t value = SliderValue(track, x);
    TBand band{drag.startLow, drag.startHigh};
    switch (drag.part) {
    case TBandPart::None:
        break;
    case TBandPart::Low:
        // Clamped against the other end, so low never passes high.
        band.low = std::min(value, drag.startHigh);
        break;
    case TBandPart::High:
        band.high = std::max(value, drag.startLow);
        break;
    case TBandPart::Band: {
        const int32_t width = drag.startHigh - drag.startLow;
        // Moves both ends by the value change, clamped so the band of the same width stays inside
        // the range.
        const int32_t low = std::clamp(drag.startLow + (value - drag.startValue), track.minimum,
                                       track.maximum - width);
        band = {low, low + width};
        break;
    }
    }
    return band;
}
