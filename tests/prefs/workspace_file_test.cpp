// The workspace commands with the real keep/drop lists and parameters, the file dialogs
// answered through the headless platform, and real files in a temporary folder.

#include "base/message_box.h"
#include "base/string_table.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "preference_test_support.h"
#include "prefs/preference_codecs.h"
#include "prefs/preferences_folder.h"
#include "prefs/workspace_file.h"

#include <gtest/gtest.h>

using namespace preftest;

namespace {

// Stands in for the toolbox: its state travels in a TBox record.
class ToolboxStandIn : public FPreference {
public:
    // BeginRead resets the state to its default, so a file without a TBox record leaves the
    // default in place.
    TToolboxRecord state{3260, 0};
    void BeginRead() override { state = {3260, 0}; }
    // Only the second pass is used. A record that fails to decode leaves the state BeginRead set.
    void ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data, bool) override {
        if (tag == kToolboxTag)
            if (const auto record = TToolboxRecord::Decode(data))
                state = *record;
    }
    void Write() override { WriteRecord(kToolboxTag, state.Encode()); }
};

// A document identity made of a rectangle, two counts and a title. Of these, the tests below show
// the title changes the outcome and the rectangle does not.
const TDocumentIdentity kDocument{{0, 0, 480, 640}, 3, 3, "cat.psd"};

class WorkspaceTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScopedHeadless headless{folder / "appdata"};
    ToolboxStandIn toolbox;
    TDocumentIdentity document = kDocument;
    std::filesystem::path workspace = folder / "mine.svw";

    // The keep/drop preferences read the fixture's document through a lambda, so a test can change
    // it between loads. Their warnings appear as warning message boxes. TearDown clears both
    // hooks, so nothing refers to a destroyed fixture.
    void SetUp() override {
        KeepDropPreferences().SetDocumentSource([this] { return document; });
        KeepDropPreferences().SetWarning(
            [](int id) { ShowStringMessage(id, platform::MessageKind::Warning); });
        ResetAll();
    }
    void TearDown() override {
        ResetAll();
        KeepDropPreferences().SetDocumentSource(nullptr);
        KeepDropPreferences().SetWarning(nullptr);
    }
    static void ResetAll() {
        ResetPreferences();
        KeepList().Clear();
        DropList().Clear();
    }

    // The dialog answer is queued before the command runs, and the command's file dialog consumes
    // it.
    WorkspaceResult Save(const std::filesystem::path& file) {
        headless->QueueFileAnswer(file);
        return SaveWorkspace();
    }
    WorkspaceResult Load(const std::filesystem::path& file) {
        headless->QueueFileAnswer(file);
        return LoadWorkspace();
    }
    std::vector<std::u16string> Messages() {
        std::vector<std::u16string> texts;
        for (const auto& m : headless->Messages())
            texts.push_back(m.text);
        return texts;
    }

    // A recognisable state of everything a workspace holds.
    void MakeState() {
        // MakeState builds this state. The first keep set holds a and b, with StartNewColour
        // separating them into two colours. A second set holds c and is disabled. The drop list
        // holds d.
        const uint8_t a[4] = {10, 20, 30, 0}, b[4] = {200, 100, 50, 0}, c[4] = {5, 5, 5, 0},
                      d[4] = {0, 0, 255, 0};
        KeepList().AddSample(a);
        KeepList().StartNewColour();
        KeepList().AddSample(b);
        KeepList().AddSet();
        KeepList().AddSample(c);
        KeepList().EnableSet(1, false);
        DropList().AddSample(d);
        ThresholdParameter().SetHigh(60);
        ThresholdParameter().SetLow(50);
        DecontaminateParameter().SetValue(1);
        SolidColourParameter().SetColour(0x11223344);
        BrushSizeParameter().SetHigh(200);
        toolbox.state = {3280, 2};
    }
    void ExpectState() {
        ASSERT_EQ(KeepList().SetCount(), 2u);
        const TKeepDropSet& first = KeepList().Set(0);
        ASSERT_EQ(first.colours.size(), 2u);
        // Packed puts the first byte lowest. For a, the bytes 10, 20 and 30 pack to 0x1E140A.
        EXPECT_EQ(first.colours[0].Packed(), 0x001E140Au);
        EXPECT_EQ(first.colours[1].Packed(), 0x003264C8u);
        EXPECT_TRUE(first.enabled);
        ASSERT_EQ(KeepList().Set(1).colours.size(), 1u);
        EXPECT_EQ(KeepList().Set(1).colours[0].Packed(), 0x00050505u);
        EXPECT_FALSE(KeepList().Set(1).enabled);
        ASSERT_EQ(DropList().SetCount(), 1u);
        ASSERT_EQ(DropList().Set(0).colours.size(), 1u);
        EXPECT_EQ(DropList().Set(0).colours[0].Packed(), 0x00FF0000u);
        EXPECT_EQ(ThresholdParameter().Low(), 50);
        EXPECT_EQ(ThresholdParameter().High(), 60);
        EXPECT_EQ(DecontaminateParameter().Value(), 1);
        EXPECT_EQ(SolidColourParameter().Colour(), 0x11223344u);
        EXPECT_EQ(BrushSizeParameter().High(), 200);
        EXPECT_EQ(toolbox.state, (TToolboxRecord{3280, 2}));
    }
};

