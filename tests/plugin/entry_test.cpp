// The three entry points driven by our host through the selector protocol: results, messages,
// host checks, and when the framework state is attached and torn down.

#include "base/string_table.h"
#include "host/testing/test_host.h"
#include "hostapi/plugin_error.h"
#include "hostapi/suite_error.h"
#include "platform/headless/headless_platform.h"
#include "plugin/framework_state.h"
#include "plugin/plugin.h"

#include <gtest/gtest.h>

extern "C" {
// Plain C entry points taking a selector, a parameter block, a data word and a result pointer,
// called here the way the host calls them.
void SELVAGEFILTER(int16_t, void*, intptr_t*, int16_t*);
void SELVAGESELECTION(int16_t, void*, intptr_t*, int16_t*);
void MAKEWORKPATHSELECTION(int16_t, void*, intptr_t*, int16_t*);
}

namespace {

using hostapp::Document;
using hostapp::Host;
using hostapp::MakeDocument;

// Each instance sets up a headless platform rooted at a temporary config folder, installed by
// ScopedPlatform while the instance lives, plus a host with default services.
class EntryTest : public testing::Test {
protected:
    // Members initialise in declaration order, config_, platform_, then scoped_, and each uses the
    // one before; reordering the declarations below would hand over uninitialised members.
    EntryTest()
        : config_(std::filesystem::temp_directory_path() / "selvage-entry-test"),
          platform_(config_), scoped_(platform_) {}

    // The texts of the messages shown so far.
    std::vector<std::string> Messages() const {
        // Message text is wide; narrowing it lets it be compared directly with strings::Load.
        std::vector<std::string> texts;
        for (const auto& m : platform_.Messages())
            texts.push_back(platform::Narrow(m.text));
        return texts;
    }

    std::filesystem::path config_;
    platform::HeadlessPlatform platform_;
    platform::ScopedPlatform scoped_;
    Host host_;
};

// A filter document with a layer transparency to receive the mask.
Document FilterDocument(int32_t mode = host::modeRGBColor) {
    // A 32 by 32 tile on a 64 by 48 document gives more than one tile, and the transparency gives
    // the mask somewhere to go, without which prepare fails with 1011.
    return MakeDocument(mode, 64, 48, {32, 32}, {.transparency = true});
}

TEST_F(EntryTest, AboutWritesNoResultAndAttachesNothing) {
    // Attach and teardown counts accumulate across all runs in the process, so each check compares
    // against a snapshot taken first.
    const int attaches = framework_state::AttachCount();
    for (PluginEntryProc entry : {&SELVAGEFILTER, &MAKEWORKPATHSELECTION})
        EXPECT_EQ(hostapp::RunAbout(entry, host_), 0);
    EXPECT_EQ(framework_state::AttachCount(), attaches);
    EXPECT_TRUE(platform_.Messages().empty()) << "the filter's about does nothing";

    // A result word the about call must leave alone.
    AboutRecord about{};
    // A prefilled value that can only survive if the about call writes nothing to the result.
    int16_t result = 777;
    intptr_t data = 0;
    SELVAGEFILTER(0, &about, &data, &result);
    EXPECT_EQ(result, 777);
}

// A host signed PSAd is refused by all three entries with errPlugInHostInsufficient, with no
// attach and no message.
TEST_F(EntryTest, HostSignedPSAdIsRefusedBeforeAnyStartUp) {
    host_.signature = host::signaturePSAd;
    const int attaches = framework_state::AttachCount();
    Document doc = FilterDocument();
    doc.AddSelection(255);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result,
              host::errPlugInHostInsufficient);
    EXPECT_EQ(hostapp::RunSelection(&SELVAGESELECTION, doc, host_).result,
              host::errPlugInHostInsufficient);
    EXPECT_EQ(hostapp::RunSelection(&MAKEWORKPATHSELECTION, doc, host_).result,
              host::errPlugInHostInsufficient);
    EXPECT_EQ(framework_state::AttachCount(), attaches);
    EXPECT_TRUE(platform_.Messages().empty());
}

