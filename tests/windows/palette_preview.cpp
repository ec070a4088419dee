// Draws each palette pane in a window of its own and saves the window's client area as a PNG,
// so that the panes can be looked at without a host: palette_preview.exe OUTPUT-FOLDER.
//
// The tools are made here as the session makes them; the keep and drop lists get a few sets of
// colours (one switched off) and the magic brush is the current tool. Pictures: every pane at
// 100 %, the toolbox and the options again at 200 %, and the options of a few more tools.

#include <windows.h>

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "framework/view_tools.h"
#include "keepdrop/keep_drop_lists.h"
#include "paths/magic_path_tool.h"
#include "paths/path_tool.h"
#include "tools/airbrush_tool.h"
#include "tools/blur_tool.h"
#include "tools/brush_tool.h"
#include "tools/choke_tool.h"
#include "tools/eyedropper_tool.h"
#include "tools/fill_tool.h"
#include "tools/hiliter_tool.h"
#include "tools/magic_brush_tool.h"
#include "tools/magic_fill_tool.h"
#include "tools/wand_tool.h"
#include "ui/win32/palette_pane.h"
#include "ui/win32/window_picture.h"

#include <commctrl.h>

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
// too) and saves it.
bool Preview(int command, int dpi, const std::filesystem::path& file) {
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

void FillLists() {
    auto sample = [](TKeepDropList& list, std::initializer_list<uint32_t> colours) {
        for (uint32_t c : colours) {
            list.StartNewColour();
            const uint8_t pixel[4] = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0};
            list.AddSample(pixel);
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
    static TZoomTool zoom;
    static TPanTool hand;
    static TEyedropperTool keepEyedropper{true};
    static TEyedropperTool dropEyedropper{false};
    static TMagicBrushTool magicBrush;
    static TBrushTool brush;
    static TAirbrushTool airbrush;
    static TBlurTool blur;
    static TChokeTool chisel;
    static TPathTool pen;
    static TMagicPathTool magicPen;
    static TFillTool bucketFill;
    static TMagicFillTool magicFill;
    static TWandTool wand;
    static THiliterTool keepHighlighter{true};
    static THiliterTool dropHighlighter{false};
    FillLists();
    SelectTool(magicBrush);

    bool ok = true;
    ok &= Preview(1963, 96, out / "toolbox.png");
    ok &= Preview(1940, 96, out / "options.png");
    ok &= Preview(1960, 96, out / "keep-colours.png");
    ok &= Preview(1962, 96, out / "drop-colours.png");
    ok &= Preview(1964, 96, out / "tool-tips.png");
    ok &= Preview(1963, 192, out / "toolbox-200.png");
    ok &= Preview(1940, 192, out / "options-200.png");
    const struct {
        FTool* tool;
        const char* name;
    } more[] = {{&airbrush, "airbrush"},
                {&magicPen, "magic-pen"},
                {&keepEyedropper, "eyedropper"},
                {&hand, "hand"}};
    for (const auto& m : more) {
        SelectTool(*m.tool);
        ok &= Preview(1940, 96, out / (std::string("options-") + m.name + ".png"));
    }
    SelectTool(magicPen);
    ok &= Preview(1964, 96, out / "tool-tips-magic-pen.png");
    PopToolsTo(nullptr);
    return ok ? 0 : 1;
}