// The save dialog opens in the workspaces folder with the default name and the filter text.
// Loading then turns preferences mode off and restores everything, including the toolbox record.
TEST_F(WorkspaceTest, SaveThenLoadRestoresColoursParametersAndTool) {
    MakeState();
    ASSERT_EQ(Save(workspace), WorkspaceResult::Done);
    const platform::FileDialog& dialog = headless->FileDialogs().back();
    EXPECT_TRUE(dialog.save);
    EXPECT_EQ(dialog.initialFolder, WorkspacesFolder());
    EXPECT_EQ(dialog.initialName, std::filesystem::path("Selvage Workspace.svw"));
    EXPECT_EQ(dialog.filter, strings::LoadWide(21));

    ResetAll();
    toolbox.state = {3220, 1};
    SetPreferencesMode(true);
    ASSERT_EQ(Load(workspace), WorkspaceResult::Done);
    EXPECT_FALSE(headless->FileDialogs().back().save);
    EXPECT_FALSE(PreferencesMode());
    EXPECT_TRUE(Messages().empty());
    ExpectState();
}

// Each unusable file gives Failed and one stop message, and leaves the state built before it.
// Another version shows 1013, and every other failure shows 1015.
TEST_F(WorkspaceTest, FilesThatCannotBeLoadedChangeNothing) {
    struct Case {
        const char* name;
        Bytes bytes;
        int message;
    };
    const Case cases[] = {
        {"another version", Header("Selvage 4.0.2") + Record(FourCharCode("Deco"), U32(0)), 1013},
        {"zero length", {}, 1015},
        {"not this format", Text("PNG image data, not a workspace"), 1015},
        {"header cut short", U32(kPreferenceMagic) + U32(kHeaderTag) + U32(13), 1015},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeState();
        WriteFile(workspace, c.bytes);
        headless->ClearMessages();
        EXPECT_EQ(Load(workspace), WorkspaceResult::Failed);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], strings::LoadWide(c.message));
        EXPECT_EQ(headless->Messages()[0].kind, platform::MessageKind::Stop);
        ExpectState();
        ResetAll();
    }
}

// A workspace holding only a Deco record still resets everything else to its defaults: blur 10 and
// threshold 32 to 224.
TEST_F(WorkspaceTest, SettingsTheWorkspaceDoesNotHoldGoBackToTheirDefaults) {
    WriteFile(workspace, Header() + Record(FourCharCode("Deco"), U32(1)));
    BlurAmountParameter().SetValue(33);
    ThresholdParameter().SetLow(5);
    ASSERT_EQ(Load(workspace), WorkspaceResult::Done);
    EXPECT_EQ(BlurAmountParameter().Value(), 10);
    EXPECT_EQ(ThresholdParameter().Low(), 32);
    EXPECT_EQ(ThresholdParameter().High(), 224);
    EXPECT_EQ(DecontaminateParameter().Value(), 1);
}

// Forty samples, each ending its colour, make a large save. Saving less over it must give a
// smaller file equal byte for byte to a fresh save, which then loads back.
TEST_F(WorkspaceTest, SavingOverALargerWorkspaceLeavesNoStaleRecords) {
    for (int i = 0; i < 40; ++i) {
        const uint8_t pixel[4] = {uint8_t(i), 0, 0, 0};
        KeepList().AddSample(pixel);
        KeepList().StartNewColour();
    }
    ASSERT_EQ(Save(workspace), WorkspaceResult::Done);
    const auto larger = std::filesystem::file_size(workspace);
    ResetAll();
    MakeState();
    ASSERT_EQ(Save(workspace), WorkspaceResult::Done);
    ASSERT_EQ(Save(folder / "fresh.svw"), WorkspaceResult::Done);
    EXPECT_LT(std::filesystem::file_size(workspace), larger);
    EXPECT_EQ(ReadFile(workspace), ReadFile(folder / "fresh.svw"));
    ResetAll();
    ASSERT_EQ(Load(workspace), WorkspaceResult::Done);
    ExpectState();
}

