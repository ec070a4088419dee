// The preferences file of a session and of make-work-path: where it lives, what the session
// does with each outcome of reading it, and the make-work-path record 226.

#include "base/string_table.h"
#include "paths/path_preference.h"
#include "preference_test_support.h"
#include "prefs/preferences_folder.h"
#include "prefs/session_preferences.h"

#include <gtest/gtest.h>

using namespace preftest;

namespace {

// Counts FirstRun calls. It is built anew in each case, so its count starts at zero for that read.
class FirstRunProbe : public FPreference {
public:
    int firstRuns = 0;
    void FirstRun() override { ++firstRuns; }
};

// The headless platform's application-data folder lies inside the temporary folder. PrefsFile is
// the path the session is expected to use beneath a versioned subfolder.
class SessionPreferencesTest : public ::testing::Test {
protected:
    TempFolder folder;
    ScopedHeadless headless{folder / "appdata"};

    std::filesystem::path PrefsFile() const {
        return folder / "appdata" / "Selvage 4.0" / "Selvage 4.0 Preferences";
    }
    // The texts of the messages the headless platform has shown, in order.
    std::vector<std::u16string> Messages() {
        std::vector<std::u16string> texts;
        for (const auto& m : headless->Messages())
            texts.push_back(m.text);
        return texts;
    }
};

// Asking for the paths creates their folders, as the directory checks after each call show.
TEST_F(SessionPreferencesTest, FoldersAreCreatedUnderTheApplicationDataFolder) {
    EXPECT_EQ(PreferencesFilePath(), PrefsFile());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "appdata" / "Selvage 4.0"));
    EXPECT_EQ(WorkspacesFolder(), folder / "appdata" / "Selvage 4.0" / "Workspaces");
    EXPECT_TRUE(std::filesystem::is_directory(WorkspacesFolder()));
    EXPECT_EQ(DefaultWorkspaceName(), std::filesystem::path("Selvage Workspace.svw"));
}

// A missing or empty file gives NotThisFormat and one FirstRun with no message. A file of another
// version warns with 1103, and a damaged one warns with 1101. The workspace is reset for every
// status except Ok.
TEST_F(SessionPreferencesTest, EachReadOutcomeAndWhatTheSessionDoes) {
    struct Case {
        const char* name;
        std::optional<Bytes> file; // nullopt: no file at all
        PrefStatus status;
        bool firstRun;
        int message; // 0: none
    };
    const Case cases[] = {
        {"missing file", std::nullopt, PrefStatus::NotThisFormat, true, 0},
        {"empty file", Bytes{}, PrefStatus::NotThisFormat, true, 0},
        {"matching file", Header(), PrefStatus::Ok, false, 0},
        {"another version", Header("Selvage 3.0"), PrefStatus::OtherVersion, false, 1103},
        {"damaged", Header() + U32(kPreferenceMagic) + U32(1) + U32(50), PrefStatus::Damaged, false,
         1101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so the "missing file" case finds none. Removing an absent
        // file is not an error.
        std::filesystem::remove(PrefsFile());
        if (c.file) {
            std::filesystem::create_directories(PrefsFile().parent_path());
            WriteFile(PrefsFile(), *c.file);
        }
        headless->ClearMessages();
        FirstRunProbe probe;
        // Cleared before each read, so the check that follows shows the read itself turns
        // preferences mode on, whatever the outcome.
        SetPreferencesMode(false);
        const TSessionPreferencesRead read = ReadSessionPreferences();
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.resetWorkspace, c.status != PrefStatus::Ok);
        EXPECT_TRUE(PreferencesMode());
        EXPECT_EQ(probe.firstRuns, c.firstRun ? 1 : 0);
        if (c.message == 0) {
            EXPECT_TRUE(Messages().empty());
        } else {
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0], strings::LoadWide(c.message));
            EXPECT_EQ(headless->Messages()[0].kind, platform::MessageKind::Warning);
        }
    }
}

// A normal write reads back as Ok without messages. A folder in place of the file makes the write
// return false with message 1102.
TEST_F(SessionPreferencesTest, WriteAtSessionEndAndItsFailure) {
    EXPECT_TRUE(WriteSessionPreferences());
    EXPECT_EQ(ReadSessionPreferences().status, PrefStatus::Ok);
    EXPECT_TRUE(Messages().empty());

    // A folder where the file should be: it cannot be opened for writing.
    std::filesystem::remove(PrefsFile());
    std::filesystem::create_directories(PrefsFile());
    EXPECT_FALSE(WriteSessionPreferences());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], strings::LoadWide(1102));
}

