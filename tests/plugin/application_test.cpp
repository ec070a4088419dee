// The editing session: how it starts, how its commands end it and what becomes the host's
// result, the message loop's pre-translation and idle step, and the preferences around it.
// Sessions run over a headless backend whose queued events stand for the user's input.

#include "base/string_table.h"
#include "framework/tool.h"
#include "history/action.h"
#include "host/testing/test_host.h"
#include "hostdoc/host_doc.h"
#include "platform/headless/headless_platform.h"
#include "plugin/script_loader.h"
#include "plugin/selvage_application.h"
#include "plugin/session_backend.h"
#include "prefs/binary_file.h"
#include "prefs/preference_codecs.h"
#include "prefs/preference_file.h"
#include "prefs/preferences_folder.h"
#include "tools/brush/pen_pressure.h"
#include "ui/headless/headless_ui_backend.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <stdexcept>

extern "C" {
void SELVAGEFILTER(int16_t, void*, intptr_t*, int16_t*);
void SELVAGESELECTION(int16_t, void*, intptr_t*, int16_t*);
}

namespace {

using platform::MessageAnswer;
using platform::MessageKind;

constexpr int kNotApplied = 1110;

// The display check's platform can be made to fail, as a lost display driver would; it notes
// the keyboard repeat speed it saw then.
class SessionPlatform final : public platform::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    int DisplayBitsPerPixel() override {
        speedDuringSession = KeyboardRepeatSpeed();
        if (failDisplay)
            throw std::runtime_error("display lost");
        return HeadlessPlatform::DisplayBitsPerPixel();
    }
    void SetCursor(int cursorResource) override {
        cursors.push_back(cursorResource);
        HeadlessPlatform::SetCursor(cursorResource);
    }
    bool failDisplay = false;
    int speedDuringSession = 0;
    std::vector<int> cursors; // every cursor set, in order
};

class ApplicationTest : public testing::Test {
protected:
    ApplicationTest()
        : config_(std::filesystem::temp_directory_path() / "selvage-application-test"),
          platform_((std::filesystem::remove_all(config_), config_)), scopedPlatform_(platform_),
          scopedBackend_(backend_) {
        // A script that runs out leaves without applying, as a user closing the window would.
        backend_.SetDrainedExitCode(kNotApplied);
    }
    ~ApplicationTest() override {
        THostDoc::Instance().ClearModified();
        std::filesystem::remove_all(config_);
    }

    void Command(int number) { backend_.QueueEvent(ui::CommandEvent{number, {}}); }

    // A 500 × 400 work view at 100 % (the picture no longer fits) with the hand picked by its
    // key, then the hand's drag from (250, 200) to (200, 170) pressed and moved.
    void QueueHandPressedAndMovedAtActualPixels() {
        constexpr int kH = 0x48;
        backend_.QueueEvent(ui::ViewSizeEvent{500, 400});
        Command(command_id::kActualPixels);
        backend_.QueueEvent(ui::KeyEvent{true, kH, 0, false});
        backend_.QueueEvent(ui::KeyEvent{false, kH, 0, false});
        backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Down, 250, 200, 0, false, {}});
        backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Drag, 200, 170, 0, false, {}});
    }

    std::vector<int> MessageIds() const {
        std::vector<int> ids;
        for (const auto& m : platform_.Messages()) {
            int id = 0;
            for (int candidate : {25, 1101, 1102, 1103, 2069, 2072, 15003})
                if (m.text == strings::LoadWide(candidate))
                    id = candidate;
            ids.push_back(id);
        }
        return ids;
    }

    std::filesystem::path config_;
    SessionPlatform platform_;
    platform::ScopedPlatform scopedPlatform_;
    ui::HeadlessUiBackend backend_;
    TScopedSessionBackend scopedBackend_;
    hostapp::Host host_;
};

hostapp::Document FilterDocument() {
    return hostapp::MakeDocument(host::modeRGBColor, 64, 48, {32, 32}, {.transparency = true});
}

// Marks the host's document modified, as an editing action does.
void ModifyDocument() {
    struct Edit final : FAction {
        Edit() : FAction(true, kModified) {}
        FAction* Toggle(FDocument&) override { return this; }
        uint32_t GetMemorySize() const override { return 0; }
    };
    THostDoc::Instance().DoAction(std::make_unique<Edit>());
    ASSERT_TRUE(THostDoc::Instance().IsModified());
}

