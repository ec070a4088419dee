// Draws each palette pane in a window of its own and saves the window's client area as a PNG,
// so that the panes can be looked at without a host: palette_preview.exe OUTPUT-FOLDER.
//
// The tools are made here as the session makes them; the keep and drop lists get a few sets of
// colours (one switched off) and the magic brush is the current tool. Pictures: every pane at
// 100 %, the toolbox, the options and the keep/drop details again at 200 %, the options of a few
// more tools, and the keep/drop details scrolled to their end and for a CMYK document.

#include <windows.h>

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "image/image_mode.h"
#include "keepdrop/keep_drop_lists.h"
#include "ui/command_table.h"
#include "ui/session_tools.h"
#include "ui/win32/colour_list_pane.h"
#include "ui/win32/keep_drop_details_pane.h"
#include "ui/win32/palette_pane.h"
#include "ui/win32/window_picture.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

ui::win32::IPalettePane* g_pane = nullptr;

LRESULT CALLBACK PaletteProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_pane && g_pane->HandleMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

void Pump() {
    for (int round = 0; round < 20; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(20);
    }
}

// Saves the client area of `window` as a PNG.
bool Capture(HWND window, const std::filesystem::path& file) {
    const auto error = ui::win32::SaveClientArea(window, file);
    if (error)
        std::fprintf(stderr, "%s: %s\n", file.string().c_str(), error->c_str());
    return !error;
}

// Shows the pane of `command` in a window at `dpi` (the pane's sizes; the fonts follow it
// too) and saves it; with `toEnd`, scrolled to the end of its contents.
bool Preview(int command, int dpi, const std::filesystem::path& file, bool toEnd = false) {
    const HWND window =
        CreateWindowExW(WS_EX_TOOLWINDOW, L"PalettePreview", L"Palette", WS_POPUP | WS_BORDER, 20,
                        20, 100, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    std::unique_ptr<ui::win32::IPalettePane> pane =
        ui::win32::MakePalettePane(command, window, window);
    if (!pane) {
        DestroyWindow(window);
        return false;
    }
    g_pane = pane.get();
    const SIZE size = pane->ClientSize(dpi);
    RECT outer{0, 0, size.cx, size.cy};
    AdjustWindowRectEx(&outer, WS_POPUP | WS_BORDER, FALSE, WS_EX_TOOLWINDOW);
    SetWindowPos(window, HWND_TOPMOST, 20, 20, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_SHOWWINDOW);
    pane->Layout(size, dpi);
    pane->Refresh();
    Pump();
    if (toEnd)
        EnumChildWindows(
            window,
            [](HWND child, LPARAM) {
                SendMessageW(child, WM_VSCROLL, SB_BOTTOM, 0);
                return TRUE;
            },
            0);
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    const bool saved = Capture(window, file);
    g_pane = nullptr;
    pane.reset();
    DestroyWindow(window);
    Pump();
    return saved;
}

// The channel bytes of a document's pixel of colour 0xRRGGBB.
using TPixelOf = std::array<uint8_t, 4> (*)(uint32_t rgb);

std::array<uint8_t, 4> RgbPixel(uint32_t rgb) {
    return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0};
}

// CMYK as our host converts it: the brightest channel is the black byte and the others are
// relative to it (a byte of 255 is no ink).
std::array<uint8_t, 4> CmykPixel(uint32_t rgb) {
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    const int k = std::max({r, g, b, 1});
    return {uint8_t((r * 255 + k / 2) / k), uint8_t((g * 255 + k / 2) / k),
            uint8_t((b * 255 + k / 2) / k), uint8_t(k)};
}

COLORREF CmykScreenColour(uint32_t packed) {
    const int k = int(packed >> 24);
    auto ink = [k](uint32_t byte) { return (int(byte & 0xFF) * k + 127) / 255; };
    return RGB(ink(packed), ink(packed >> 8), ink(packed >> 16));
}

void FillLists(TPixelOf pixelOf) {
    KeepList().Clear();
    DropList().Clear();
    auto sample = [pixelOf](TKeepDropList& list, std::initializer_list<uint32_t> colours) {
        for (uint32_t c : colours) {
            list.StartNewColour();
            list.AddSample(pixelOf(c).data());
        }
    };
    sample(KeepList(), {0xC8875A, 0xB9774B, 0xE0B08A, 0x8A5A3A, 0xF2D4B8, 0x6B4226, 0xD89C6E});
    KeepList().AddSet();
    sample(KeepList(), {0x3C2A1E, 0x54402F});
    sample(DropList(), {0x4A7FB8, 0x7DA9D6, 0xA9CBEA});
    DropList().AddSet();
    sample(DropList(), {0x3D6B2E, 0x5C8F3F, 0x88B86A, 0x26451C});
    DropList().EnableSet(1, false);
    DropList().AddSet();
    sample(DropList(), {0xE8E8E4});
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: palette_preview OUTPUT-FOLDER\n");
        return 2;
    }
    SetProcessDPIAware();
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PaletteProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"PalettePreview";
    RegisterClassExW(&windowClass);

    // The tools, as the session makes them.
    TSessionTools& tools = SessionTools();
    FillLists(RgbPixel);
    SelectTool(tools.magicBrush);

    bool ok = true;
    ok &= Preview(1963, 96, out / "toolbox.png");
    ok &= Preview(1940, 96, out / "options.png");
    ok &= Preview(1960, 96, out / "keep-colours.png");
    ok &= Preview(1962, 96, out / "drop-colours.png");
    ok &= Preview(1964, 96, out / "tool-tips.png");
    ok &= Preview(command_id::kKeepDropDetails, 96, out / "keep-drop-details.png");
    ok &= Preview(command_id::kKeepDropDetails, 96, out / "keep-drop-details-end.png", true);
    ok &= Preview(1963, 192, out / "toolbox-200.png");
    ok &= Preview(1940, 192, out / "options-200.png");
    ok &= Preview(command_id::kKeepDropDetails, 192, out / "keep-drop-details-200.png");
    const struct {
        FTool* tool;
        const char* name;
    } more[] = {{&tools.airbrush, "airbrush"},
                {&tools.magicPen, "magic-pen"},
                {&tools.keepEyedropper, "eyedropper"},
                {&tools.hand, "hand"}};
    for (const auto& m : more) {
        SelectTool(*m.tool);
        ok &= Preview(1940, 96, out / (std::string("options-") + m.name + ".png"));
    }
    SelectTool(tools.magicPen);
    ok &= Preview(1964, 96, out / "tool-tips-magic-pen.png");
    // The same colours sampled from a CMYK document.
    FillLists(CmykPixel);
    ui::win32::SetKeepDropDetailsMode(mode::CMYK);
    ui::win32::SetSwatchColourConverter(CmykScreenColour);
    ok &= Preview(command_id::kKeepDropDetails, 96, out / "keep-drop-details-cmyk.png");
    ui::win32::SetSwatchColourConverter({});
    PopToolsTo(nullptr);
    return ok ? 0 : 1;
}
