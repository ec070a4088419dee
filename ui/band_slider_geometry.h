#pragma once
// The arithmetic of a horizontal slider with one or two thumbs: where a value sits on the
// track, which value a pointer position means, and which part of a two-thumb band a press
// takes hold of.
//
// The track runs from pixel `left` (the minimum) to pixel `right` (the maximum), both
// inclusive; values map linearly and are rounded to the nearest pixel or value. A value
// slider and a band slider (low..high, two thumbs and the stretch between them) share it.
//
// Plain functions of value types; any thread.

#include <cstdint>

struct TSliderTrack {
    int32_t left = 0;
    int32_t right = 0;
    int32_t minimum = 0;
    int32_t maximum = 0;
};

// The pixel of `value` (clamped to the range).
int32_t SliderPixel(const TSliderTrack& track, int32_t value);
// The value at pixel `x` (clamped to the range).
int32_t SliderValue(const TSliderTrack& track, int32_t x);

// What a press on a band slider takes hold of: nothing (off the track vertically is the
// caller's test), the low thumb, the high thumb or the band between them (which moves both).
enum class TBandPart { None, Low, High, Band };

// The part under pixel `x` for the band low..high. A thumb answers within `grab` pixels of its
// centre, the nearer one first; when the thumbs lie on top of each other the side of the press
// decides (left of them the low thumb, right the high one). Between the thumbs is the band;
// beyond the thumbs the nearer thumb jumps to the press.
TBandPart HitBand(const TSliderTrack& track, int32_t low, int32_t high, int32_t x, int32_t grab);

// A drag of a band slider: the part held and the value under the pointer when it went down.
struct TBandDrag {
    TBandPart part = TBandPart::None;
    int32_t startValue = 0; // the value under the pointer at the press
    int32_t startLow = 0;
    int32_t startHigh = 0;
};

struct TBand {
    int32_t low = 0;
    int32_t high = 0;
    friend constexpr bool operator==(const TBand&, const TBand&) = default;
};

// The band the drag asks for with the pointer at pixel `x`: a thumb follows the pointer and
// stops at the other thumb; the band moves as a whole, keeping its width, and stops at the
// ends of the range.
TBand DragBand(const TSliderTrack& track, const TBandDrag& drag, int32_t x);