TEST_F(ApplicationTest, SaveApplyReturnsZeroAndTheHostKeepsWhatWasWritten) {
    hostapp::Document doc = FilterDocument();
    Command(command_id::kSaveApply);
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.committed);

    Command(command_id::kSaveApply);
    doc.AddSelection(255);
    EXPECT_EQ(hostapp::RunSelection(&SELVAGESELECTION, doc, host_).result, 0);

    // No input at all: the session ends without applying and the host discards nothing new.
    const auto left = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(left.result, kNotApplied);
    EXPECT_FALSE(left.committed);
    EXPECT_TRUE(platform_.Messages().empty());
    EXPECT_FALSE(platform_.HostWindowGuarded());
}

TEST_F(ApplicationTest, A256ColourDisplayNeverStartsTheLoopAndGivesTheHostWindowBack) {
    platform_.SetDisplayBitsPerPixel(8);
    Command(command_id::kSaveApply);
    hostapp::Document doc = FilterDocument();
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    EXPECT_EQ(MessageIds(), std::vector<int>{2069});
    EXPECT_EQ(backend_.PendingEvents(), 1u) << "the Save/Apply was never taken";
    EXPECT_FALSE(platform_.HostWindowGuarded());
    EXPECT_EQ(platform_.KeyboardRepeatSpeed(), 31);
    EXPECT_FALSE(std::filesystem::exists(PreferencesFilePath())) << "nothing was read or written";
}

TEST_F(ApplicationTest, RepeatSpeedAndHostWindowAreRestoredWhenTheSessionThrows) {
    platform_.failDisplay = true;
    hostapp::Document doc = FilterDocument();
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_NE(run.result, 0);
    EXPECT_FALSE(run.committed);
    EXPECT_EQ(platform_.speedDuringSession, 16);
    EXPECT_EQ(platform_.KeyboardRepeatSpeed(), 31);
    EXPECT_FALSE(platform_.HostWindowGuarded());
}

