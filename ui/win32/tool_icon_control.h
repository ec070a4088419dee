#pragma once
// The pictures of the toolbox buttons and of the palettes' eyedropper buttons: small line
// drawings on a 20 × 20 grid, scaled to the button, drawn four times larger and averaged down
// so that their edges are smooth at any size.
//
// Keep-side marks are green, drop-side marks red, and each of them also carries a plus or a
// minus, so the colour is never the only sign.
//
// Host thread only.

#include <windows.h>

namespace ui::win32 {

// Draws the picture of tool `toolId` (framework/tool_ids.h) centred in `box`, on `background`,
// in `ink`.
void DrawToolIcon(HDC dc, const RECT& box, int toolId, COLORREF background, COLORREF ink);
// Draws the picture of the erase/restore mode (0 erase, 1 restore, 2 dual).
void DrawModeIcon(HDC dc, const RECT& box, int mode, COLORREF background, COLORREF ink);

// The colours of the keep and the drop side.
constexpr COLORREF kKeepColour = RGB(34, 150, 62);
constexpr COLORREF kDropColour = RGB(214, 52, 44);

} // namespace ui::win32
