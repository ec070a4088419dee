#include "ui/win32/palette_pane.h"

namespace ui::win32 {

std::unique_ptr<IPalettePane> MakePalettePane(int /*showCommand*/, HWND /*palette*/,
                                              HWND /*commandTarget*/) {
    return nullptr;
}

} // namespace ui::win32