TEST_F(ApplicationTest, ExitAsksOnlyWhenTheDocumentWasModified) {
    struct Case {
        const char* what;
        bool modified;
        int exitCommand;
        std::vector<MessageAnswer> answers;
        int result;
        size_t questions;
        size_t eventsLeft; // of Exit, Exit, Save/Apply
    } cases[] = {
        {"unmodified Exit", false, command_id::kExit, {}, kNotApplied, 0, 2},
        {"unmodified Exit (second command)", false, command_id::kExitToo, {}, kNotApplied, 0, 2},
        {"Yes applies", true, command_id::kExit, {MessageAnswer::Yes}, 0, 1, 2},
        {"No leaves", true, command_id::kExitToo, {MessageAnswer::No}, kNotApplied, 1, 2},
        // Cancel goes on; the next Exit is answered No.
        {"Cancel continues",
         true,
         command_id::kExit,
         {MessageAnswer::Cancel, MessageAnswer::No},
         kNotApplied,
         2,
         1},
        // Closing the box is Cancel; an answer it does not offer continues too.
        {"closed box continues",
         true,
         command_id::kExit,
         {MessageAnswer::None, MessageAnswer::Yes},
         0,
         2,
         1},
        {"any other answer continues",
         true,
         command_id::kExit,
         {MessageAnswer::Ok, MessageAnswer::No},
         kNotApplied,
         2,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_.ClearMessages();
        THostDoc::Instance().ClearModified();
        if (c.modified)
            ModifyDocument();
        for (MessageAnswer answer : c.answers)
            platform_.QueueMessageAnswer(answer);
        ui::HeadlessUiBackend backend;
        backend.SetDrainedExitCode(kNotApplied);
        const TScopedSessionBackend scoped(backend);
        backend.QueueEvent(ui::CommandEvent{c.exitCommand, {}});
        backend.QueueEvent(ui::CommandEvent{c.exitCommand, {}});
        // Taken only if the exits did not end the session.
        backend.QueueEvent(ui::CommandEvent{command_id::kSaveApply, {}});

        TSelvageApplication application;
        EXPECT_EQ(application.RunSession(), c.result);
        EXPECT_EQ(backend.PendingEvents(), c.eventsLeft);
        const std::vector<int> asked(c.questions, 25);
        EXPECT_EQ(MessageIds(), asked);
        for (const auto& m : platform_.Messages()) {
            EXPECT_EQ(m.kind, MessageKind::Warning);
            EXPECT_EQ(m.buttons, platform::MessageButtons::YesNoCancel);
        }
    }
}

TEST_F(ApplicationTest, PreferencesAreReadAtTheStartAndWrittenAtTheEnd) {
    // First use: no file, no message; first-run values and a reset workspace.
    TSelvageApplication application;
    EXPECT_EQ(application.RunSession(), kNotApplied);
    EXPECT_TRUE(platform_.Messages().empty());
    EXPECT_EQ(application.LastPreferencesStatus(), PrefStatus::NotThisFormat);
    EXPECT_EQ(application.WorkspaceResets(), 1);
    EXPECT_TRUE(std::filesystem::exists(PreferencesFilePath()));

    // Next time they are read back as they were written: nothing is reset.
    Command(command_id::kSaveApply);
    EXPECT_EQ(application.RunSession(), 0);
    EXPECT_EQ(application.LastPreferencesStatus(), PrefStatus::Ok);
    EXPECT_EQ(application.WorkspaceResets(), 1);
    EXPECT_TRUE(platform_.Messages().empty());
}

TEST_F(ApplicationTest, PreferencesThatCannotBeSavedAreReportedWithoutChangingTheResult) {
    // A plain file where the preferences folder should be: the preferences can be neither
    // read nor written.
    const std::filesystem::path folder = PreferencesFilePath().parent_path();
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "in the way";
    Command(command_id::kSaveApply);
    TSelvageApplication application;
    EXPECT_EQ(application.RunSession(), 0);
    EXPECT_EQ(application.LastPreferencesStatus(), PrefStatus::NotThisFormat);
    EXPECT_EQ(application.WorkspaceResets(), 1);
    EXPECT_EQ(MessageIds(), std::vector<int>{1102});
    EXPECT_EQ(platform_.Messages()[0].kind, MessageKind::Warning);
}

TEST_F(ApplicationTest, PreferencesOfAnotherVersionOrDamagedResetTheWorkspace) {
    {
        TSelvageApplication application; // writes a good file first
        application.RunSession();
    }
    const std::filesystem::path file = PreferencesFilePath();
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string version = strings::Load(1034);
    const size_t at = bytes.find(version);
    ASSERT_NE(at, std::string::npos) << "the header carries the version text";

    struct Case {
        const char* what;
        std::string content;
        PrefStatus status;
        int message;
    };
    std::string otherVersion = bytes;
    otherVersion[at + version.size() - 1] ^= 1;
    const std::string damaged = bytes + "not a record";
    const Case cases[] = {{"another version", otherVersion, PrefStatus::OtherVersion, 1103},
                          {"damaged", damaged, PrefStatus::Damaged, 1101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform_.ClearMessages();
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        TSelvageApplication application;
        EXPECT_EQ(application.RunSession(), kNotApplied);
        EXPECT_EQ(application.LastPreferencesStatus(), c.status);
        EXPECT_EQ(application.WorkspaceResets(), 1);
        EXPECT_EQ(MessageIds(), std::vector<int>{c.message});
        EXPECT_EQ(platform_.Messages()[0].kind, MessageKind::Warning);
    }
}

// An application that records what the loop hands it and fails in its idle work on demand.
class RecordingApplication final : public TSelvageApplication {
public:
    bool KeyDown(int key, uint32_t flags, bool repeat) override {
        seen.push_back("down " + std::to_string(key) + " " + std::to_string(flags) +
                       (repeat ? " repeat" : ""));
        return true;
    }
    bool KeyUp(int key, uint32_t flags) override {
        seen.push_back("up " + std::to_string(key) + " " + std::to_string(flags));
        return true;
    }
    bool MouseWheel(double notches, uint32_t flags) override {
        seen.push_back("wheel " + std::to_string(notches) + " " + std::to_string(flags));
        return true;
    }
    bool IdleHook() override {
        ++idleCalls;
        if (idleCalls == 1)
            throw std::bad_alloc();
        if (idleCalls == 2)
            throw 7;
        if (idleCalls == 3)
            throw std::logic_error("idle went wrong");
        return idleCalls < 6; // asks for two more calls, then rests
    }
    std::vector<std::string> seen;
    int idleCalls = 0;
};

TEST_F(ApplicationTest, TheLoopPreTranslatesInputAndReportsIdleFailures) {
    backend_.QueueEvent(ui::KeyEvent{true, 'B', ui::kScriptShift, true});
    backend_.QueueEvent(ui::KeyEvent{false, 'B', 0, false});
    backend_.QueueEvent(ui::WheelEvent{-240, 5, 5, ui::kScriptControl});
    backend_.QueueEvent(ui::WheelEvent{60, 5, 5, 0});
    RecordingApplication application;
    EXPECT_EQ(application.RunSession(), kNotApplied);
    EXPECT_EQ(application.seen,
              (std::vector<std::string>{"down 66 4 repeat", "up 66 0", "wheel -2.000000 8",
                                        "wheel 0.500000 0"}));

    // Each failing idle call ended that idle run; the fourth event's run went on while wanted.
    EXPECT_EQ(application.idleCalls, 6);
    ASSERT_EQ(platform_.Messages().size(), 3u);
    EXPECT_EQ(platform_.Messages()[0].text, strings::LoadWide(15003));
    EXPECT_EQ(platform::Narrow(platform_.Messages()[1].text),
              "Unknown exception caught in FApplication::OnIdle()!");
    EXPECT_EQ(platform::Narrow(platform_.Messages()[2].text), "idle went wrong");
    for (const auto& m : platform_.Messages())
        EXPECT_EQ(m.kind, MessageKind::Warning);
}

TEST_F(ApplicationTest, HelpOpensTheGuideBesideTheModuleOrSaysItIsMissing) {
    const std::filesystem::path module = config_ / "module";
    platform_.SetModuleFolder(module);
    Command(command_id::kHelp);
    TSelvageApplication application;
    application.RunSession();
    EXPECT_EQ(MessageIds(), std::vector<int>{2072});
    EXPECT_EQ(platform_.Messages()[0].kind, MessageKind::Information);
    EXPECT_TRUE(platform_.OpenedFiles().empty());

    const std::filesystem::path guide =
        module / strings::LoadWide(20105) / strings::LoadWide(20106);
    std::filesystem::create_directories(guide.parent_path());
    std::ofstream(guide) << "guide";
    platform_.ClearMessages();
    Command(command_id::kHelp);
    application.RunSession();
    EXPECT_TRUE(platform_.Messages().empty());
    EXPECT_EQ(platform_.OpenedFiles(), std::vector<std::filesystem::path>{guide});
}

TEST_F(ApplicationTest, OnlyTheValueOneSuppressesTheProcessorDialog) {
    platform_.SetProcessor({5, 9});
    hostapp::Document doc = FilterDocument();
    for (const auto& [value, shown] : {std::pair{0u, true}, {2u, true}, {1u, false}}) {
        platform_.WriteUserValue(u"DontWarnAboutBadCpu", value);
        bool asked = false;
        platform_.QueueDialog([&asked](platform::HeadlessDialogControls&, platform::IDialogModel&) {
            asked = true;
            return 1;
        });
        EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
        EXPECT_EQ(asked, shown) << value;
        EXPECT_EQ(platform_.ReadUserValue(u"DontWarnAboutBadCpu"), value) << "box left unticked";
    }
}

} // namespace

// A session script's answers wait on the platform for the boxes and dialogs that follow; the
// view's events go to the view's route, and nothing of them reaches the commands.
TEST_F(ApplicationTest, ScriptedAnswersReachThePlatformAndViewEventsTheView) {
    struct ViewRecorder final : TSelvageApplication {
        void ViewSized(const ui::ViewSizeEvent& size) override { routed.push_back(size); }
        void RouteMouse(const ui::MouseEvent& mouse) override { routed.push_back(mouse); }
        std::vector<ui::SessionEvent> routed;
    };
    ModifyDocument();
    std::vector<ui::ScriptEvent> events = ui::ParseSessionScript("view 200 100\n"
                                                                 "mouse down 10 10 image\n"
                                                                 "answer file masks/a b.png\n"
                                                                 "answer dialog cancel 1908=50\n"
                                                                 "wait 250\n"
                                                                 "answer message no\n"
                                                                 "command exit\n"
                                                                 "command apply\n");
    ResolveSessionScript(events);
    for (const ui::ScriptEvent& scripted : events)
        backend_.QueueEvent(scripted.event);
    ViewRecorder application;
    const uint32_t start = platform_.Milliseconds();
    EXPECT_EQ(application.RunSession(), kNotApplied) << "Exit was answered No";
    EXPECT_EQ(backend_.PendingEvents(), 1u) << "Save/Apply never ran";
    ASSERT_EQ(MessageIds(), std::vector<int>{25});
    EXPECT_EQ(platform_.Messages()[0].answer, MessageAnswer::No);
    EXPECT_EQ(application.routed, (std::vector<ui::SessionEvent>{
                                      ui::ViewSizeEvent{200, 100},
                                      ui::MouseEvent{ui::MousePhase::Down, 10, 10, 0, true, {}}}));
    EXPECT_GE(platform_.Milliseconds() - start, 250u);
    EXPECT_EQ(platform_.AskFile(platform::FileDialog{}), std::filesystem::path("masks/a b.png"));
}

TEST(SessionScriptCommands, NamesResolveToTheirNumbersAndAnUnknownNameIsItsLinesError) {
    std::vector<ui::ScriptEvent> events = ui::ParseSessionScript(
        "command apply\ncommand exit\ncommand undo\ncommand zoom-in\ncommand fit\n"
        "command invert\ncommand 5\n");
    ResolveSessionScript(events);
    std::vector<int> numbers;
    for (const ui::ScriptEvent& scripted : events)
        numbers.push_back(std::get<ui::CommandEvent>(scripted.event).number);
    EXPECT_EQ(numbers, (std::vector<int>{32768, 32771, 32792, 32850, 32852, 32795, 5}));
    for (const auto& [name, number] : ScriptCommandNames())
        EXPECT_EQ(ScriptCommandNumber(name), number) << name << " is named twice";

    for (const char* bad : {"command apply\n\ncommand Apply\n", "view 9 9\n# x\ncommand zoom\n",
                            "command 1\nwait 1\nanswer dialog ok 1=2 name=3\n"}) {
        std::vector<ui::ScriptEvent> script = ui::ParseSessionScript(bad);
        try {
            ResolveSessionScript(script);
            ADD_FAILURE() << bad;
        } catch (const ui::SessionScriptError& error) {
            EXPECT_EQ(error.line(), 3) << bad;
        }
    }
}

namespace {

// A scripted session reaches the tools through the work view: H picks the hand, a drag scrolls
// the view by the pointer's travel, and Page Down scrolls by nine tenths of the view's height.
TEST_F(ApplicationTest, ScriptedKeysAndMouseReachTheToolsThroughTheWorkView) {
    hostapp::Document doc =
        hostapp::MakeDocument(host::modeRGBColor, 2000, 1500, {128, 128}, {.transparency = true});
    constexpr int kPageDown = 0x22;
    QueueHandPressedAndMovedAtActualPixels();
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Up, 200, 170, 0, false, {}});
    backend_.QueueEvent(ui::KeyEvent{true, kPageDown, 0, false});
    backend_.QueueEvent(ui::KeyEvent{true, kPageDown, 0, true}); // held: the key repeats
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    for (const auto& m : platform_.Messages())
        ADD_FAILURE() << "message: " << platform::Narrow(m.text);

    std::vector<VPoint> moves;
    for (const ui::ScrollRecord& scroll : backend_.Scrolls())
        moves.push_back(scroll.by);
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(std::abs(moves[0].h), 50);
    EXPECT_EQ(std::abs(moves[0].v), 30);
    EXPECT_EQ(std::abs(moves[1].h), 0);
    EXPECT_EQ(std::abs(moves[1].v), 360); // 9/10 of 400
    EXPECT_EQ(std::abs(moves[2].h), 0);
    EXPECT_EQ(std::abs(moves[2].v), 160); // the rest of the way to the bottom
}

