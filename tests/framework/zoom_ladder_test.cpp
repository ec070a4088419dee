// The zoom ladder: steps in and out with the tolerance, and rounding down to a level.

#include "framework/zoom_ladder.h"

#include <gtest/gtest.h>

namespace {

struct StepCase {
    double scale;
    double in;
    double out;
};

TEST(ZoomLadder, StepsFromSampleScales) {
    const StepCase cases[] = {
        {1.0, 2.0, 2.0 / 3},  {0.7, 1.0, 2.0 / 3}, {0.5, 2.0 / 3, 1.0 / 3},
        {12.5, 16.0, 12.0},   {16.0, 16.0, 12.0}, // top of the ladder: in stays at 16
        {0.01, 0.015, 0.01},                      // bottom: out stays at 0.01
        {0.005, 0.01, 0.01},                      // below every level
        {40.0, 16.0, 16.0},                       // above every level
        {1.0 / 3, 0.5, 0.25},
    };
    for (const StepCase& c : cases) {
        EXPECT_DOUBLE_EQ(zoom_ladder::NextZoomIn(c.scale), c.in) << "from " << c.scale;
        EXPECT_DOUBLE_EQ(zoom_ladder::NextZoomOut(c.scale), c.out) << "from " << c.scale;
    }
}

TEST(ZoomLadder, ScalesWithinTheToleranceCountAsTheLevel) {
    const double eps = zoom_ladder::kZoomTolerance;
    EXPECT_NEAR(eps, 4.768e-7, 1e-10);
    // A scale a hair off 1 steps as 1 would, in both directions.
    for (const double s : {1.0 - eps / 2, 1.0 + eps / 2}) {
        EXPECT_EQ(zoom_ladder::NextZoomIn(s), 2.0) << s;
        EXPECT_EQ(zoom_ladder::NextZoomOut(s), 2.0 / 3) << s;
    }
    // Further off than the tolerance, 1 itself is the next level.
    EXPECT_EQ(zoom_ladder::NextZoomIn(1.0 - 2 * eps), 1.0);
    EXPECT_EQ(zoom_ladder::NextZoomOut(1.0 + 2 * eps), 1.0);
}

TEST(ZoomLadder, WalksEveryLevelInOrder) {
    double s = zoom_ladder::kMinimumScale;
    for (size_t i = 1; i < zoom_ladder::kLevels.size(); ++i) {
        s = zoom_ladder::NextZoomIn(s);
        EXPECT_EQ(s, zoom_ladder::kLevels[i]) << i;
    }
    for (size_t i = zoom_ladder::kLevels.size() - 1; i-- > 0;) {
        s = zoom_ladder::NextZoomOut(s);
        EXPECT_EQ(s, zoom_ladder::kLevels[i]) << i;
    }
}

TEST(ZoomLadder, SnapsDownToTheLevelAtOrBelow) {
    const std::pair<double, double> cases[] = {
        {0.37, 1.0 / 3}, {1.0, 1.0},   {0.999, 2.0 / 3}, {15.9, 12.0},
        {16.0, 16.0},    {99.0, 16.0}, {0.012, 0.01},    {0.001, 0.01},
    };
    for (const auto& [scale, snapped] : cases) {
        EXPECT_DOUBLE_EQ(zoom_ladder::SnapDown(scale), snapped) << scale;
    }
}

} // namespace
