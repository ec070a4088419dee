// What the Windows host takes from the system: its main window, the colour dialog, and the
// transfer of composed display pixels to a device context.
#if defined(_WIN32)

#include "host/protocol/records.h"
#include "host/services/system_services.h"
#include "host/win32/win32_host_window.h"

#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace hostapp {

namespace {

// Registered by each HostMainWindow constructor and used to create its window.
constexpr wchar_t kWindowClass[] = L"SelvageHostMainWindow";

// The window handles no message itself; default processing covers all of them.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace

HostMainWindow::HostMainWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, kWindowClass, L"Selvage Host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                              CW_USEDEFAULT, 640, 480, nullptr, nullptr, GetModuleHandleW(nullptr),
                              nullptr);
    // Publishes the handle for the records' platform data. The destructor clears it before
    // destroying the window, so no record carries a destroyed handle.
    SetHostWindow(reinterpret_cast<intptr_t>(window_));
}

HostMainWindow::~HostMainWindow() {
    SetHostWindow(0);
    if (window_)
        DestroyWindow(window_);
}

namespace system {

std::optional<bool> PickColour(const std::string& prompt, uint8_t rgb[3]) {
    // Static, so colours the user defines in the dialog persist between calls within the process.
    static COLORREF custom[16] = {};
    CHOOSECOLORW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = reinterpret_cast<HWND>(HostWindow());
    request.rgbResult = RGB(rgb[0], rgb[1], rgb[2]);
    request.lpCustColors = custom;
    // CC_RGBINIT makes the dialog open at rgbResult, the caller's starting colour.
    request.Flags = CC_FULLOPEN | CC_RGBINIT;
    (void)prompt; // the system dialog has no prompt line; its caller's caption says enough
    // A zero return gives false, not nullopt, because here the dialog exists.
    if (!ChooseColorW(&request))
        return false;
    rgb[0] = GetRValue(request.rgbResult);
    rgb[1] = GetGValue(request.rgbResult);
    rgb[2] = GetBValue(request.rgbResult);
    return true;
}

bool Blit(const Framebuffer& framebuffer, const VRect& area, void* context) {
    // VRect runs top, left, bottom, right. The area is clipped to the framebuffer, so {-5, 10, 50,
    // 900} on a 640 by 480 framebuffer becomes {0, 10, 50, 640}.
    const VRect clipped{std::max(area.top, 0), std::max(area.left, 0),
                        std::min(area.bottom, framebuffer.height),
                        std::min(area.right, framebuffer.width)};
    const int width = clipped.right - clipped.left, height = clipped.bottom - clipped.top;
    // A null context or an area wholly outside the framebuffer returns false without drawing.
    if (!context || width <= 0 || height <= 0)
        return false;
    // A top-down 32-bit DIB: blue, green, red, unused.
    std::vector<uint8_t> bgra(size_t(width) * size_t(height) * 4);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            const uint8_t* in = framebuffer.Pixel(clipped.top + r, clipped.left + c);
            uint8_t* out = bgra.data() + (size_t(r) * size_t(width) + size_t(c)) * 4;
            // Red and blue swap places to give the DIB's blue, green, red order.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 0;
        }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height marks the DIB as top-down, so row 0 of bgra is drawn at the top.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The bitmap is drawn at clipped.left and clipped.top, so device and framebuffer positions
    // match. SetDIBitsToDevice returns the number of lines drawn, and zero counts as failure.
    return SetDIBitsToDevice(static_cast<HDC>(context), clipped.left, clipped.top, DWORD(width),
                             DWORD(height), 0, 0, 0, UINT(height), bgra.data(), &info,
                             DIB_RGB_COLORS) != 0;
}

} // namespace system

} // namespace hostapp

#endif
