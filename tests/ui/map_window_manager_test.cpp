// The navigator windows: the commands that make them, their captions and limit, and their
// records in the preferences and workspaces.

#include "platform/headless/headless_platform.h"
#include "prefs/binary_file.h"
#include "prefs/preference_codecs.h"
#include "prefs/preference_file.h"
#include "ui/headless/headless_ui_backend.h"
#include "ui/map_window_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ui {
namespace {

namespace fs = std::filesystem;

// The work view's client size, passed only when the fixture builds its work view.
constexpr VPoint kClient{500, 400};
// Fitting this document at a scale of 1/16 gives 2000/16 = 125 by 3000/16 = 187.5, which the first
// test expects as a 125 by 188 navigator framebuffer.
constexpr VPoint kDocument{2000, 3000};
// The same version string is used to write and to read, so a file written here reads back with
// PrefStatus::Ok.
constexpr char kVersion[] = "Selvage 4.0.1";

// Reads the caption from the backend by view id, so the tests check what is shown rather than what
// the window stores.
std::u16string Caption(HeadlessUiBackend& backend, const TMapWindow& window) {
    return backend.CaptionOf(window.View().Id());
}

// Members are built in declaration order, so the platform scope is in place before the backend and
// work view that use it.
class Navigators : public ::testing::Test {
protected:
    // Each test starts with an open manager, because a closed one makes no navigators (see the end
    // of the records test).
    Navigators() {
        work.Activated();
        manager.Open(backend, kDocument, TRenderingSetup{});
        fs::create_directories(folder);
    }
    // Closes the manager before the members it uses are destroyed, then deletes the folder and
    // every file written into it.
    ~Navigators() override {
        manager.Close();
        fs::remove_all(folder);
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    HeadlessUiBackend backend;
    TWorkView work{backend, kClient, kDocument};
    TMapWindowManager manager;
    // Named after the run's random seed, so runs with different seeds use different folders.
    fs::path folder =
        fs::temp_directory_path() /
        ("selvage-navigators-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
};

TEST_F(Navigators, NewNavigatorIsFittedShownAndNamedUpToTwenty) {
    const TMapWindow* first = manager.NewNavigator();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ViewMode(), 0);
    EXPECT_EQ(Caption(backend, *first), u"Original view");
    EXPECT_TRUE(backend.IsViewShown(first->View().Id()));
    // Fitted at a zoom level, the window sized to the image.
    EXPECT_EQ(first->View().Geometry().Scale(), 1.0 / 16);
    EXPECT_EQ(backend.FramebufferOf(first->View().Id()).Size(), (VPoint{125, 188}));
    ASSERT_TRUE(first->View().Mark());

    // Starts at 1 because the navigator made above already counts toward the limit of twenty.
    for (int i = 1; i < TMapWindowManager::kMaxNavigators; ++i)
        ASSERT_TRUE(manager.DoCommand(TMapWindowManager::kNewNavigatorCommand));
    EXPECT_EQ(manager.Windows().size(), 20u);
    EXPECT_EQ(manager.IsCommandEnabled(TMapWindowManager::kNewNavigatorCommand), false);
    // At the limit, neither way of making a navigator adds a window, and each returns null.
    EXPECT_EQ(manager.NewNavigator(), nullptr);
    EXPECT_EQ(manager.ShowNavigatorOfMode(3), nullptr);
    EXPECT_EQ(manager.Windows().size(), 20u);
    // An unknown command gives nullopt rather than false.
    EXPECT_EQ(manager.IsCommandEnabled(12345), std::nullopt);
}

TEST_F(Navigators, ViewModeCommandsMakeOneNavigatorPerCaption) {
    TMapWindow* mask = manager.ShowNavigatorOfMode(3);
    ASSERT_TRUE(mask);
    EXPECT_EQ(Caption(backend, *mask), u"Mask view");
    backend.ShowView(mask->View().Id(), false);
    // Command 233 shows the hidden mask navigator again instead of adding a second one with the
    // same caption.
    EXPECT_TRUE(manager.DoCommand(233));
    EXPECT_EQ(manager.Windows().size(), 1u);
    EXPECT_TRUE(backend.IsViewShown(mask->View().Id()));
    // Without a layer below there is no composite, so its command does nothing.
    EXPECT_EQ(manager.IsCommandEnabled(235), false);
    // Mode 5 has no navigator for the same reason, and the window count is unchanged.
    EXPECT_EQ(manager.ShowNavigatorOfMode(5), nullptr);
    EXPECT_EQ(manager.Windows().size(), 1u);
    // A navigator renamed by its view mode.
    mask->SetViewMode(4);
    EXPECT_EQ(Caption(backend, *mask), u"Clear view");
}

TEST_F(Navigators, RecordsRestoreEveryNavigatorWhereItWasAndIgnoreDamage) {
    const int32_t modes[] = {0, 3, 4};
    // Each navigator gets its own offset, so the restored places can be matched to the windows by
    // order.
    for (int i = 0; i < 3; ++i) {
        TMapWindow& window = *manager.ShowNavigatorOfMode(modes[i]);
        const VRect at = backend.ViewScreenRect(window.View().Id());
        // Rectangles are given as top, left, bottom, right; for example, i = 1 moves the window
        // down 100 and right 50.
        backend.MoveView(window.View().Id(),
                         {at.top + 100 * i, at.left + 50, at.bottom + 100 * i, at.right + 50});
    }
    // Places are read back after the moves, so they are what the backend actually shows.
    std::vector<VRect> places;
    for (const auto& window : manager.Windows())
        places.push_back(backend.ViewScreenRect(window->View().Id()));
    const fs::path file = folder / "workspace";
    {
        FBinaryFile out(file, FBinaryFile::Access::ReadWrite);
        // A new file has no header yet: it gets one with the records.
        ASSERT_EQ(WriteSinglePreference(out, kVersion, manager, kMapWindowTag),
                  PrefStatus::OtherVersion);
    }
    // Reopening gives an empty manager, so everything checked below can only come from the file.
    manager.Close();
    manager.Open(backend, kDocument, TRenderingSetup{});
    manager.NewNavigator(); // reading replaces whatever is open
    {
        FBinaryFile in(file, FBinaryFile::Access::Read);
        ASSERT_EQ(ReadSinglePreference(in, kVersion, manager), PrefStatus::Ok);
    }
    ASSERT_EQ(manager.Windows().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const TMapWindow& window = *manager.Windows()[i];
        EXPECT_EQ(window.ViewMode(), modes[i]);
        EXPECT_EQ(backend.ViewScreenRect(window.View().Id()), places[i]);
        EXPECT_EQ(window.View().Geometry().Scale(), 1.0 / 16);
        EXPECT_TRUE(backend.IsViewShown(window.View().Id()));
    }

    // Records of another length, or offered to a closed manager, make nothing.
    manager.BeginRead();
    const std::array<uint8_t, 11> shortRecord{};
    // Eleven bytes is not the record's length, so this record makes no window.
    manager.ReadRecordSecondPass(kMapWindowTag, shortRecord, true);
    EXPECT_TRUE(manager.Windows().empty());
    manager.Close();
    const TMapWindowRecord record{{0, 0, 100, 100}, 3};
    // A well-formed record with mode 3 still makes nothing, because the manager is now closed.
    manager.ReadRecordSecondPass(kMapWindowTag, record.Encode(), true);
    EXPECT_TRUE(manager.Windows().empty());
    EXPECT_EQ(manager.NewNavigator(), nullptr);
}

// The cases show the title cut to the name after the last '\' or '/', and the zoom as a percentage
// with at most one decimal: 1/3 gives 33.3%, 12.5 gives 1250% and 0.02 gives 2%.
TEST(WorkWindowCaption, NamesTheDocumentAndTheZoom) {
    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    struct Case {
        const char16_t* title;
        double scale;
        const char16_t* caption;
    } cases[] = {
        {u"C:\\photos\\cat.psd", 1.0 / 3, u"cat.psd - Selvage - 33.3%"},
        {u"cat", 1.0, u"cat - Selvage - 100%"},
        {u"/home/a/b.png", 2.0 / 3, u"b.png - Selvage - 66.7%"},
        {u"x", 12.5, u"x - Selvage - 1250%"},
        {u"x", 0.02, u"x - Selvage - 2%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkWindowCaption(c.title, c.scale), c.caption);
}

} // namespace
} // namespace ui