TEST_F(EntryTest, MissingServicesAreRefused) {
    const hostapp::Service filterNeeds[] = {
        hostapp::Service::Progress, hostapp::Service::AdvanceState, hostapp::Service::DisplayPixels,
        hostapp::Service::BufferProcs};
    // A fresh Host on every pass, so exactly one service is missing at a time.
    for (auto service : filterNeeds) {
        Host host;
        host.Omit(service);
        Document doc = FilterDocument();
        EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host).result,
                  host::errPlugInHostInsufficient)
            << uint32_t(service);
    }
    // The selection entries need a wider set than the filter: property procs, new selection and
    // document info besides the shared ones.
    const hostapp::Service selectionNeeds[] = {
        hostapp::Service::PropertyProcs, hostapp::Service::Progress,
        hostapp::Service::DisplayPixels, hostapp::Service::BufferProcs,
        hostapp::Service::NewSelection,  hostapp::Service::DocumentInfo};
    for (auto service : selectionNeeds) {
        for (PluginEntryProc entry : {&SELVAGESELECTION, &MAKEWORKPATHSELECTION}) {
            Host host;
            host.Omit(service);
            Document doc = FilterDocument();
            EXPECT_EQ(hostapp::RunSelection(entry, doc, host).result,
                      host::errPlugInHostInsufficient)
                << uint32_t(service);
        }
    }
    // Every refusal above happened without showing anything.
    EXPECT_TRUE(platform_.Messages().empty());
}

TEST_F(EntryTest, UnsupportedModesFailAtPrepareWithMessage1005) {
    struct Case {
        int32_t mode;
        PluginEntryProc entry;
        bool selection;
    } cases[] = {
        {host::modeIndexedColor, &SELVAGEFILTER, false},
        {host::modeMultichannel, &SELVAGEFILTER, false},
        {11 /* RGB at 16 bits */, &SELVAGEFILTER, false},
        {host::modeBitmap, &SELVAGEFILTER, false},
        {host::modeDuotone, &SELVAGESELECTION, true}, // the filter accepts duotone, this does not
        {host::modeHSLColor, &SELVAGESELECTION, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        platform_.ClearMessages();
        Document doc = FilterDocument(c.mode);
        // The flag picks the driver that matches the entry's record kind.
        const auto run = c.selection ? hostapp::RunSelection(c.entry, doc, host_)
                                     : hostapp::RunFilter(c.entry, doc, host_);
        EXPECT_EQ(run.result, 1);
        // Only filter runs are checked for where they stopped; for selection entries only the
        // result and message are checked.
        if (!c.selection) {
            EXPECT_EQ(run.calls.back().selector, host::filterSelectorPrepare);
        }
        // Exactly one message, loaded from string 1005, and shown as a warning.
        EXPECT_EQ(Messages(), std::vector<std::string>{strings::Load(1005)});
        EXPECT_EQ(platform_.Messages()[0].kind, platform::MessageKind::Warning);
    }
}

TEST_F(EntryTest, DuotoneIsAcceptedByTheFilter) {
    Document doc = FilterDocument(host::modeDuotone);
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(run.result, 1110); // the session ended without applying
    EXPECT_TRUE(platform_.Messages().empty());
}

TEST_F(EntryTest, NoOutputChannelFailsAtPrepareWithMessage1011) {
    Document doc = MakeDocument(host::modeRGBColor, 64, 48); // no transparency, mask or alpha
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    // Result 1 at prepare with string 1011 when the document has nowhere to put the mask.
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.calls.back().selector, host::filterSelectorPrepare);
    EXPECT_EQ(Messages(), std::vector<std::string>{strings::Load(1011)});

    // A targeted alpha channel gives the mask a home.
    platform_.ClearMessages();
    // After a targeted alpha channel is added, the same document runs through to 1110 with no
    // message.
    doc.AddAlpha("Alpha 1", /*target=*/true);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, 1110);
    EXPECT_TRUE(platform_.Messages().empty());
}

TEST_F(EntryTest, StartEmptiesTheRectanglesSoTheHostProceedsToFinish) {
    Document doc = FilterDocument();
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    // Start leaves every rectangle empty, so the host makes no continue calls and goes on to
    // finish.
    EXPECT_EQ(run.continueCalls, 0);
    ASSERT_GE(run.calls.size(), 3u);
    // Start is the third selector the host sent.
    EXPECT_EQ(run.calls[2].selector, host::filterSelectorStart);
    EXPECT_FALSE(run.committed); // 1110: the host discards what was written

    // Called directly, start leaves every rectangle empty and prepare asks for its buffer.
    hostapp::ScopedHostServices services(doc, host_);
    FilterRecord& record = services.Record();
    record.inRect = {0, 0, 10, 10};
    record.outRect = {0, 0, 10, 10};
    record.maskRect = {0, 0, 10, 10};
    intptr_t data = 0;
    int16_t result = -1;
    SELVAGEFILTER(host::filterSelectorPrepare, &record, &data, &result);
    EXPECT_EQ(result, 0);
    // Prepare requests 262144 bytes of buffer space and sets all three paddings to -1.
    EXPECT_EQ(record.bufferSpace, 262144);
    EXPECT_EQ(record.inputPadding, -1);
    EXPECT_EQ(record.outputPadding, -1);
    EXPECT_EQ(record.maskPadding, -1);
    SELVAGEFILTER(host::filterSelectorStart, &record, &data, &result);
    // A rectangle counts as empty when its right edge equals its left.
    EXPECT_EQ(record.inRect.right, record.inRect.left);
    EXPECT_EQ(record.outRect.right, record.outRect.left);
    EXPECT_EQ(record.maskRect.right, record.maskRect.left);
}