// A session that ends in the middle of a drag leaves no tool behind: the next session starts
// with an empty stack and no button held, so its keys reach the tools at once.
TEST_F(ApplicationTest, ASessionEndedMidDragLeavesNoToolForTheNext) {
    hostapp::Document doc =
        hostapp::MakeDocument(host::modeRGBColor, 2000, 1500, {128, 128}, {.transparency = true});
    backend_.QueueEvent(ui::ViewSizeEvent{500, 400});
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Down, 100, 100, 0, false, {}});
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Drag, 120, 110, 0, false, {}});
    Command(command_id::kSaveApply); // the button is still held
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, 0);
    EXPECT_EQ(CurrentTool(), nullptr);
    EXPECT_FALSE(ToolContext().mouseDown);

    QueueHandPressedAndMovedAtActualPixels();
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Up, 200, 170, 0, false, {}});
    Command(command_id::kExit);
    hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(backend_.Scrolls().size(), 1u) << "the hand tool took the drag";
}

// The work view's scroll bars and its navigators take their input through the session: a page
// down on the vertical bar, then a drag inside a navigator's mark, which moves the work view by
// the navigator's pixels at its scale (1/12 for this document).
TEST_F(ApplicationTest, ScrollBarsAndNavigatorsMoveTheWorkView) {
    hostapp::Document doc =
        hostapp::MakeDocument(host::modeRGBColor, 2000, 1500, {128, 128}, {.transparency = true});
    std::istringstream script("view 500 400\n"
                              "command 32853\n" // actual pixels
                              "scroll vertical page-forward\n"
                              "command 32803\n"
                              // the mark: rows 950 to 1350, columns 750 to 1250
                              "mouse down 80 95 navigator 1\n"
                              "mouse drag 84 95 navigator 1\n"
                              "mouse up 84 95 navigator 1\n"
                              "mouse down 1 1 navigator 2\n" // no such navigator: ignored
                              "command exit\n");
    for (const ui::ScriptEvent& event :
         ui::ParseSessionScript(std::string(std::istreambuf_iterator<char>(script), {})))
        backend_.QueueEvent(event.event);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    for (const auto& m : platform_.Messages())
        ADD_FAILURE() << "message: " << platform::Narrow(m.text);
    std::vector<VPoint> moves;
    for (const ui::ScrollRecord& scroll : backend_.Scrolls())
        moves.push_back(scroll.by);
    EXPECT_EQ(moves, (std::vector<VPoint>{{-400, 0}, {0, -48}}));
}

} // namespace