TEST_F(SessionPreferencesTest, PathPreferenceRecordReadsBackAndIsWrittenInPlace) {
    TPathPreference& path = PathPreference();
    path.SetDefaults();
    // Record 226 has a source byte padded to four bytes, then tolerance and choke as 32-bit
    // values, low byte first. The defaults are Selection, written as 0, then 30, then 50.
    EXPECT_EQ(path.Encode(), (std::array<uint8_t, 12>{0, 0, 0, 0, 30, 0, 0, 0, 50, 0, 0, 0}));

    // Make-work-path writes its record into a session's preferences file without touching the
    // other records.
    const Bytes other = Record(FourCharCode("Othr"), {1, 2, 3});
    std::filesystem::create_directories(PrefsFile().parent_path());
    const auto defaults = path.Encode();
    WriteFile(PrefsFile(), Header() + Record(226, Bytes(defaults.begin(), defaults.end())) + other);
    // TargetMask is written as source byte 1. Tolerance is clamped to the range 0 to 200, and
    // choke at least at 0.
    path.SetSource(TPathPreference::Source::TargetMask);
    path.SetTolerance(250); // clamped to 200
    path.SetChoke(-4);      // clamped to 0
    // The record is replaced in place. The header and the following Othr record are left byte for
    // byte.
    EXPECT_EQ(path.WriteToPreferencesFile(), PrefStatus::Ok);
    EXPECT_EQ(ReadFile(PrefsFile()),
              Header() + Record(226, {1, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0}) + other);

    path.SetDefaults();
    EXPECT_EQ(path.ReadFromPreferencesFile(), PrefStatus::Ok);
    EXPECT_EQ(path.GetSource(), TPathPreference::Source::TargetMask);
    EXPECT_EQ(path.Tolerance(), 200);
    EXPECT_EQ(path.Choke(), 0);
}

TEST_F(SessionPreferencesTest, PathPreferenceReading) {
    TPathPreference& path = PathPreference();
    std::filesystem::create_directories(PrefsFile().parent_path());
    // Sets non-default values before each read, so the checks can tell defaults applied from
    // settings left untouched.
    const auto readWith = [&](const Bytes& file) {
        path.SetSource(TPathPreference::Source::TargetMask);
        path.SetTolerance(111);
        path.SetChoke(77);
        WriteFile(PrefsFile(), file);
        return path.ReadFromPreferencesFile();
    };
    // A matching file without the record: the defaults.
    EXPECT_EQ(readWith(Header()), PrefStatus::Ok);
    EXPECT_EQ(path.Tolerance(), 30);
    EXPECT_EQ(path.Choke(), 50);
    EXPECT_EQ(path.GetSource(), TPathPreference::Source::Selection);
    // A record of another length is ignored (defaults, since the header matched).
    EXPECT_EQ(readWith(Header() + Record(226, Bytes(8, 1))), PrefStatus::Ok);
    EXPECT_EQ(path.Tolerance(), 30);
    // Values out of range are clamped; a foreign source byte means the selection.
    Bytes wild(12, 0);
    wild[0] = 7;
    PutI32(wild.data() + 4, -5);
    PutI32(wild.data() + 8, 0x7FFFFFFF);
    EXPECT_EQ(readWith(Header() + Record(226, wild)), PrefStatus::Ok);
    EXPECT_EQ(path.GetSource(), TPathPreference::Source::Selection);
    EXPECT_EQ(path.Tolerance(), 0);
    EXPECT_EQ(path.Choke(), 100);
    // No usable file: the settings stay as they were in this process.
    EXPECT_EQ(readWith(Header("Selvage 2")), PrefStatus::OtherVersion);
    EXPECT_EQ(path.Tolerance(), 111);
    std::filesystem::remove(PrefsFile());
    EXPECT_EQ(path.ReadFromPreferencesFile(), PrefStatus::NotThisFormat);
    EXPECT_EQ(path.Choke(), 77);
}

} // namespace
