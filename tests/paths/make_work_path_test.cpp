// The make-work-path plug-in run through its entry point by our host: sources, the dialog and
// its stored settings, the path handed back, cancels and failures.

#include "base/string_table.h"
#include "host/testing/test_host.h"
#include "paths/create_path_dialog.h"
#include "paths/mask_fixtures.h"
#include "paths/path_preference.h"
#include "paths/path_records.h"
#include "paths/work_path_trace.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <filesystem>

// The plug-in's C entry point, handed to RunSelection for each run.
extern "C" void MAKEWORKPATHSELECTION(int16_t, void*, intptr_t*, int16_t*);

namespace {

using hostapp::Document;
using platform::HeadlessDialogControls;
using platform::IDialogModel;
using Dlg = CCreatePathDlg;

class MakeWorkPathTest : public testing::Test {
protected:
    // Each test gets its own folder, named after the test, as the platform's configuration folder,
    // so stored preferences never pass from one test to another.
    MakeWorkPathTest()
        : config_(std::filesystem::temp_directory_path() /
                  ("selvage-workpath-" +
                   std::string(testing::UnitTest::GetInstance()->current_test_info()->name()))),
          system_(Fresh(config_)), scoped_(system_) {
        // Setting the in-memory preference back to its defaults means every test starts from choke
        // 50 and tolerance 30, the values that runs without an answered dialog are checked
        // against.
        PathPreference().SetDefaults();
    }
    // The folder is removed with the test, whatever the preferences file held.
    ~MakeWorkPathTest() override { std::filesystem::remove_all(config_); }

    // Removes whatever an earlier run left and recreates the folder empty.
    static std::filesystem::path Fresh(const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return folder;
    }

    hostapp::RunResult Run(Document& document) {
        return hostapp::RunSelection(&MAKEWORKPATHSELECTION, document, host_);
    }

    // Answers the next dialog: `act` works the controls, then the button is pressed.
    void Answer(std::function<void(HeadlessDialogControls&, IDialogModel&)> act, int button = 1) {
        // The callback captures act and button by value, so it can run after Answer has returned;
        // button 2, as used in the cancel case, yields -128.
        system_.QueueDialog([act, button](HeadlessDialogControls& c, IDialogModel& m) {
            if (act)
                act(c, m);
            return button;
        });
    }

    // Turns each message's text into a narrow string so it compares directly with strings::Load
    // results.
    std::vector<std::pair<std::string, platform::MessageKind>> Messages() const {
        std::vector<std::pair<std::string, platform::MessageKind>> out;
        for (const auto& m : system_.Messages())
            out.emplace_back(platform::Narrow(m.text), m.kind);
        return out;
    }

    std::filesystem::path config_;
    platform::HeadlessPlatform system_;
    platform::ScopedPlatform scoped_;
    hostapp::Host host_;
};

// A grayscale document with a selection holding `mask`.
Document WithSelection(const workpath_test::Mask& mask) {
    Document document =
        hostapp::MakeDocument(host::modeGrayScale, mask.Width(), mask.Height(), {64, 64});
    // Each mask byte becomes one selection pixel; the document has the mask's size.
    document.AddSelection().SetBytes(mask.pixels);
    return document;
}

// The records the plug-in should return for `mask` at a choke and a tolerance.
std::vector<uint8_t> ExpectedRecords(const workpath_test::Mask& mask, int32_t choke,
                                     int32_t tolerance) {
    // Traces the mask with the threshold and squared tolerance derived from choke and tolerance,
    // then writes records against the mask's bounds, giving the bytes a run must match exactly.
    TTraceResult trace =
        workpath_test::Trace(mask, TraceThreshold(choke), TraceSquaredTolerance(tolerance));
    // The buffer is sized to the record count times the fixed record size before the records are
    // written.
    std::vector<uint8_t> bytes(PathRecordCount(trace) * kPathRecordBytes);
    WritePathRecords(trace, mask.bounds, bytes);
    return bytes;
}

} // namespace

TEST_F(MakeWorkPathTest, TracesTheSelectionIntoAWorkPath) {
    // 1000 columns: strips of 200 rows, so the bands cross strip edges.
    workpath_test::Mask mask = workpath_test::Blank({0, 0, 450, 1000});
    for (int32_t r = 0; r < 450; ++r)
        for (int32_t c = 0; c < 1000; ++c) {
            const double dy = r - 225.0, dx = c - 500.0;
            const double d = std::hypot(dy, dx);
            // A disc of radius 190 around row 225, column 500, whose inner part of radius 60 is a
            // checkerboard of 7-column by 5-row cells, so the trace yields many separate subpaths.
            mask.At(r, c) = d < 190 && (d > 60 || (c / 7 + r / 5) % 2) ? 255 : 0;
        }
    Document document = WithSelection(mask);
    const hostapp::RunResult run = Run(document);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(run.treatment, host::treatmentWorkPath);
    ASSERT_TRUE(run.pathRecords);
    // With no answer queued, the expected bytes use the default choke 50 and tolerance 30.
    EXPECT_EQ(*run.pathRecords, ExpectedRecords(mask, 50, 30));
    EXPECT_GT(ReadPathRecords(*run.pathRecords).subpaths.size(), 10u);
    EXPECT_EQ(run.leakedHandles, 0);
    // The wait cursor is shown once and removed again, leaving its depth at 0.
    EXPECT_EQ(system_.WaitCursorUses(), 1);
    EXPECT_EQ(system_.WaitCursorDepth(), 0);
}