namespace {

// The view modes of the navigators kept in the preferences file, in file order.
std::vector<int32_t> NavigatorModesInPreferences() {
    FBinaryFile file(PreferencesFilePath(), FBinaryFile::Access::Read);
    std::vector<int32_t> modes;
    std::vector<uint8_t> data;
    while (const std::optional<uint32_t> tag = ReadRecord(file, data))
        if (*tag == kMapWindowTag)
            if (const auto record = TMapWindowRecord::Decode(data))
                modes.push_back(record->viewMode);
    return modes;
}

// Navigators opened in one session come back in the next: the second session makes new ones
// only up to the limit of twenty, counting the two it restored.
TEST_F(ApplicationTest, NavigatorsAreKeptInThePreferencesAcrossSessions) {
    hostapp::Document doc = FilterDocument();
    backend_.QueueEvent(ui::ViewSizeEvent{300, 200});
    Command(ui::TMapWindowManager::kNewNavigatorCommand);
    Command(233); // the mask view's navigator
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    EXPECT_EQ(NavigatorModesInPreferences(), (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(backend_.OpenViews().empty()) << "the session's windows close with it";

    backend_.QueueEvent(ui::ViewSizeEvent{300, 200});
    for (int i = 0; i < 19; ++i)
        Command(ui::TMapWindowManager::kNewNavigatorCommand);
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    const std::vector<int32_t> modes = NavigatorModesInPreferences();
    ASSERT_EQ(modes.size(), 20u);
    EXPECT_EQ(modes[1], 3);
    EXPECT_EQ(platform_.Beeps(), 0) << "the disabled command does nothing";
}

// The pressure of a packet is measured on the axis of the tablet the window shell reports once
// its work window is open, from the press mark of the packet's cursor while that cursor's
// pressure button is down; without a tablet the packets are a scripted pen's, on 0 to 1023.
TEST_F(ApplicationTest, PenPressureIsMeasuredOnTheTabletTheShellReports) {
    hostapp::Document doc = FilterDocument();
    backend_.QueueEvent(ui::ViewSizeEvent{300, 200});
    Command(command_id::kExit);
    hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(PenPressurePercent({0, 1, 0, 0, 512}, TabletInfo()), 50);

    backend_.SetTablet(
        ui::TabletDevice{100, 2100, [](uint32_t cursor) {
                             return cursor == 2 ? ui::TabletCursor{0x4, 500} : ui::TabletCursor{};
                         }});
    backend_.QueueEvent(ui::ViewSizeEvent{300, 200});
    Command(command_id::kExit);
    hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    const TTabletInfo& tablet = TabletInfo();
    EXPECT_TRUE(tablet.enabled);
    const std::pair<FTabletPacket, int32_t> cases[] = {
        {{2, 0x4, 0, 0, 1300}, 50}, // (1300 − 500) / (2100 − 500)
        {{2, 0x4, 0, 0, 400}, -6},  // below the press mark: lifted
        {{2, 0x1, 0, 0, 1100}, 50}, // the button up: from the axis' minimum
        {{1, 0x4, 0, 0, 1100}, 50}, // another cursor, without a pressure button
        {{2, 0x4, 0, 0, 2100}, 100},
    };
    for (const auto& [packet, percent] : cases)
        EXPECT_EQ(PenPressurePercent(packet, tablet), percent) << packet[0] << " " << packet[4];
}

// The palettes shown, the tablet switch and the work window's state chosen in one session are
// those of the next: the second session reads them and writes them back unchanged.
TEST_F(ApplicationTest, PaletteLayoutAndTabletSwitchAreKeptAcrossSessions) {
    hostapp::Document doc = FilterDocument();
    auto records = [] {
        FBinaryFile file(PreferencesFilePath(), FBinaryFile::Access::Read);
        std::map<uint32_t, std::vector<uint8_t>> found;
        std::vector<uint8_t> data;
        while (const std::optional<uint32_t> tag = ReadRecord(file, data))
            found[*tag] = data;
        return found;
    };
    backend_.QueueEvent(ui::ViewSizeEvent{300, 200});
    Command(command_id::kKeepDropDetails);
    Command(command_id::kTipsPalette);
    Command(command_id::kTablet);
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    auto first = records();
    EXPECT_EQ(first[command_id::kKeepDropDetails].at(0), 1);
    EXPECT_EQ(first[command_id::kTipsPalette].at(0), 0);
    EXPECT_EQ(first[command_id::kToolboxPalette].at(0), 1);
    EXPECT_EQ(first[command_id::kOptionsPalette].at(6), 0) << "tablet support switched off";
    EXPECT_EQ(first[ui::TWorkWindow::kWorkWindowTag], std::vector<uint8_t>{1});

    backend_.QueueEvent(ui::ViewSizeEvent{300, 200});
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    auto second = records();
    for (uint32_t tag : {command_id::kKeepDropDetails, command_id::kTipsPalette,
                         command_id::kToolboxPalette, command_id::kOptionsPalette})
        EXPECT_EQ(second[tag], first[tag]) << tag;
}

} // namespace

namespace {

constexpr int kI = 'I', kZ = 'Z', kQ = 'Q', kBackspace = 0x08;

void Key(ui::HeadlessUiBackend& backend, int key, uint32_t modifiers = 0) {
    backend.QueueEvent(ui::KeyEvent{true, key, modifiers, false});
    backend.QueueEvent(ui::KeyEvent{false, key, modifiers, false});
}

// Ctrl with the key whose Shift character is "+" zooms in on any layout; here the layout puts
// "+" on the ;/: key (VK_OEM_1). The fitted picture cannot scroll; zoomed in, Page Down does.
TEST_F(ApplicationTest, CtrlWithTheKeyOfPlusZoomsInOnAnyLayout) {
    hostapp::Document doc =
        hostapp::MakeDocument(host::modeRGBColor, 2000, 1500, {128, 128}, {.transparency = true});
    constexpr int kOem1 = 0xBA;
    constexpr int kPageDown = 0x22;
    platform_.SetKeyGivingPlus(kOem1);
    backend_.QueueEvent(ui::ViewSizeEvent{500, 400});
    Key(backend_, kPageDown);
    Key(backend_, kOem1, ui::kScriptControl);
    Key(backend_, kPageDown);
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    EXPECT_EQ(backend_.Scrolls().size(), 1u);
}

// A drag whose capture another window took ends as cancelled: later moves are only hovering
// and the keys work again at once.
TEST_F(ApplicationTest, ADragThatLosesTheCaptureEndsCancelled) {
    hostapp::Document doc =
        hostapp::MakeDocument(host::modeRGBColor, 2000, 1500, {128, 128}, {.transparency = true});
    constexpr int kPageDown = 0x22;
    QueueHandPressedAndMovedAtActualPixels();
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::CaptureLost, 0, 0, 0, false, {}});
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Drag, 100, 100, 0, false, {}});
    Key(backend_, kPageDown);
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    std::vector<VPoint> moves;
    for (const ui::ScrollRecord& scroll : backend_.Scrolls())
        moves.push_back({std::abs(scroll.by.v), std::abs(scroll.by.h)});
    EXPECT_EQ(moves, (std::vector<VPoint>{{30, 50}, {360, 0}}));
    EXPECT_EQ(backend_.Captured(), std::nullopt);
}

