/*
 * Keeps the menu bar and the accelerator template as constant arrays and returns them as spans,
 * and builds the Mode and Colour channels submenus on request from the plug-in kind and the image
 * mode. AcceleratorTable copies the template and swaps the kTildeKey placeholder for the
 * keyboard's key. FindAccelerator searches whichever table it is given, so the template and a
 * per-layout copy answer alike apart from that one key.
 */
#include "ui/command_table.h"

#include <algorithm>
#include <array>

namespace {

using namespace command_id;

// Rows are in display order within each top-level menu. Rows with submenu 1910 or 1900 and command
// 0 are placeholders for the submenus from ModeSubmenu and ChannelSubmenu. Other rows with command
// 0 are separators. A nonzero submenu with a nonzero command puts that command inside that
// submenu.
constexpr TMenuEntry kMenuBar[] = {
    {TopMenu::File, 0, kSaveApply},
    {TopMenu::File, 0, kRevert},
    {TopMenu::File, 0, 0},
    {TopMenu::File, 0, kLoadWorkspace},
    {TopMenu::File, 0, kSaveWorkspace},
    {TopMenu::File, 0, kResetWorkspace},
    {TopMenu::File, 0, 0},
    {TopMenu::File, 0, kExit},
    {TopMenu::Edit, 0, kUndo},
    {TopMenu::Edit, 0, kUndoStroke},
    {TopMenu::Edit, 0, kRedo},
    {TopMenu::Edit, 0, kRedoStroke},
    {TopMenu::Edit, 0, 0},
    {TopMenu::Edit, 0, kApplyToAll},
    {TopMenu::Edit, 0, kInvertMask},
    {TopMenu::Edit, 0, kChoke},
    {TopMenu::Edit, 0, 0},
    {TopMenu::Edit, 0, kTablet},
    {TopMenu::View, 0, kZoomIn},
    {TopMenu::View, 0, kZoomOut},
    {TopMenu::View, 0, kFitOnScreen},
    {TopMenu::View, 0, kActualPixels},
    {TopMenu::View, 0, 0},
    {TopMenu::View, 1910, 0}, // Mode
    {TopMenu::View, 0, kKeepDropDetails},
    {TopMenu::View, 1900, 0}, // Colour channels
    {TopMenu::View, 1920, 33000},
    {TopMenu::View, 1921, 33004},
    {TopMenu::View, 1921, 33005},
    {TopMenu::View, 1921, 33006},
    {TopMenu::View, 1921, 33007},
    {TopMenu::View, 1921, 33008},
    {TopMenu::View, 1921, 33009},
    {TopMenu::View, 1921, 33010},
    {TopMenu::View, 1921, 33011},
    {TopMenu::View, 1921, 33012},
    {TopMenu::View, 1921, 33013},
    {TopMenu::View, 1920, 33001},
    {TopMenu::View, 1920, 33002},
    {TopMenu::Window, 0, kHidePanels},
    {TopMenu::Window, 1930, 230},
    {TopMenu::Window, 1930, 231},
    {TopMenu::Window, 1930, 232},
    {TopMenu::Window, 1930, 233},
    {TopMenu::Window, 1930, 234},
    {TopMenu::Window, 1930, 235},
    {TopMenu::Window, 0, 0},
    {TopMenu::Window, 0, kOptionsPalette},
    {TopMenu::Window, 0, kToolboxPalette},
    {TopMenu::Window, 0, kDropColoursPalette},
    {TopMenu::Window, 0, kKeepColoursPalette},
    {TopMenu::Window, 0, kShowAllPalettes},
    {TopMenu::Window, 0, kTipsPalette},
    {TopMenu::Window, 0, 0},
    {TopMenu::Window, 0, kWelcome},
    {TopMenu::Tutorials, 1950, 33019},
    {TopMenu::Tutorials, 1950, 33020},
    {TopMenu::Tutorials, 0, 33017},
    {TopMenu::Tutorials, 0, 33018},
    {TopMenu::Tutorials, 0, 33021},
    {TopMenu::Help, 0, kHelp},
    {TopMenu::Help, 0, kAbout},
};

// Short names keep each row below on one line; they are OR-ed together into
// TAccelerator::modifiers.
constexpr uint8_t C = kAccelControl, S = kAccelShift, A = kAccelAlt;

constexpr TAccelerator kAccelerators[] = {
    {C, 'A', kApplyToAll},
    {C, 'I', kInvertMask},
    {C | S, 'I', kInvertMask},
    {C, 'N', kNewNavigator},
    {C, 'Q', kExit},
    {C, 'W', kExit},
    {C, 'S', kSaveApply},
    {C, 'Y', kRedo},
    {C | S, 'Y', kRedoStroke},
    {C, 'Z', kUndo},
    {C | S, 'Z', kUndoStroke},
    {C, 'E', kTablet},
    {0, 0x7B, kRevert},             // F12
    {0, 0x75, kOptionsPalette},     // F6
    {0, 0x76, kToolboxPalette},     // F7
    {0, 0x77, kDropColoursPalette}, // F8
    {0, 0x78, kKeepColoursPalette}, // F9
    {0, 0x79, kShowAllPalettes},    // F10
    {0, 0x7A, kTipsPalette},        // F11
    {C, 107, kZoomIn},              // numeric-pad +
    {C, 187, kZoomIn},              // =/+
    {C, 109, kZoomOut},             // numeric-pad -
    {C, 189, kZoomOut},             // -/_
    {0, kTildeKey, 32901},
    {0, '1', 32902},
    {0, '2', 32903},
    {0, '3', 32904},
    {0, '4', 32905},
    {0, '5', 32906},
    {C, kTildeKey, 32951},
    {C, '1', 32952},
    {C, '2', 32953},
    {C, '3', 32954},
    {C, '4', 32955},
    {C, '0', kFitOnScreen},
    {C | A, '0', kActualPixels},
    {S, kTildeKey, 33000},
    {S, '1', 33004},
    {S, '2', 33005},
    {S, '3', 33006},
    {S, '4', 33007},
    {S, '5', 33008},
    {S, '6', 33009},
    {S, '7', 33010},
    {S, '8', 33011},
    {S, '9', 33012},
    {S, '0', 33013},
    {C | A, kTildeKey, 230},
    {C | A, '1', 231},
    {C | A, '2', 232},
    {C | A, '3', 233},
    {C | A, '4', 234},
    {C | A, '5', 235},
};
// Holds the table to the count the header states; adding or removing a row stops the build until
// this number changes too.
static_assert(std::size(kAccelerators) == 53);

// The key the kTildeKey rows get when AcceleratorTable is called with nullopt.
constexpr uint16_t kNoTildeKey = 0x1B;

} // namespace