TEST_F(EntryTest, UnknownSelectorsAndNullBlocks) {
    Document doc = FilterDocument();
    hostapp::ScopedHostServices filter(doc, host_);
    intptr_t data = 0;
    int16_t result = 0;
    // Selectors 6 and -1 are both outside the filter's set and give filterBadParameters.
    SELVAGEFILTER(6, &filter.Record(), &data, &result);
    EXPECT_EQ(result, host::filterBadParameters);
    SELVAGEFILTER(-1, &filter.Record(), &data, &result);
    EXPECT_EQ(result, host::filterBadParameters);

    for (PluginEntryProc entry : {&SELVAGEFILTER, &SELVAGESELECTION, &MAKEWORKPATHSELECTION}) {
        result = 0;
        // With no parameter block but a result pointer, every entry reports
        // errPlugInHostInsufficient.
        entry(1, nullptr, &data, &result);
        EXPECT_EQ(result, host::errPlugInHostInsufficient);
        entry(1, nullptr, nullptr, nullptr); // nowhere to write a result: nothing happens
    }
    EXPECT_TRUE(platform_.Messages().empty());
}

TEST_F(EntryTest, SelectionSelectorOtherThanExecuteIsRefused) {
    Document doc = FilterDocument();
    hostapp::ScopedHostServices selection(doc, host_, hostapp::RecordKind::Selection);
    intptr_t data = 0;
    for (PluginEntryProc entry : {&SELVAGESELECTION, &MAKEWORKPATHSELECTION}) {
        int16_t result = 0;
        // Selector 2 is refused by both selection entries with selectionBadParameters.
        entry(2, &selection.Params(), &data, &result);
        EXPECT_EQ(result, host::selectionBadParameters);
    }
}

TEST_F(EntryTest, FrameworkIsTornDownAfterANonZeroResultAndStartedAfresh) {
    Document bad = MakeDocument(host::modeRGBColor, 16, 16); // no output channel
    Document good = FilterDocument();

    const int attaches = framework_state::AttachCount();
    const int teardowns = framework_state::TearDownCount();
    // The bad document fails with 1 for want of an output channel; that one run both attached and
    // tore down, and leaves nothing attached.
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, bad, host_).result, 1);
    EXPECT_FALSE(framework_state::IsAttached());
    EXPECT_EQ(framework_state::AttachCount(), attaches + 1);
    EXPECT_EQ(framework_state::TearDownCount(), teardowns + 1);

    // The filter keeps its state from parameters through finish: one attach for the run.
    hostapp::ScopedHostServices services(good, host_);
    FilterRecord& record = services.Record();
    intptr_t data = 0;
    int16_t result = -1;
    SELVAGEFILTER(host::filterSelectorParameters, &record, &data, &result);
    EXPECT_EQ(result, 0);
    SELVAGEFILTER(host::filterSelectorPrepare, &record, &data, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(framework_state::IsAttached());
    // Parameters and prepare share one attach: the count rose by one over the failed run, not two.
    EXPECT_EQ(framework_state::AttachCount(), attaches + 2);
    SELVAGEFILTER(host::filterSelectorFinish, &record, &data, &result);
    EXPECT_EQ(result, 0);
    // Finish is where the successful run tears down.
    EXPECT_FALSE(framework_state::IsAttached());
    EXPECT_EQ(framework_state::TearDownCount(), teardowns + 2);
}

TEST_F(EntryTest, DeepDocumentsAreRefused) {
    Document doc = FilterDocument();
    hostapp::ScopedHostServices services(doc, host_);
    // Depth is raised on the document info alone, so the record's mode still reads as 8-bit RGB;
    // prepare must catch the mismatch itself.
    services.DocumentInfo()->depth = 16; // an 8-bit mode number on a 16-bit document
    intptr_t data = 0;
    int16_t result = 0;
    SELVAGEFILTER(host::filterSelectorPrepare, &services.Record(), &data, &result);
    // Refused the same way as an unsupported mode: result 1 and the single message 1005.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Messages(), std::vector<std::string>{strings::Load(1005)});
}

