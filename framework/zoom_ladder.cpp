/*
 * Steps along the ascending kLevels by a linear scan, clamping at the ladder's ends.
 */
#include "framework/zoom_ladder.h"

namespace zoom_ladder {

double NextZoomIn(double scale) {
    for (const double level : kLevels) {
        // A scale of 0.6666667 is not far enough below 2/3, so NextZoomIn skips 2/3 and returns 1.
        if (level >= scale + kZoomTolerance) {
            return level;
        }
    }
    return kMaximumScale;
}

double NextZoomOut(double scale) {
    for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it) {
        if (*it <= scale - kZoomTolerance) {
            return *it;
        }
    }
    return kMinimumScale;
}

double SnapDown(double scale) {
    for (auto it = kLevels.rbegin(); it != kLevels.rend(); ++it) {
        if (*it <= scale) {
            return *it;
        }
    }
    return kMinimumScale;
}

} // namespace zoom_ladder
