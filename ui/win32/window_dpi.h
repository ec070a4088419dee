#pragma once
// The dots per inch a window is shown at (96 at 100 %): the window's own where the system
// knows it per window, else the screen's.

#include <windows.h>

namespace ui::win32 {

inline int WindowDpi(HWND window) {
    using PerWindow = UINT(WINAPI*)(HWND);
    static const auto perWindow = reinterpret_cast<PerWindow>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (perWindow && window)
        if (const UINT dpi = perWindow(window))
            return int(dpi);
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

} // namespace ui::win32