// The cursor follows the keys at once, not at the next mouse move: Space held over the work
// view shows the hand, and letting it go gives back the tool's own cursor.
TEST_F(ApplicationTest, TheCursorFollowsTheKeys) {
    hostapp::Document doc = FilterDocument();
    constexpr int kSpace = 0x20;
    constexpr int kHandCursor = 3315;
    backend_.QueueEvent(ui::ViewSizeEvent{64, 48});
    backend_.QueueEvent(ui::MouseEvent{ui::MousePhase::Drag, 20, 20, 0, false, {}}); // hovering
    backend_.QueueEvent(ui::KeyEvent{true, kSpace, 0, false});
    backend_.QueueEvent(ui::KeyEvent{false, kSpace, 0, false});
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    ASSERT_GE(platform_.cursors.size(), 3u);
    const auto hand = std::find(platform_.cursors.begin(), platform_.cursors.end(), kHandCursor);
    ASSERT_NE(hand, platform_.cursors.end()) << "the hand cursor came with the key";
    EXPECT_NE(platform_.cursors.front(), kHandCursor);
    EXPECT_EQ(platform_.cursors.back(), platform_.cursors.front())
        << "the tool's own cursor came back with the key's release";
}

// The accelerators and the application's own keys reach the commands: Ctrl+I inverts the mask,
// Ctrl+Z and Backspace undo, Ctrl+Y redoes, and what the host keeps is the last state.
TEST_F(ApplicationTest, AcceleratorsAndKeysRunTheEditingCommands) {
    hostapp::Document doc = FilterDocument();
    doc.TargetLayer()->transparency->Fill([](int32_t v, int32_t h) { return uint8_t(v * 4 + h); });
    const std::vector<uint8_t> before = doc.TargetLayer()->transparency->Bytes();
    backend_.QueueEvent(ui::ViewSizeEvent{100, 100});
    Key(backend_, kI, ui::kScriptControl);  // inverted
    Key(backend_, kI, ui::kScriptControl);  // back
    Key(backend_, kBackspace);              // inverted again
    Key(backend_, kZ, ui::kScriptControl);  // back
    Key(backend_, 'Y', ui::kScriptControl); // inverted
    Key(backend_, kQ);                      // the view mode steps on; the mask is not touched
    Command(command_id::kSaveApply);
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(run.result, 0);
    std::vector<uint8_t> inverted = before;
    for (uint8_t& value : inverted)
        value = uint8_t(255 - value);
    EXPECT_EQ(doc.TargetLayer()->transparency->Bytes(), inverted);
    EXPECT_EQ(platform_.Beeps(), 0);
    EXPECT_TRUE(platform_.Messages().empty());
}

