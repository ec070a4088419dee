/*
 * Turns tablet packets into a pressure percentage and applies it to the brush's size parameter.
 * The tablet facts live in one session-wide TTabletInfo.
 */
#include "tools/brush/pen_pressure.h"

#include "keepdrop/parameter.h"

#include <cstdlib>

namespace {

// A function-local static exists from first use with the default fields, so the tablet counts as
// disabled until SetTabletInfo is called.
TTabletInfo& Tablet() {
    static TTabletInfo tablet;
    return tablet;
}

} // namespace

void SetTabletInfo(TTabletInfo info) {
    Tablet() = std::move(info);
}

const TTabletInfo& TabletInfo() {
    return Tablet();
}

int32_t RoundedMulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return 0;
    const int64_t product = int64_t(a) * b;
    const int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
    return int32_t(negative ? -magnitude : magnitude);
}

int32_t PenPressurePercent(const FTabletPacket& packet, const TTabletInfo& tablet) {
    const int32_t buttons = packet[1], pressure = packet[4];
    const TPenCursor cursor = tablet.cursor ? tablet.cursor(packet[0]) : TPenCursor{};
    if (cursor.pressureButtonMask != 0 && (uint32_t(buttons) & cursor.pressureButtonMask) != 0)
        return RoundedMulDiv(pressure - cursor.pressMark, 100,
                             tablet.pressureMaximum - cursor.pressMark);
    return RoundedMulDiv(pressure - tablet.pressureMinimum, 100,
                         tablet.pressureMaximum - tablet.pressureMinimum);
}

// Restoring on a lift and saving on a touch-down each happen only once per transition, because
// lifted_ flips with them. Example: p = 50 gives h = 130 and p = 100 gives h = 0. h is applied
// only while it is below the saved value; otherwise the high value stays as it is.
void TPenState::Apply(int32_t p, TDoubleParameter& size) {
    if (p <= 0) {
        if (!lifted_) {
            size.SetHigh(savedHigh_);
            lifted_ = true;
            savedHigh_ = 0;
        }
        return;
    }
    if (lifted_) {
        savedHigh_ = size.High();
        lifted_ = false;
    }
    const int32_t h = int32_t((100 - p) * 2.6);
    if (h < savedHigh_)
        size.SetHigh(h);
}