// The array converts to a span over static storage, so the result stays valid for the life of the
// program.
std::span<const TMenuEntry> MenuBar() {
    return kMenuBar;
}

// Builds a fresh list on each call. Five fixed commands come first, then the extra item only when
// both flags hold, then a separator (0) and one last command. Example: filter=true with
// compositePossible=false gives resource 1911 and {32901..32905, 0, 32907}. With filter=false,
// resource 1912 is used and compositePossible is ignored.
TSubmenu ModeSubmenu(bool filter, bool compositePossible) {
    TSubmenu menu{filter ? 1911 : 1912, {32901, 32902, 32903, 32904, 32905}};
    if (filter && compositePossible)
        menu.commands.push_back(32906);
    menu.commands.push_back(0);
    menu.commands.push_back(32907);
    return menu;
}

// RGB and Lab share one layout and take the resource 1900 + mode (1903, 1909). CMYK gets 1904 and
// one command more. Every other mode yields nullopt, meaning there is no Colour channels submenu.
std::optional<TSubmenu> ChannelSubmenu(int32_t imageMode) {
    constexpr int32_t kRgb = 3, kCmyk = 4, kLab = 9;
    switch (imageMode) {
    case kRgb:
    case kLab:
        return TSubmenu{1900 + imageMode, {32951, 0, 32952, 32953, 32954}};
    case kCmyk:
        return TSubmenu{1904, {32951, 0, 32952, 32953, 32954, 32955}};
    default:
        return std::nullopt;
    }
}

std::span<const TAccelerator> AcceleratorTemplate() {
    return kAccelerators;
}

// Works on a copy, so the constant template keeps kTildeKey. Each row whose key is kTildeKey gets
// tildeKey, or kNoTildeKey when the optional is empty.
std::vector<TAccelerator> AcceleratorTable(std::optional<uint16_t> tildeKey) {
    std::vector<TAccelerator> table(std::begin(kAccelerators), std::end(kAccelerators));
    for (TAccelerator& entry : table)
        if (entry.key == kTildeKey)
            entry.key = tildeKey.value_or(kNoTildeKey);
    return table;
}

// A linear scan that needs the modifiers to be equal, not merely included. Ctrl+Shift+Z finds
// kUndoStroke and not kUndo. No match returns 0, the same value the menu uses for a separator.
int FindAccelerator(std::span<const TAccelerator> table, uint16_t key, uint8_t modifiers) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const TAccelerator& entry) {
        return entry.key == key && entry.modifiers == modifiers;
    });
    return found == table.end() ? 0 : found->command;
}
