#pragma once
// TPanels: the palette windows of a session (options, toolbox, drop colours, keep colours, tool
// tips; named by their show commands) together with the navigators, as the Window menu and the
// Tab key handle them.
//
//   Tab (32805)          when any palette or navigator is hidden by this command, every one
//                        of those is shown again; otherwise every shown palette and navigator
//                        is hidden and marked as hidden by it
//   Shift+Tab (32806)    the same, leaving the toolbox alone in the test and in the action
//   1940 ... 1964        a shown palette is hidden, a hidden one shown (also one hidden by
//                        Tab); checked while shown; enabled while the palette exists
//   32956                the keep/drop details window, likewise
//   1961                 shows every palette not shown; enabled while all five exist and one
//                        of them is not shown (the details window is not one of the five)
// The text of 32805 is string 1074 while something is hidden by it, else 1073.
//
// Open creates the palettes hidden, with the preference objects that keep their places and the
// work window's (ui/palette_preference.h); Close destroys them. ShowDefaults shows the five
// palettes and hides the details window, the default layout. Host thread only.

#include "ui/command_table.h"
#include "ui/map_window_manager.h"
#include "ui/palette_preference.h"
#include "ui/ui_backend.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

struct TPanelCommandStatus {
    bool enabled = true;
    bool checked = false;
    int textId = 0; // 0: the menu's own text
};

class TPanels {
public:
    static constexpr int kHideTextId = 1073;
    static constexpr int kShowTextId = 1074;

    // The session's palettes: the five and the keep/drop details window.
    static constexpr int kSessionPalettes[] = {
        command_id::kOptionsPalette,     command_id::kToolboxPalette,
        command_id::kDropColoursPalette, command_id::kKeepColoursPalette,
        command_id::kTipsPalette,        command_id::kKeepDropDetails};

    // `tablet` is the session's tablet switch, kept in the options palette's record (none: the
    // record says on).
    void Open(IUiBackend& backend, TMapWindowManager& navigators, TTabletSetting tablet = {});
    void Close();
    bool IsOpen() const { return backend_ != nullptr; }

    // Whether a palette is shown (false for one that does not exist).
    bool IsShown(int showCommand) const;
    // Shown, or hidden only by the hide-palettes command.
    bool IsShownOrHiddenByTab(int showCommand) const;
    void Show(int showCommand, bool shown);
    void ShowDefaults();
    // Around a change of the whole layout (a reset workspace): the shown palettes and
    // navigators are hidden by the hide-palettes mechanism while `change` runs, and shown again
    // afterwards, together with the palettes shown by default.
    void HiddenWhile(const std::function<void()>& change);

    // The panel commands: handled (true) or not one of them.
    bool DoCommand(int command);
    std::optional<TPanelCommandStatus> CommandStatus(int command) const;

private:
    struct Palette {
        bool shown = false;
        bool hiddenByTab = false;
    };

    bool AnyHiddenByTab(bool withToolbox) const;
    void ToggleHidden(bool withToolbox);
    void HideShownByTab(bool withToolbox);
    void ShowHiddenByTab(bool withToolbox);

    IUiBackend* backend_ = nullptr;
    TMapWindowManager* navigators_ = nullptr;
    std::map<int, Palette> palettes_;
    std::vector<std::unique_ptr<FPreferencePaletteWindow>> places_;
    std::unique_ptr<TWorkWindow> workWindow_;
};

} // namespace ui