// A title that differs gives warning 1014. The keep list keeps what it had, the single sample {1,
// 2, 3}, packed to 0x030201, while the rest of the workspace loads.
TEST_F(WorkspaceTest, WorkspaceOfAnotherDocumentLoadsWithoutItsColours) {
    MakeState();
    ASSERT_EQ(Save(workspace), WorkspaceResult::Done);
    ResetAll();
    const uint8_t mine[4] = {1, 2, 3, 0};
    KeepList().AddSample(mine);

    document.title = "dog.psd";
    ASSERT_EQ(Load(workspace), WorkspaceResult::Done);
    EXPECT_EQ(Messages(), std::vector<std::u16string>{strings::LoadWide(1014)});
    EXPECT_EQ(headless->Messages()[0].kind, platform::MessageKind::Warning);
    ASSERT_EQ(KeepList().SetCount(), 1u);
    EXPECT_EQ(KeepList().Set(0).colours[0].Packed(), 0x00030201u);
    EXPECT_EQ(ThresholdParameter().Low(), 50); // the rest of the workspace loads

    // The rectangle and bytes per pixel are not compared.
    document = kDocument;
    document.rect = {0, 0, 10, 10};
    headless->ClearMessages();
    ASSERT_EQ(Load(workspace), WorkspaceResult::Done);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(KeepList().SetCount(), 2u);
}

// A record claiming 100 bytes with only 10 present is appended after a good save. The read is
// Damaged, yet every whole record before it has reached its owner.
TEST_F(WorkspaceTest, AFileCutShortKeepsItsWholeRecordsInTheirOwners) {
    MakeState();
    ASSERT_EQ(Save(workspace), WorkspaceResult::Done);
    Bytes bytes = ReadFile(workspace);
    const Bytes cut = U32(kPreferenceMagic) + U32(FourCharCode("Deco")) + U32(100) + Bytes(10, 0);
    bytes.insert(bytes.end(), cut.begin(), cut.end());
    WriteFile(workspace, bytes);

    ResetAll();
    toolbox.state = {3220, 1};
    FBinaryFile file(workspace, FBinaryFile::Access::Read);
    // The expected version string comes from string table entry 1034.
    EXPECT_EQ(ReadPreferences(file, strings::Load(1034), false), PrefStatus::Damaged);
    ExpectState();
}

// A null dialog answer cancels either command silently. A file that cannot be opened gives one
// stop message naming the file, and so does a folder chosen as the save target.
TEST_F(WorkspaceTest, CancelAndFileErrors) {
    headless->QueueFileAnswer(std::nullopt);
    EXPECT_EQ(SaveWorkspace(), WorkspaceResult::Cancelled);
    headless->QueueFileAnswer(std::nullopt);
    EXPECT_EQ(LoadWorkspace(), WorkspaceResult::Cancelled);
    EXPECT_TRUE(Messages().empty());

    // A file that cannot be opened: its system error, naming the file.
    EXPECT_EQ(Load(folder / "missing.svw"), WorkspaceResult::Failed);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(u"missing.svw"), std::u16string::npos);
    EXPECT_EQ(headless->Messages()[0].kind, platform::MessageKind::Stop);

    headless->ClearMessages();
    std::filesystem::create_directories(folder / "folder.svw");
    EXPECT_EQ(Save(folder / "folder.svw"), WorkspaceResult::Failed);
    EXPECT_EQ(Messages().size(), 1u);
}

// On this system /dev/full opens, but every write to it fails for lack of space. The save reports
// this as message 1016.
TEST_F(WorkspaceTest, FailureWhileWritingIsReported) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    MakeState();
    EXPECT_EQ(Save("/dev/full"), WorkspaceResult::Failed);
    EXPECT_EQ(Messages(), std::vector<std::u16string>{strings::LoadWide(1016)});
}

// ResetWorkspace puts the toolbox back to its default. Only the toolbox object's BeginRead sets
// that value, so the reset reaches registered objects through BeginRead.
TEST_F(WorkspaceTest, ResetWorkspaceRestoresEveryDefault) {
    MakeState();
    ResetWorkspace();
    EXPECT_EQ(ThresholdParameter().Low(), 32);
    EXPECT_EQ(SolidColourParameter().Colour(), 0xFFFFFFFFu);
    EXPECT_EQ(toolbox.state, (TToolboxRecord{3260, 0}));
}

} // namespace
