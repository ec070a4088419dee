// Stands in for a user at the work window: waits for the window of a running session, then
// works it with real window messages (tool keys, clicks on the work view, menu commands, the
// Choke dialog answered by clicking its OK button, the work view's scroll bars, a drag in a
// navigator), takes a picture of the window in each view mode and once zoomed in and scrolled,
// and ends with Save/Apply.
//
// Each step is also written as the session-script line that does the same, with the work
// view's size as this window has it, so the same session can be replayed natively and the two
// results compared byte for byte.
//
// Usage: session_driver.exe OUT_FOLDER
// Writes OUT_FOLDER\native-session.txt, OUT_FOLDER\<view mode>.png and OUT_FOLDER\driver.log.
// Exit code 0 when every step found what it needed.

#include <windows.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSaveApply = 32768;
constexpr int kActualPixels = 32853;
constexpr int kResetWorkspace = 32777;
constexpr int kApplyToAll = 32796;
constexpr int kChoke = 32790;
constexpr int kHideHighlight = 33000;
constexpr int kZoomIn = 32850;
constexpr int kNewNavigator = 32803;

std::wstring folder;
FILE* script = nullptr;
FILE* logFile = nullptr;
HWND frame = nullptr;
HWND view = nullptr;

void Log(const char* format, const char* text = "", int a = 0, int b = 0) {
    std::fprintf(logFile, format, text, a, b);
    std::fputc('\n', logFile);
    std::fflush(logFile);
}

// Waits until the session has handled what was sent: its thread answers a sent message only
// between events, and the pause lets it paint.
void Settle(int milliseconds = 250) {
    DWORD_PTR ignored = 0;
    for (int i = 0; i < 3; ++i) {
        SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &ignored);
        Sleep(DWORD(milliseconds / 3));
    }
}

BOOL CALLBACK FindWorkWindow(HWND window, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, L"SelvageWorkWindow") == 0 && IsWindowVisible(window)) {
        frame = window;
        return FALSE;
    }
    return TRUE;
}

void Command(int number) {
    PostMessageW(frame, WM_COMMAND, WPARAM(number), 0);
    std::fprintf(script, "command %d\n", number);
    Settle();
}

// A key pressed and released with no modifier.
void Key(int virtualKey) {
    const UINT scan = MapVirtualKeyW(UINT(virtualKey), MAPVK_VK_TO_VSC);
    PostMessageW(view, WM_KEYDOWN, WPARAM(virtualKey), LPARAM(1 | (scan << 16)));
    PostMessageW(view, WM_KEYUP, WPARAM(virtualKey), LPARAM(1 | (scan << 16) | (3u << 30)));
    std::fprintf(script, "key down 0x%02X\nkey up 0x%02X\n", virtualKey, virtualKey);
    Settle();
}

// A click on the work view; with Shift as the mouse message's key word says.
void Click(int x, int y, bool shift) {
    const LPARAM at = MAKELPARAM(x, y);
    const WPARAM keys = shift ? MK_SHIFT : 0;
    SendMessageW(view, WM_MOUSEMOVE, keys, at);
    SendMessageW(view, WM_LBUTTONDOWN, keys | MK_LBUTTON, at);
    SendMessageW(view, WM_LBUTTONUP, keys, at);
    const char* modifier = shift ? " shift" : "";
    std::fprintf(script, "mouse down %d %d%s\nmouse up %d %d%s\n", x, y, modifier, x, y, modifier);
    Settle(120);
}

// A request of one of the work view's scroll bars, as the bar sends it, then the end of the
// scroll.
void ScrollBar(bool vertical, int request, const char* scriptPart) {
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    SendMessageW(view, message, MAKEWPARAM(request, 0), 0);
    SendMessageW(view, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    std::fprintf(script, "scroll %s %s\n", vertical ? "vertical" : "horizontal", scriptPart);
    Settle(120);
}

BOOL CALLBACK FindNavigator(HWND window, LPARAM param) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, L"SelvageView") == 0 && IsWindowVisible(window) &&
        GetWindow(window, GW_OWNER) == frame) {
        *reinterpret_cast<HWND*>(param) = window;
        return FALSE;
    }
    return TRUE;
}