TEST_F(MakeWorkPathTest, EmptySelectionGivesTheFillRuleAlone) {
    Document document = WithSelection(workpath_test::Blank({0, 0, 40, 30}));
    const hostapp::RunResult run = Run(document);
    EXPECT_EQ(run.result, 0);
    ASSERT_TRUE(run.pathRecords);
    EXPECT_EQ(run.pathRecords->size(), 26u);
    EXPECT_EQ(run.treatment, host::treatmentWorkPath);
}

TEST_F(MakeWorkPathTest, WithoutAnySourceShowsMessage1010) {
    // An RGB document with neither a selection nor a transparent layer offers no source, so the
    // run fails with result 1 and message 1010 before any dialog opens.
    Document document = hostapp::MakeDocument(host::modeRGBColor, 20, 20);
    const hostapp::RunResult run = Run(document);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(system_.Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, strings::Load(1010));
    EXPECT_TRUE(system_.DialogsRun().empty());
    EXPECT_FALSE(run.pathRecords);
}

TEST_F(MakeWorkPathTest, SourceFallsBackToTheOneThatExists) {
    // A layer with transparency (the target mask) and no selection: the stored selection
    // source becomes the channel, and the selection's radio is disabled.
    Document document =
        hostapp::MakeDocument(host::modeRGBColor, 30, 20, {16, 16}, {.transparency = true});
    workpath_test::Mask mask =
        workpath_test::FromArt({"........", "..####..", "..####..", "........"});
    workpath_test::Mask full = workpath_test::Blank({0, 0, 20, 30});
    // Copies the 4 by 8 art into the top-left corner of a 20 by 30 mask the size of the layer.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 8; ++c)
            full.At(r, c) = mask.At(r, c);
    document.TargetLayer()->transparency->SetBytes(full.pixels);
    bool channelChecked = false, selectionEnabled = true;
    Answer([&](HeadlessDialogControls& c, IDialogModel&) {
        channelChecked = c.GetCheck(Dlg::kChannelRadio);
        selectionEnabled = c.IsEnabled(Dlg::kSelectionRadio);
    });
    const hostapp::RunResult run = Run(document);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(channelChecked);
    EXPECT_FALSE(selectionEnabled);
    ASSERT_TRUE(run.pathRecords);
    EXPECT_EQ(*run.pathRecords, ExpectedRecords(full, 50, 30));

    // The other way round: a selection and no mask channel, with the channel stored.
    PathPreference().SetSource(TPathPreference::Source::TargetMask);
    Document selectionOnly = WithSelection(full);
    bool selectionChecked = false, channelEnabled = true;
    Answer([&](HeadlessDialogControls& c, IDialogModel&) {
        selectionChecked = c.GetCheck(Dlg::kSelectionRadio);
        channelEnabled = c.IsEnabled(Dlg::kChannelRadio);
    });
    const hostapp::RunResult other = Run(selectionOnly);
    EXPECT_EQ(other.result, 0);
    EXPECT_TRUE(selectionChecked);
    EXPECT_FALSE(channelEnabled);
    ASSERT_TRUE(other.pathRecords);
    EXPECT_EQ(*other.pathRecords, ExpectedRecords(full, 50, 30));
}

