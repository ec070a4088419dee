// Stands in for a user in front of the Windows tier: watches every dialog box that appears on
// the desktop, writes its caption and texts to a log, and presses its OK (or Yes) button, as a
// user who reads the message and clicks would. Dialogs with edits or sliders are logged but
// left to the script of the host that opened them.
//
// Usage: dialog_driver.exe LOG_FILE STOP_FILE
// It runs until STOP_FILE exists (or for at most ten minutes).

#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

struct Found {
    std::vector<std::wstring> texts;
    HWND ok = nullptr;
    bool hasInputs = false; // edits, sliders: a dialog the host's own script fills in
};

BOOL CALLBACK CollectChild(HWND child, LPARAM param) {
    auto& found = *reinterpret_cast<Found*>(param);
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    if (lstrcmpiW(className, L"Static") == 0 && text[0])
        found.texts.push_back(text);
    if (lstrcmpiW(className, L"Edit") == 0 || lstrcmpiW(className, L"msctls_trackbar32") == 0)
        found.hasInputs = true;
    if (lstrcmpiW(className, L"Button") == 0) {
        const int id = GetDlgCtrlID(child);
        if (id == IDOK || id == IDYES || (!found.ok && id == IDCANCEL))
            found.ok = child;
    }
    return TRUE;
}

std::string Utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    return out;
}

struct State {
    FILE* log;
    std::set<HWND> handled;
};

BOOL CALLBACK VisitTopLevel(HWND window, LPARAM param) {
    auto& state = *reinterpret_cast<State*>(param);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (lstrcmpW(className, L"#32770") != 0 || !IsWindowVisible(window) ||
        state.handled.contains(window))
        return TRUE;
    state.handled.insert(window);
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    Found found;
    EnumChildWindows(window, CollectChild, LPARAM(&found));
    std::fprintf(state.log, "dialog \"%s\":", Utf8(caption).c_str());
    for (const auto& text : found.texts)
        std::fprintf(state.log, " \"%s\"", Utf8(text).c_str());
    std::fprintf(state.log, found.hasInputs ? " (left to its script)\n" : "\n");
    std::fflush(state.log);
    if (found.hasInputs)
        return TRUE;
    if (found.ok)
        PostMessageW(found.ok, BM_CLICK, 0, 0);
    else
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: dialog_driver LOG_FILE STOP_FILE\n");
        return 2;
    }
    State state{_wfopen(argv[1], L"w"), {}};
    if (!state.log)
        return 1;
    for (int i = 0; i < 6000; ++i) {
        if (GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES)
            break;
        EnumWindows(VisitTopLevel, LPARAM(&state));
        Sleep(100);
    }
    std::fclose(state.log);
    return 0;
}