// A drag in the middle of the first navigator, where it marks the work view.
bool DragInNavigator(int dx, int dy) {
    HWND navigator = nullptr;
    for (int i = 0; i < 50 && !navigator; ++i) {
        EnumWindows(FindNavigator, LPARAM(&navigator));
        if (!navigator)
            Sleep(100);
    }
    if (!navigator) {
        Log("no navigator appeared");
        return false;
    }
    RECT client{};
    GetClientRect(navigator, &client);
    const int x = client.right / 2, y = client.bottom / 2;
    SendMessageW(navigator, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    SendMessageW(navigator, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(navigator, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + dx, y + dy));
    SendMessageW(navigator, WM_LBUTTONUP, 0, MAKELPARAM(x + dx, y + dy));
    std::fprintf(script,
                 "mouse down %d %d navigator 1\nmouse drag %d %d navigator 1\n"
                 "mouse up %d %d navigator 1\n",
                 x, y, x + dx, y + dy, x + dx, y + dy);
    Settle();
    Log("navigator dragged");
    return true;
}

// Copies a top-level window of the session into the picture, where it is on the screen.
struct Composer {
    HDC memory;
    RECT frame;
};

void CopyWindow(HWND window, const Composer& into) {
    RECT placed{};
    GetWindowRect(window, &placed);
    const HDC source = GetWindowDC(window);
    BitBlt(into.memory, placed.left - into.frame.left, placed.top - into.frame.top,
           placed.right - placed.left, placed.bottom - placed.top, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
}

BOOL CALLBACK CopyOwnedWindow(HWND window, LPARAM param) {
    const auto& into = *reinterpret_cast<const Composer*>(param);
    if (window != frame && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == frame)
        CopyWindow(window, into);
    return TRUE;
}

// The work window as it is on the screen: each window is read from its own surface (a virtual
// display has no screen to read), the palettes and navigators it owns copied over it.
bool Picture(const char* name) {
    Settle(600);
    RECT placed{};
    GetWindowRect(frame, &placed);
    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    const Composer composer{memory, placed};
    CopyWindow(frame, composer);
    EnumWindows(CopyOwnedWindow, LPARAM(&composer));
    GdiFlush();
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    const auto* bgrx = static_cast<const unsigned char*>(bits);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        rgb[3 * i] = bgrx[4 * i + 2];
        rgb[3 * i + 1] = bgrx[4 * i + 1];
        rgb[3 * i + 2] = bgrx[4 * i];
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    std::string file;
    for (wchar_t c : folder)
        file.push_back(char(c));
    file += "\\";
    file += name;
    file += ".png";
    const bool written = stbi_write_png(file.c_str(), width, height, 3, rgb.data(), width * 3);
    Log("picture %s", name);
    return written;
}

// Answers the Choke dialog by clicking its OK button, as a user keeping the amount would.
bool AnswerChokeDialog() {
    PostMessageW(frame, WM_COMMAND, kChoke, 0);
    std::fprintf(script, "answer dialog ok\ncommand %d\n", kChoke);
    for (int i = 0; i < 100; ++i) {
        Sleep(100);
        HWND dialog = nullptr;
        DWORD process = 0;
        GetWindowThreadProcessId(frame, &process);
        for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w;
             w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == process && IsWindowVisible(w))
                dialog = w;
        }
        if (!dialog)
            continue;
        Settle(300);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        Settle();
        Log("choke dialog answered");
        return true;
    }
    Log("no choke dialog appeared");
    return false;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: session_driver OUT_FOLDER\n");
        return 2;
    }
    folder = argv[1];
    logFile = _wfopen((folder + L"\\driver.log").c_str(), L"w");
    script = _wfopen((folder + L"\\native-session.txt").c_str(), L"w");
    if (!logFile || !script)
        return 2;
    for (int i = 0; i < 600 && !frame; ++i) {
        EnumWindows(FindWorkWindow, 0);
        if (!frame)
            Sleep(100);
    }
    if (!frame) {
        Log("no work window appeared");
        return 1;
    }
    view = FindWindowExW(frame, nullptr, L"SelvageView", nullptr);
    for (int i = 0; i < 100 && !view; ++i) {
        Sleep(100);
        view = FindWindowExW(frame, nullptr, L"SelvageView", nullptr);
    }
    if (!view) {
        Log("the work window has no work view");
        return 1;
    }
    Settle(1000);
    RECT client{};
    GetClientRect(view, &client);
    std::fprintf(script, "# Written by the Windows tier's session driver.\nview %d %d\n",
                 int(client.right), int(client.bottom));
    Log("work view %s%d x %d", "", int(client.right), int(client.bottom));
    Log("work window %s", IsZoomed(frame) ? "maximised" : "not maximised");
    // As it opened: the whole picture, fitted to the view at a zoom level.
    const bool opened = Picture("opened");

    Command(kResetWorkspace);
    Command(kActualPixels);
    // The picture sits in the middle of the view at 100 %: points of the cat are offsets
    // from its top left corner.
    const int left = (client.right - 451) / 2, top = (client.bottom - 300) / 2;
    Key('I'); // the keep eyedropper
    const int keep[][2] = {{330, 100}, {335, 170}, {340, 215}, {300, 20}, {250, 100},
                           {300, 180}, {170, 112}, {318, 138}, {200, 40}};
    for (const auto& p : keep)
        Click(left + p[0], top + p[1], true);
    Key('O'); // the drop eyedropper
    const int drop[][2] = {{400, 100}, {395, 180}, {405, 230}, {415, 15}, {425, 140}, {440, 60}};
    for (const auto& p : drop)
        Click(left + p[0], top + p[1], true);
    Key('M'); // the magic brush
    Command(kApplyToAll);
    Command(kHideHighlight);

    bool ok = opened;
    // Each view mode by its key: the key left of 1, then 1 to 4.
    const UINT tilde = MapVirtualKeyW(0x29, MAPVK_VSC_TO_VK);
    const struct {
        int key;
        const char* name;
    } modes[] = {{int(tilde ? tilde : 0x1B), "original"},
                 {'1', "solid-colour"},
                 {'2', "single-layer"},
                 {'3', "mask"},
                 {'4', "clear"}};
    for (const auto& mode : modes) {
        Key(mode.key);
        ok = Picture(mode.name) && ok;
    }
    Key('1');
    ok = AnswerChokeDialog() && ok;
    ok = Picture("after-choke") && ok;
    // Zoomed in, the picture no longer fits: the scroll bars and a navigator move the view.
    Command(kZoomIn);
    Command(kZoomIn);
    ScrollBar(true, SB_PAGEDOWN, "page-forward");
    for (int i = 0; i < 3; ++i)
        ScrollBar(false, SB_LINEDOWN, "line-forward");
    Command(kNewNavigator);
    ok = DragInNavigator(-6, -4) && ok;
    ok = Picture("scrolled") && ok;
    Log("work window %s at the end", IsZoomed(frame) ? "maximised" : "not maximised");
    Command(kSaveApply);
    std::fclose(script);
    Log(ok ? "done" : "done with failures");
    std::fclose(logFile);
    return ok ? 0 : 1;
}