// A disabled command does nothing but beep: Undo with nothing to undo, Invert while the colours
// are modified.
TEST_F(ApplicationTest, DisabledCommandsAndTheirAcceleratorsDoNothing) {
    hostapp::Document doc = FilterDocument();
    Key(backend_, kZ, ui::kScriptControl);
    Command(command_id::kRedo);
    Command(command_id::kExit);
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, kNotApplied);
    EXPECT_EQ(platform_.Beeps(), 0);
    EXPECT_TRUE(platform_.Messages().empty());

    struct Probe final : TSelvageApplication {};
    Probe application;
    THostDoc::Instance().SetColoursModified(true);
    TCommandState state;
    EXPECT_TRUE(application.UpdateCommand(command_id::kInvertMask, state));
    EXPECT_FALSE(state.enabled);
    THostDoc::Instance().SetColoursModified(false);
}

} // namespace

TEST_F(ApplicationTest, ACommandThatFailsIsReportedAndTheSessionGoesOn) {
    // The Choke dialog cannot be created: the user hears why, and the work is not lost.
    platform_.QueueDialog([](platform::HeadlessDialogControls&, platform::IDialogModel&) -> int {
        throw platform::XDialogFailed(1814, "The resource was not found.");
    });
    Command(command_id::kChoke);
    Command(command_id::kSaveApply);
    hostapp::Document doc = FilterDocument();
    const auto run = hostapp::RunFilter(&SELVAGEFILTER, doc, host_);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.committed);
    ASSERT_EQ(platform_.Messages().size(), 1u);
    EXPECT_EQ(platform::Narrow(platform_.Messages()[0].text),
              strings::Load(15004) + " The resource was not found.");
}

TEST_F(ApplicationTest, LongWorkInASessionShowsItsProgressInTheSessionsWindows) {
    // Every reading of the clock moves it on, so the inversion of a large mask outlasts the
    // quiet first second.
    platform_.SetClockStep(40);
    Command(command_id::kInvertMask);
    Command(command_id::kSaveApply);
    hostapp::Document doc =
        hostapp::MakeDocument(host::modeRGBColor, 1200, 900, {64, 64}, {.transparency = true});
    EXPECT_EQ(hostapp::RunFilter(&SELVAGEFILTER, doc, host_).result, 0);
    const auto& events = backend_.RecordedProgress().Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().kind, framework::TRecordingProgressUi::Event::Shown);
    EXPECT_EQ(events.back().kind, framework::TRecordingProgressUi::Event::Removed);
    EXPECT_EQ(framework::ProgressUi(), nullptr) << "the display goes with the session";
}
