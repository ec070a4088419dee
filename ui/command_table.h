#pragma once
// The commands of the work window: the menu bar, its accelerators, and the submenus chosen by
// the kind of plug-in and the image mode.
//
// The menu bar is data: each entry names its top-level menu, an optional submenu, the command
// and the string of its text (a separator has command 0). The window shell builds its menus
// from it; headless sessions use the same commands by number or name.
//
// The accelerator table has 53 entries, each a virtual key with Ctrl, Shift and Alt as listed.
// The key left of 1 is written as kTildeKey and replaced, when a table is made for a keyboard,
// by the virtual key that layout gives for it (0x1B when it has none).
//
// Pure data and functions; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace command_id {
inline constexpr int kSaveApply = 32768;
inline constexpr int kLoadWorkspace = 32769;
inline constexpr int kSaveWorkspace = 32770;
inline constexpr int kExit = 32771;
inline constexpr int kRevert = 32776;
inline constexpr int kResetWorkspace = 32777;
inline constexpr int kExitToo = 32778;
inline constexpr int kHelp = 32786;
inline constexpr int kAbout = 32787;
inline constexpr int kWelcome = 32788;
inline constexpr int kChoke = 32790;
inline constexpr int kRedo = 32791;
inline constexpr int kUndo = 32792;
inline constexpr int kUndoStroke = 32793;
inline constexpr int kRedoStroke = 32794;
inline constexpr int kInvertMask = 32795;
inline constexpr int kApplyToAll = 32796;
inline constexpr int kTablet = 32797;
inline constexpr int kNewNavigator = 32803;
inline constexpr int kHidePanels = 32805;
inline constexpr int kHidePanelsButToolbox = 32806;
inline constexpr int kZoomIn = 32850;
inline constexpr int kZoomOut = 32851;
inline constexpr int kFitOnScreen = 32852;
inline constexpr int kActualPixels = 32853;
inline constexpr int kKeepDropDetails = 32956;
inline constexpr int kOptionsPalette = 1940;
inline constexpr int kKeepColoursPalette = 1960;
inline constexpr int kShowAllPalettes = 1961;
inline constexpr int kDropColoursPalette = 1962;
inline constexpr int kToolboxPalette = 1963;
inline constexpr int kTipsPalette = 1964;
inline constexpr int kFirstNavigatorOfMode = 230;
inline constexpr int kLastNavigatorOfMode = 235;
} // namespace command_id

// The five palettes, by their show commands, in the order the menu lists them.
inline constexpr int kPaletteCommands[] = {
    command_id::kOptionsPalette, command_id::kToolboxPalette, command_id::kDropColoursPalette,
    command_id::kKeepColoursPalette, command_id::kTipsPalette};

enum class TopMenu { File, Edit, View, Window, Tutorials, Help };

struct TMenuEntry {
    TopMenu menu;
    int submenu; // the submenu's resource (0: the item is on the top-level menu)
    int command; // 0: a separator
};

// The menu bar in order. Items whose submenu is 1910 (Mode) or 1900 (Colour channels) stand for
// the submenus chosen by ModeSubmenu and ChannelSubmenu.
std::span<const TMenuEntry> MenuBar();

// The Mode submenu: 1911 for the filter (with the composite item only when that mode is
// possible), 1912 for the selection plug-in; its commands in order (0: separator).
struct TSubmenu {
    int resource = 0;
    std::vector<int> commands;
};
TSubmenu ModeSubmenu(bool filter, bool compositePossible);
// The Colour channels submenu for an image mode (1903 RGB, 1904 CMYK, 1909 Lab), or none.
std::optional<TSubmenu> ChannelSubmenu(int32_t imageMode);

// Accelerators.
inline constexpr uint8_t kAccelShift = 0x04;
inline constexpr uint8_t kAccelControl = 0x08;
inline constexpr uint8_t kAccelAlt = 0x10;
inline constexpr uint16_t kTildeKey = 0x7E;

struct TAccelerator {
    uint8_t modifiers; // kAccel* bits
    uint16_t key;      // virtual key
    int command;
    friend constexpr bool operator==(const TAccelerator&, const TAccelerator&) = default;
};

// The table as written (the key left of 1 as kTildeKey).
std::span<const TAccelerator> AcceleratorTemplate();
// The table for a keyboard whose key left of 1 is `tildeKey` (nullopt: the layout has none,
// and 0x1B stands in).
std::vector<TAccelerator> AcceleratorTable(std::optional<uint16_t> tildeKey);
// The command of a key pressed with exactly `modifiers` (kAccel* bits), or 0.
int FindAccelerator(std::span<const TAccelerator> table, uint16_t key, uint8_t modifiers);
