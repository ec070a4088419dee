// The palettes' and the work window's records: places, visibility, the tablet switch and the
// maximised work window come back from a file as they were written, and damage is ignored.

#include "platform/headless/headless_platform.h"
#include "prefs/binary_file.h"
#include "prefs/preference_file.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/panels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace ui {
namespace {

namespace fs = std::filesystem;

constexpr char kVersion[] = "Selvage 4.0.1";

class PalettePlaces : public ::testing::Test {
protected:
    PalettePlaces() {
        navigators.Open(backend, {200, 300}, TRenderingSetup{});
        panels.Open(backend, navigators,
                    TTabletSetting{[this] { return tablet; }, [this](bool on) { tablet = on; }});
        panels.ShowDefaults();
    }
    ~PalettePlaces() override {
        panels.Close();
        navigators.Close();
        fs::remove(file);
    }

    void Save() {
        FBinaryFile out(file, FBinaryFile::Access::ReadWrite);
        ASSERT_EQ(WritePreferences(out, kVersion), PrefStatus::Ok);
    }
    PrefStatus Load() {
        FBinaryFile in(file, FBinaryFile::Access::Read);
        return ReadPreferences(in, kVersion, true);
    }
    // The records of the file by tag (the last of each).
    std::map<uint32_t, std::vector<uint8_t>> Records() {
        FBinaryFile in(file, FBinaryFile::Access::Read);
        std::map<uint32_t, std::vector<uint8_t>> records;
        std::vector<uint8_t> data;
        while (const std::optional<uint32_t> tag = ReadRecord(in, data))
            records[*tag] = data;
        return records;
    }
    VPoint Corner(int palette) const {
        const VRect at = backend.PaletteScreenRect(palette);
        return {at.top, at.left};
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    HeadlessUiBackend backend;
    TMapWindowManager navigators;
    TPanels panels;
    bool tablet = true;
    fs::path file =
        fs::temp_directory_path() /
        ("selvage-palettes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(PalettePlaces, PlacesVisibilityTabletAndWorkWindowComeBackAsWritten) {
    backend.MovePalette(command_id::kKeepColoursPalette, {-40, 300});
    backend.MovePalette(command_id::kOptionsPalette, {700, 1500});
    panels.Show(command_id::kKeepDropDetails, true);
    panels.Show(command_id::kToolboxPalette, false);
    panels.DoCommand(command_id::kHidePanels); // everything shown is now hidden only by Tab
    tablet = false;
    backend.MaximizeWorkWindow(false);
    Save();

    // The keep palette's record: shown by Tab's grace, its client area's corners, low byte
    // first; the options record carries the tablet switch in byte 6.
    auto records = Records();
    const std::vector<uint8_t> keep = records[command_id::kKeepColoursPalette];
    ASSERT_EQ(keep.size(), 10u);
    EXPECT_EQ(keep[0], 1);
    EXPECT_EQ(keep[2], 0xD8); // top -40
    EXPECT_EQ(keep[3], 0xFF);
    EXPECT_EQ(keep[4] | keep[5] << 8, 300);
    EXPECT_EQ(keep[8] | keep[9] << 8, 300 + HeadlessUiBackend::kPaletteSize.h);
    ASSERT_EQ(records[command_id::kOptionsPalette].size(), 8u);
    EXPECT_EQ(records[command_id::kOptionsPalette][6], 0);
    EXPECT_EQ(records[command_id::kTipsPalette].size(), 6u);
    EXPECT_EQ(records[command_id::kKeepDropDetails].size(), 6u);
    EXPECT_EQ(records[command_id::kToolboxPalette][0], 0) << "hidden by its own command";
    EXPECT_EQ(records[TWorkWindow::kWorkWindowTag], std::vector<uint8_t>{0});

    // A reset puts everything back where it opened, with the default layout...
    ResetPreferences();
    panels.ShowDefaults();
    EXPECT_EQ(Corner(command_id::kKeepColoursPalette), VPoint{});
    EXPECT_TRUE(tablet);
    EXPECT_TRUE(backend.IsWorkWindowMaximized());
    EXPECT_FALSE(backend.IsPaletteShown(command_id::kKeepDropDetails));

    // ...and reading the file restores what was written.
    ASSERT_EQ(Load(), PrefStatus::Ok);
    EXPECT_EQ(Corner(command_id::kKeepColoursPalette), (VPoint{-40, 300}));
    EXPECT_EQ(Corner(command_id::kOptionsPalette), (VPoint{700, 1500}));
    for (int palette : {command_id::kKeepColoursPalette, command_id::kOptionsPalette,
                        command_id::kKeepDropDetails, command_id::kTipsPalette})
        EXPECT_TRUE(backend.IsPaletteShown(palette)) << palette;
    EXPECT_FALSE(backend.IsPaletteShown(command_id::kToolboxPalette));
    EXPECT_FALSE(tablet);
    EXPECT_FALSE(backend.IsWorkWindowMaximized());
}

TEST_F(PalettePlaces, RecordsOfAnotherLengthAreIgnored) {
    FPreferencePaletteWindow keep(backend, panels, command_id::kKeepColoursPalette,
                                  FPreferencePaletteWindow::kRectangleRecord, true);
    TWorkWindow work(backend);
    keep.BeginRead();
    work.BeginRead();
    const std::vector<uint8_t> nine{0, 0, 10, 0, 20, 0, 0, 0, 0};
    keep.ReadRecordSecondPass(command_id::kKeepColoursPalette, nine, false);
    work.ReadRecordSecondPass(TWorkWindow::kWorkWindowTag, std::vector<uint8_t>{0, 0}, false);
    keep.EndRead();
    work.EndRead();
    EXPECT_EQ(Corner(command_id::kKeepColoursPalette), VPoint{});
    EXPECT_TRUE(backend.IsPaletteShown(command_id::kKeepColoursPalette));
    EXPECT_TRUE(backend.IsWorkWindowMaximized());
}

// A reset of the layout hides the shown palettes by the hide-palettes mechanism while it runs
// (the command's text says so meanwhile) and shows them again afterwards, with the defaults:
// the details window the user had open stays open, the toolbox the user closed comes back.
TEST_F(PalettePlaces, ALayoutResetHidesByTabAndShowsAgainWithTheDefaults) {
    panels.DoCommand(command_id::kKeepDropDetails);
    panels.DoCommand(command_id::kToolboxPalette);
    ASSERT_TRUE(backend.IsPaletteShown(command_id::kKeepDropDetails));
    ASSERT_FALSE(backend.IsPaletteShown(command_id::kToolboxPalette));
    bool allHidden = false;
    int text = 0;
    panels.HiddenWhile([&] {
        allHidden = true;
        for (int palette : TPanels::kSessionPalettes)
            allHidden = allHidden && !backend.IsPaletteShown(palette);
        text = panels.CommandStatus(command_id::kHidePanels)->textId;
        ResetPreferences();
    });
    EXPECT_TRUE(allHidden);
    EXPECT_EQ(text, TPanels::kShowTextId);
    for (int palette : {command_id::kKeepColoursPalette, command_id::kDropColoursPalette,
                        command_id::kToolboxPalette, command_id::kOptionsPalette,
                        command_id::kTipsPalette, command_id::kKeepDropDetails})
        EXPECT_TRUE(backend.IsPaletteShown(palette)) << palette;
    EXPECT_EQ(panels.CommandStatus(command_id::kHidePanels)->textId, TPanels::kHideTextId);
}

} // namespace
} // namespace ui