TEST_F(EntryTest, A256ColourDisplayEndsTheSessionWithMessage2069) {
    // With an 8-bit display the session ends with 1110 and one Stop message 2069, and the host
    // window is not left guarded.
    platform_.SetDisplayBitsPerPixel(8);
    Document doc = FilterDocument();
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, 1110);
    EXPECT_EQ(Messages(), std::vector<std::string>{strings::Load(2069)});
    EXPECT_EQ(platform_.Messages()[0].kind, platform::MessageKind::Stop);
    EXPECT_FALSE(platform_.HostWindowGuarded()) << "the host window is given back";
}

TEST_F(EntryTest, OldProcessorsAreWarnedUnlessTheUserSaidNotTo) {
    platform_.SetProcessor({6, 5});
    // Removing the config folder clears any stored DontWarnAboutBadCpu value, so the warning
    // dialog is sure to be shown.
    std::filesystem::remove_all(config_);
    // The user ticks "do not remind me again" and presses OK.
    platform_.QueueDialog(
        [](platform::HeadlessDialogControls& controls, platform::IDialogModel& model) {
            controls.Click(model, 580);
            controls.SetCheck(580, true);
            return 2;
        });
    Document doc = FilterDocument();
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, 1110);
    // Only dialog 131 was run, once.
    EXPECT_EQ(platform_.DialogsRun(), std::vector<int>{131});
    // Ticking the box stored 1 under DontWarnAboutBadCpu.
    EXPECT_EQ(platform_.ReadUserValue(u"DontWarnAboutBadCpu"), 1u);

    // Next time the dialog closes at once (it was run, but nothing was asked of the user).
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, 1110);
    EXPECT_EQ(platform_.DialogsRun().size(), 2u);
    // The stored setting is removed so it cannot reach later runs.
    std::filesystem::remove_all(config_);
}

} // namespace

namespace {

// A filter whose parameters call throws what the test asks for: the failure handling of Main.
class ThrowingFilter final : public TFilter {
public:
    explicit ThrowingFilter(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
    // Whatever the thrower throws leaves this method before its return, so Main's own catch
    // handling decides the result and the message.
    int16_t DoParameters() override {
        thrower_();
        return 0;
    }

private:
    std::function<void()> thrower_;
};

TEST_F(EntryTest, CaughtExceptionsBecomeMessagesAndResults) {
    struct Case {
        const char* name;
        std::function<void()> thrower;
        int16_t result;
        platform::MessageKind kind;
        std::string text;
    };
    const std::string cancelText = platform_.SystemErrorText(1223);
    // A host error gives result 2 and an information message, a non-standard exception gives 1
    // with an information message, and every other case gives 1 with a warning; both out-of-memory
    // paths share string 15003.
    const Case cases[] = {
        {"host error", [] { CheckHostError(-43); }, 2, platform::MessageKind::Information,
         platform_.SystemErrorText(2)},
        {"runtime error", [] { throw std::runtime_error("bad thing"); }, 1,
         platform::MessageKind::Warning, "bad thing"},
        {"cancel", [] { throw XCancel(); }, 1, platform::MessageKind::Warning, cancelText},
        {"out of memory", [] { throw std::bad_alloc(); }, 1, platform::MessageKind::Warning,
         strings::Load(15003)},
        {"suite out of memory", [] { CheckSuiteError(-148); }, 1, platform::MessageKind::Warning,
         strings::Load(15003)},
        {"not a standard exception", [] { throw 42; }, 1, platform::MessageKind::Information,
         strings::Load(15002)},
    };
    Document doc = FilterDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform_.ClearMessages();
        // Fresh host services for every case, so no record left over from an earlier throw is
        // reused.
        hostapp::ScopedHostServices services(doc, host_);
        ThrowingFilter filter(c.thrower);
        intptr_t data = 0;
        int16_t result = 0;
        // Main is called directly with the parameters selector, so DoParameters, and with it the
        // thrower, runs first.
        filter.Main(host::filterSelectorParameters, &services.Record(), &data, &result);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(platform_.Messages().size(), 1u);
        EXPECT_EQ(platform_.Messages()[0].kind, c.kind);
        EXPECT_EQ(platform::Narrow(platform_.Messages()[0].text), c.text);
        // After any caught failure the framework is left detached, as after the nonzero result in
        // the teardown case above.
        EXPECT_FALSE(framework_state::IsAttached()) << "torn down after an error";
    }
}

} // namespace
