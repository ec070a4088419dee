// The progress report: quiet first second, cancel test and redraw intervals, the display.

#include "base/os_error.h"
#include "base/progress_report.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using framework::TProgressReport;
using framework::TRecordingProgressUi;
using Event = TRecordingProgressUi::Event;

class ProgressReportTest : public ::testing::Test {
protected:
    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    TRecordingProgressUi ui;
    framework::ScopedProgressUi uiScope{ui};
};

TEST_F(ProgressReportTest, FirstSecondIsQuietEvenWithEscapeWaiting) {
    system.SetMilliseconds(5000);
    system.QueueKey(platform::vk::Escape);
    TProgressReport report(14, 0, 200);
    for (uint32_t at : {0u, 500u, 1000u}) {
        system.SetMilliseconds(5000 + at);
        EXPECT_EQ(report.Update(at / 10), TProgressReport::Result::Continue) << at;
    }
    EXPECT_TRUE(ui.Events().empty());
    system.SetMilliseconds(6001);
    EXPECT_EQ(report.Update(100), TProgressReport::Result::Cancel);
    // A cancel ends the update before the redraw.
    EXPECT_TRUE(ui.Events().empty());
}

TEST_F(ProgressReportTest, TimelineOfCancelTestsAndRedraws) {
    struct Step {
        uint32_t at;    // clock, ms after the start
        size_t redraws; // redraws so far
    };
    // Cancel tests every > 50 ms, redraws every > 200 ms.
    TProgressReport report(14, 100, 300);
    const std::vector<Step> steps = {
        {1001, 1}, // first redraw shows the display
        {1100, 1}, {1201, 1}, {1202, 2}, {1402, 2}, {1403, 3},
    };
    for (const Step& step : steps) {
        system.SetMilliseconds(step.at);
        EXPECT_EQ(report.Update(200), TProgressReport::Result::Continue);
        size_t redraws = 0;
        for (const Event& event : ui.Events())
            redraws += event.kind == Event::Redrawn;
        EXPECT_EQ(redraws, step.redraws) << step.at;
    }
    // Escape arriving 50 ms after the last test is not seen yet; 51 ms after, it is.
    system.QueueKey(platform::vk::Escape);
    system.SetMilliseconds(1452);
    EXPECT_EQ(report.Update(200), TProgressReport::Result::Continue);
    system.SetMilliseconds(1453);
    EXPECT_EQ(report.Update(200), TProgressReport::Result::Cancel);
    ASSERT_FALSE(ui.Events().empty());
    EXPECT_EQ(ui.Events().front().kind, Event::Shown);
    EXPECT_EQ(ui.Events().front().captionId, 1224);
    EXPECT_EQ(ui.Events()[1].percent, 50); // (200 - 100) * 100 / (300 - 100)
}

TEST_F(ProgressReportTest, UpdateOrThrowRaisesCancelAndTheDisplayGoesAtTheEnd) {
    system.SetClockStep(300); // every reading moves the clock on
    {
        TProgressReport report(13, 0, 0);
        report.UpdateOrThrow(1);
        report.UpdateOrThrow(2);
        report.UpdateOrThrow(3);
        report.UpdateOrThrow(4); // 1200 ms: shown, repainted without a position
        system.QueueKey(platform::vk::Escape);
        try {
            report.AdvanceOrThrow(1);
            FAIL() << "no cancel";
        } catch (const XCancel& cancel) {
            EXPECT_EQ(cancel.Code(), 1223u);
        }
        EXPECT_EQ(report.Current(), 5);
    }
    ASSERT_EQ(ui.Events().size(), 3u);
    EXPECT_EQ(ui.Events()[0].captionId, 1223);
    EXPECT_EQ(ui.Events()[1].percent, std::nullopt);
    EXPECT_EQ(ui.Events()[2].kind, Event::Removed);
}

TEST_F(ProgressReportTest, ClockWrapAroundIsMeasuredByDifference) {
    system.SetMilliseconds(0xFFFFFF00u);
    TProgressReport report(14, 0, 10);
    system.SetMilliseconds(0x100); // 512 ms later, across the wrap
    EXPECT_EQ(report.Update(1), TProgressReport::Result::Continue);
    EXPECT_TRUE(ui.Events().empty());
    system.SetMilliseconds(0x300); // 1024 ms later
    EXPECT_EQ(report.Update(1), TProgressReport::Result::Continue);
    EXPECT_EQ(ui.Events().size(), 2u);
}

} // namespace