TEST_F(MakeWorkPathTest, DialogOpensWithTheLastConfirmedValues) {
    Document document = WithSelection(workpath_test::Disc(40, 20, 20, 12));
    Answer([](HeadlessDialogControls& c, IDialogModel& m) {
        // Choke is set with the slider and tolerance by typing, so both ways of input reach the
        // stored values.
        c.Slide(m, Dlg::kChokeSlider, 80);
        c.Type(m, Dlg::kToleranceEdit, u"120");
    });
    const hostapp::RunResult first = Run(document);
    EXPECT_EQ(first.result, 0);
    ASSERT_TRUE(first.pathRecords);
    EXPECT_EQ(*first.pathRecords, ExpectedRecords(workpath_test::Disc(40, 20, 20, 12), 80, 120));

    // Cancel after changing them: nothing is kept.
    Answer([](HeadlessDialogControls& c, IDialogModel& m) { c.Slide(m, Dlg::kChokeSlider, 3); }, 2);
    const hostapp::RunResult cancelled = Run(document);
    EXPECT_EQ(cancelled.result, -128);
    EXPECT_FALSE(cancelled.pathRecords);
    EXPECT_EQ(cancelled.leakedHandles, 0);

    // Another process: only the preferences file remembers.
    PathPreference().SetDefaults();
    int choke = -1, tolerance = -1;
    // After the defaults are set in memory, the dialog still opens at 80 and 120, which can then
    // only come from the file in config_.
    Answer([&](HeadlessDialogControls& c, IDialogModel&) {
        choke = c.GetSliderPos(Dlg::kChokeSlider);
        tolerance = c.GetSliderPos(Dlg::kToleranceSlider);
    });
    EXPECT_EQ(Run(document).result, 0);
    EXPECT_EQ(choke, 80);
    EXPECT_EQ(tolerance, 120);
}

TEST_F(MakeWorkPathTest, CancelDuringTheTraceGivesNoPath) {
    // Escape waiting while the trace runs: the progress report looks after one second and
    // sees it (the clock moves 10 ms per reading). A host cancel of a read ends it the same way.
    struct Case {
        const char* name;
        bool escape;
        int failingRead;
    };
    for (const Case c : {Case{"Escape", true, 0}, Case{"host cancel", false, 3}}) {
        SCOPED_TRACE(c.name);
        // A much larger disc than elsewhere keeps the trace running long enough to reach the
        // one-second check at 10 ms per clock reading.
        Document document = WithSelection(workpath_test::Disc(1200, 600, 600, 500));
        // Faults are set for each case; in the host-cancel case the third read answers kCancel.
        host_.faults.reads = {c.failingRead, hostapp::kCancel};
        if (c.escape) {
            system_.SetClockStep(10);
            system_.QueueKey(platform::vk::Escape);
        }
        const hostapp::RunResult run = Run(document);
        EXPECT_EQ(run.result, -128);
        EXPECT_FALSE(run.pathRecords);
        EXPECT_FALSE(document.workPath);
        EXPECT_EQ(run.leakedHandles, 0);
        EXPECT_TRUE(system_.Messages().empty());
        EXPECT_EQ(system_.WaitCursorDepth(), 0);
        // The clock step is put back so the next case starts with a still clock.
        system_.SetClockStep(0);
    }
}

TEST_F(MakeWorkPathTest, FailuresAreReportedOnceAndDisposeTheHandle) {
    struct Case {
        const char* name;
        hostapp::FaultInjection faults;
        std::vector<std::pair<std::string, platform::MessageKind>> messages;
    };
    hostapp::FaultInjection noHandle;
    noHandle.handles = {1, -1};
    hostapp::FaultInjection readError;
    // The second read fails with the host's bad-parameter error.
    readError.reads = {2, host::kSPBadParameterError};
    const Case cases[] = {
        // Out of memory: 15003 alone.
        {"no memory for the handle",
         noHandle,
         {{strings::Load(15003), platform::MessageKind::Warning}}},
        // Any other error: 1002, then the error itself.
        {"read error",
         readError,
         {{strings::Load(1002), platform::MessageKind::Stop},
          {"Bad parameter", platform::MessageKind::Warning}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up across runs, so they are cleared before each case and then compared in
        // full, order and kind included.
        system_.ClearMessages();
        host_.faults = c.faults;
        Document document = WithSelection(workpath_test::Disc(60, 30, 30, 20));
        const hostapp::RunResult run = Run(document);
        EXPECT_EQ(run.result, 1);
        EXPECT_FALSE(run.pathRecords);
        EXPECT_EQ(run.leakedHandles, 0);
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(MakeWorkPathTest, ADialogThatCannotOpenIsReportedNotTakenAsCancel) {
    // The dialog throws instead of returning a button, as when its resource cannot be loaded.
    system_.QueueDialog([](HeadlessDialogControls&, IDialogModel&) -> int {
        throw platform::XDialogFailed(1814, "The specified resource name cannot be found.");
    });
    Document document = WithSelection(workpath_test::Blank({0, 0, 40, 30}));
    const hostapp::RunResult run = Run(document);
    // A dialog that fails must look neither like a cancel (-128) nor like success.
    EXPECT_NE(run.result, -128);
    EXPECT_NE(run.result, 0);
    ASSERT_EQ(system_.Messages().size(), 1u);
    // The message is text 15004 followed by a space and the error's own description.
    EXPECT_EQ(Messages()[0].first,
              strings::Load(15004) + " The specified resource name cannot be found.");
    EXPECT_FALSE(run.pathRecords);
    EXPECT_EQ(run.leakedHandles, 0);
}
