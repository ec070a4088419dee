// MakePalettePane: the pane of each palette by its show command.

#include "ui/command_table.h"
#include "ui/win32/colour_list_pane.h"
#include "ui/win32/keep_drop_details_pane.h"
#include "ui/win32/options_pane.h"
#include "ui/win32/palette_pane.h"
#include "ui/win32/tips_pane.h"
#include "ui/win32/toolbox_pane.h"

namespace ui::win32 {

// Maps the show command to its pane; the colour-list pane gets true for keep colours (1960) and
// false for drop colours (1962). Any other command gives null, and the palette window then sizes
// itself 200 by 120 at 96 dpi with no pane handling its messages.
std::unique_ptr<IPalettePane> MakePalettePane(int showCommand, HWND palette, HWND commandTarget) {
    switch (showCommand) {
    case 1940:
        return std::make_unique<TOptionsPane>(palette, commandTarget);
    case 1960:
        return std::make_unique<TColourListPane>(palette, commandTarget, true);
    case 1962:
        return std::make_unique<TColourListPane>(palette, commandTarget, false);
    case 1963:
        return std::make_unique<TToolboxPane>(palette, commandTarget);
    case 1964:
        return std::make_unique<TTipsPane>(palette, commandTarget);
    case command_id::kKeepDropDetails:
        return std::make_unique<TKeepDropDetailsPane>(palette, commandTarget);
    default:
        return nullptr;
    }
}

} // namespace ui::win32
