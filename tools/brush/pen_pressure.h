#pragma once
// Pen pressure from tablet packets, and what the brush family does with it.
//
// A packet (FTabletPacket) carries cursor, buttons, x, y and normal pressure. The pressure in
// percent needs facts about the tablet that only its driver knows, which the window that opens
// the tablet context hands over as a TTabletInfo (SetTabletInfo):
//  - for a cursor, its normal-pressure button (as a bit of the packet's buttons) and the press
//    mark of that button;
//  - the device's normal-pressure range.
// With that button down, p = RoundedMulDiv(pressure − mark, 100, maximum − mark); otherwise
// p = RoundedMulDiv(pressure − minimum, 100, maximum − minimum). RoundedMulDiv rounds to nearest.
//
// Host thread only.

#include "framework/tool.h"

#include <cstdint>
#include <functional>

class TDoubleParameter;

struct TPenCursor {
    uint32_t pressureButtonMask = 0; // the normal-pressure button, as a bit of the buttons word
    int32_t pressMark = 0;           // the pressure at which that button counts as down
};

struct TTabletInfo {
    bool enabled = false; // tablet support is switched on (command 32797)
    int32_t pressureMinimum = 0;
    int32_t pressureMaximum = 0;
    std::function<TPenCursor(int32_t cursor)> cursor; // may be empty: no pressure button
};

// The tablet of the session (disabled until set).
void SetTabletInfo(TTabletInfo info);
const TTabletInfo& TabletInfo();

// a × b / c rounded to nearest (halves away from zero); 0 for c = 0.
int32_t RoundedMulDiv(int32_t a, int32_t b, int32_t c);

// The pressure of `packet` in percent (not clamped; the caller treats p ≤ 0 as lifted).
int32_t PenPressurePercent(const FTabletPacket& packet, const TTabletInfo& tablet);

// What a brush keeps between packets: whether the pen is lifted and the high value of the
// size/edge parameter when it touched down.
class TPenState {
public:
    // Applies pressure p to `size`: at 0 the saved high value comes back; above 0 the high value
    // becomes trunc((100 − p) × 2.6) while that is below the saved one (clamped by the
    // parameter to [low, 255]), so firmer pressure narrows the soft edge down to the core.
    void Apply(int32_t p, TDoubleParameter& size);
    bool Lifted() const { return lifted_; }

private:
    bool lifted_ = true;
    int32_t savedHigh_ = 0;
};
