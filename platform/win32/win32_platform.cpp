// The platform inside a Windows host: plain Win32 calls.

#include "platform/win32/win32_platform.h"

// <windows.h> first: the other system headers rely on its types.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <cpuid.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>

// Declared with C linkage ahead of the namespace so GuardHostWindow can install its address. Its
// body at the end of the file reads the guard state kept below.
extern "C" LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace platform {

namespace {

// Set by SetModuleHandle. Dialogs, bitmaps and cursors are loaded from it, and ModuleFolder reads
// its file name.
HMODULE thisModule = nullptr;

// The host window guard's process-wide state: the host's main window and its old procedure.
HWND hostWindow = nullptr;
// The host's procedure before GuardHostWindow replaced it. HostWndProc forwards to it, and
// ReleaseHostWindow puts it back and clears it.
WNDPROC previousWindowProc = nullptr;
// Copied by GuardHostWindow because HostWndProc, a bare callback, has no other way to reach the
// texts.
HostWindowWarnings hostWindowWarnings;
// Only its show command is used again, when ReleaseHostWindow shows the window.
WINDOWPLACEMENT savedPlacement{};
UINT savedRepeatSpeed = 0;

constexpr wchar_t kRegistryKey[] = L"SOFTWARE\\Marrowby\\Selvage 3.0";

// W and U reinterpret between char16_t and wchar_t, both 16-bit UTF-16 here, without copying. W's
// pointer lives only as long as the string does.
const wchar_t* W(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::u16string U(const wchar_t* text) {
    return reinterpret_cast<const char16_t*>(text);
}

// Message boxes, dialogs and file dialogs are owned by the active window, or by the desktop when
// this thread has none.
HWND OwnerWindow() {
    HWND active = GetActiveWindow();
    return active ? active : GetDesktopWindow();
}

// EnumThreadWindows callback. It stops the enumeration by returning FALSE at the first window
// whose class name matches either host class, and stores that window through `found`.
BOOL CALLBACK FindHostWindow(HWND window, LPARAM found) {
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    if (lstrcmpW(className, L"Photoshop") == 0 || lstrcmpW(className, L"PhotoPaint") == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Modal dialogs: the model sees the controls through this adapter.

class Win32DialogControls final : public IDialogControls {
public:
    // A view of a dialog window made afresh for each message. Each call goes straight to the
    // control with that id, and only the ending button is kept.
    explicit Win32DialogControls(HWND dialog) : dialog_(dialog) {}
    void SetText(int id, const std::u16string& text) override {
        SetDlgItemTextW(dialog_, id, W(text));
    }
    std::u16string GetText(int id) const override {
        // Text longer than 511 characters is cut to fit the buffer, which stays terminated.
        wchar_t buffer[512] = {};
        GetDlgItemTextW(dialog_, id, buffer, 512);
        return U(buffer);
    }
    void SetCheck(int id, bool checked) override {
        CheckDlgButton(dialog_, id, checked ? BST_CHECKED : BST_UNCHECKED);
    }
    bool GetCheck(int id) const override { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    void Enable(int id, bool enabled) override { EnableWindow(GetDlgItem(dialog_, id), enabled); }
    bool IsEnabled(int id) const override { return IsWindowEnabled(GetDlgItem(dialog_, id)); }
    void SetSliderRange(int id, int low, int high, int page) override {
        // The range travels as two 16-bit halves of one value, so each end must fit in 16 bits.
        SendDlgItemMessageW(dialog_, id, TBM_SETRANGE, TRUE, MAKELPARAM(low, high));
        SendDlgItemMessageW(dialog_, id, TBM_SETPAGESIZE, 0, page);
    }
    void SetSliderPos(int id, int pos) override {
        SendDlgItemMessageW(dialog_, id, TBM_SETPOS, TRUE, pos);
    }
    int GetSliderPos(int id) const override {
        return int(SendDlgItemMessageW(dialog_, id, TBM_GETPOS, 0, 0));
    }
    void SetTextLimit(int id, int characters) override {
        SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, WPARAM(characters), 0);
    }
    void SelectAllText(int id) override { SendDlgItemMessageW(dialog_, id, EM_SETSEL, 0, -1); }
    void SetPicture(int id, int bitmapResource) override {
        // The system's icons (question, warning...) are numbered 32512 to 32518.
        if (bitmapResource >= 32512 && bitmapResource <= 32518) {
            SendDlgItemMessageW(dialog_, id, STM_SETICON,
                                WPARAM(LoadIconW(nullptr, MAKEINTRESOURCEW(bitmapResource))), 0);
            return;
        }
        // The bitmap comes from this module's resources. STM_SETIMAGE hands back the image the
        // control held before, and that image is deleted.
        HBITMAP bitmap = HBITMAP(LoadImageW(thisModule, MAKEINTRESOURCEW(bitmapResource),
                                            IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
        HBITMAP old =
            HBITMAP(SendDlgItemMessageW(dialog_, id, STM_SETIMAGE, IMAGE_BITMAP, LPARAM(bitmap)));
        if (old)
            DeleteObject(old);
    }
    // Only records the button. DialogProc calls OnEnd and EndDialog after the model's handler
    // returns.
    void End(int button) override {
        ended_ = true;
        button_ = button;
    }
    bool Ended() const { return ended_; }
    int Button() const { return button_; }

private:
    HWND dialog_;
    bool ended_ = false;
    int button_ = 0;
};

// Reaches DialogProc through DialogBoxParamW's parameter and is kept in the window's DWLP_USER
// slot. `updating` is true while the model handles OnOpen, an edit change or a slider event, so
// WM_COMMAND notifications caused by the model's own SetText are dropped instead of coming back to
// it.
struct DialogContext {
    IDialogModel* model;
    bool updating = false;
};

INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before WM_INITDIALOG stores the context. The handlers below
    // check for that.
    auto* context = reinterpret_cast<DialogContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
    // Calls OnEnd while the controls still exist, then closes with the button, which
    // DialogBoxParamW returns.
    auto finish = [&](Win32DialogControls& controls) {
        if (controls.Ended()) {
            context->model->OnEnd(controls, controls.Button());
            EndDialog(dialog, controls.Button());
        }
    };
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        context = reinterpret_cast<DialogContext*>(lParam);
        Win32DialogControls controls(dialog);
        context->updating = true;
        context->model->OnOpen(controls);
        context->updating = false;
        if (controls.Ended())
            EndDialog(dialog, controls.Button());
        return TRUE;
    }
    case WM_COMMAND: {
        if (!context || context->updating)
            return FALSE;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        Win32DialogControls controls(dialog);
        // OK and Cancel end the dialog with no OnControl call. The model learns of them only
        // through OnEnd.
        if (id == IDOK || id == IDCANCEL) {
            controls.End(id);
        } else if (code == EN_CHANGE) {
            context->updating = true;
            context->model->OnControl(controls, id, ControlEvent::EditChanged);
            context->updating = false;
        } else if (code == BN_CLICKED) {
            context->model->OnControl(controls, id, ControlEvent::Clicked);
        }
        finish(controls);
        return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        if (!context || !lParam)
            return FALSE;
        Win32DialogControls controls(dialog);
        // A trackbar reports through its parent's scroll messages, with its own window in lParam.
        // A window scroll bar sends lParam 0 and is ignored above.
        const int id = GetDlgCtrlID(HWND(lParam));
        context->updating = true;
        context->model->OnControl(controls, id,
                                  LOWORD(wParam) == TB_ENDTRACK ? ControlEvent::SliderEndTracking
                                                                : ControlEvent::SliderMoved);
        context->updating = false;
        finish(controls);
        return TRUE;
    }
    case WM_CLOSE: {
        Win32DialogControls controls(dialog);
        // Closing from the title bar or with Alt+F4 counts as Cancel.
        controls.End(IDCANCEL);
        finish(controls);
        return TRUE;
    }
    default:
        // FALSE lets the default dialog handling take the message.
        return FALSE;
    }
}

} // namespace

void SetModuleHandle(void* module) {
    thisModule = HMODULE(module);
}

MessageAnswer Win32Platform::ShowMessage(const std::u16string& text, MessageKind kind,
                                         MessageButtons buttons) {
    // Task-modal: the thread's other top-level windows are disabled while the box is up, and the
    // box comes to the foreground.
    UINT flags = MB_SETFOREGROUND | MB_TASKMODAL;
    switch (kind) {
    case MessageKind::Stop:
        flags |= MB_ICONSTOP;
        break;
    case MessageKind::Warning:
        flags |= MB_ICONWARNING;
        break;
    case MessageKind::Information:
        flags |= MB_ICONINFORMATION;
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        flags |= MB_OK;
        break;
    case MessageButtons::OkCancel:
        flags |= MB_OKCANCEL;
        break;
    case MessageButtons::YesNo:
        flags |= MB_YESNO;
        break;
    case MessageButtons::YesNoCancel:
        flags |= MB_YESNOCANCEL;
        break;
    }
    const int answer = MessageBoxW(OwnerWindow(), W(text), L"Selvage", flags);
    // Any other result, such as 0 when the box could not be shown, maps to None.
    switch (answer) {
    case IDOK:
        return MessageAnswer::Ok;
    case IDCANCEL:
        return MessageAnswer::Cancel;
    case IDYES:
        return MessageAnswer::Yes;
    case IDNO:
        return MessageAnswer::No;
    default:
        return MessageAnswer::None;
    }
}

void Win32Platform::Beep() {
    MessageBeep(MB_OK);
}

uint32_t Win32Platform::Milliseconds() {
    // The 32-bit count wraps after about 49.7 days. The difference of two readings, taken in
    // uint32_t arithmetic, stays right across the wrap.
    return GetTickCount();
}

bool Win32Platform::IsEscapeNext() {
    MSG message;
    // Peeks without removing, and only at WM_KEYDOWN messages. The first waiting key press
    // decides, and it stays queued for whoever reads it next.
    return PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) &&
           message.wParam == VK_ESCAPE;
}

bool Win32Platform::IsKeyDown(int virtualKey) {
    // High bit: the key is down at this moment, not as of the last message read.
    return (GetAsyncKeyState(virtualKey) & 0x8000) != 0;
}

std::optional<uint16_t> Win32Platform::KeyLeftOfOne() {
    constexpr UINT kScanCodeLeftOfOne = 0x29;
    // 0 means the layout maps this scan code to no virtual key.
    const UINT key = MapVirtualKeyW(kScanCodeLeftOfOne, MAPVK_VSC_TO_VK);
    if (key == 0)
        return std::nullopt;
    return uint16_t(key);
}

char16_t Win32Platform::ShiftedCharacter(uint16_t virtualKey) {
    BYTE state[256] = {};
    // A state table with only Shift down (high bit set), so the real keyboard state has no effect
    // on the result.
    state[VK_SHIFT] = 0x80;
    WCHAR characters[4] = {};
    // Flag 4: the keyboard's dead-key state is left as it is.
    constexpr UINT kKeepKeyboardState = 4;
    const int count = ToUnicode(virtualKey, MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC), state,
                                characters, 4, kKeepKeyboardState);
    // 1 means one character. Any other count is reported as 0: 0 means none, a negative count
    // means a dead key, and 2 or more are characters released by a pending dead key.
    return count == 1 ? char16_t(characters[0]) : 0;
}

bool Win32Platform::IsKeyToggled(int virtualKey) {
    // The low bit is the toggle state (Caps Lock on, for instance) as of the last message this
    // thread read.
    return (GetKeyState(virtualKey) & 1) != 0;
}

PointerSample Win32Platform::SamplePointer() {
    POINT where{};
    GetCursorPos(&where);
    // With swapped buttons the primary button is the physical right one, so its virtual key is the
    // one tested.
    const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return PointerSample{int32_t(where.y), int32_t(where.x),
                         (GetAsyncKeyState(button) & 0x8000) != 0,
                         (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0};
}

uint32_t Win32Platform::DoubleClickMilliseconds() {
    return GetDoubleClickTime();
}

void Win32Platform::BeginWaitCursor() {
    // Only the first Begin shows the wait cursor and keeps the cursor it replaced; nested Begins
    // only count. With Begin, Begin, End, the wait cursor stays until the second End.
    if (waitDepth_++ == 0)
        replacedCursor_ = ::SetCursor(LoadCursorW(nullptr, IDC_WAIT));
}

// An End without a matching Begin does nothing, because the depth never drops below 0.
void Win32Platform::EndWaitCursor() {
    // The cursor the wait replaced comes back (a tool's, not the arrow); a cursor set while
    // waiting took its place.
    if (waitDepth_ > 0 && --waitDepth_ == 0)
        ::SetCursor(replacedCursor_ ? static_cast<HCURSOR>(replacedCursor_)
                                    : LoadCursorW(nullptr, IDC_ARROW));
}

void Win32Platform::SetCursor(int cursorResource) {
    // This module's cursors are tried first, then the system's cursor with the same id.
    HCURSOR cursor = LoadCursorW(thisModule, MAKEINTRESOURCEW(cursorResource));
    if (!cursor)
        cursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(cursorResource));
    if (!cursor)
        return;
    // While waiting, the new cursor is held back and becomes the one restored when the depth
    // returns to 0.
    if (waitDepth_ > 0)
        replacedCursor_ = cursor; // shown when the wait ends
    else
        ::SetCursor(cursor);
}

ProcessorId Win32Platform::Processor() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 1. If it is unavailable, family and model are both 0.
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return {};
    // Example: eax 0x000906EA gives base family 6 and model 0xE. Family 6 then adds extended model
    // 9 from bits 16..19, so the model is 0x9E.
    int family = int((eax >> 8) & 0xF);
    int model = int((eax >> 4) & 0xF);
    // The extended family counts only for base family 0xF. For example, an extended family of 0x8
    // gives family 0x17.
    if (family == 0xF)
        family += int((eax >> 20) & 0xFF);
    if (family == 0x6 || family >= 0xF)
        model += int((eax >> 16) & 0xF) << 4;
    return {family, model};
}

int Win32Platform::DisplayBitsPerPixel() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bits;
}

std::optional<uint32_t> Win32Platform::ReadUserValue(const std::u16string& name) {
    HKEY key = nullptr;
    // A missing key is reported like a missing value: nullopt.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD value = 0, type = 0, size = sizeof(value);
    const LONG status =
        RegQueryValueExW(key, W(name), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value of another type, or one larger than four bytes (the query then fails), counts as
    // absent.
    if (status != ERROR_SUCCESS || type != REG_DWORD)
        return std::nullopt;
    return uint32_t(value);
}

void Win32Platform::WriteUserValue(const std::u16string& name, uint32_t value) {
    HKEY key = nullptr;
    // Creates the key on first use. Failures are not passed on, since this method has no result.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const DWORD data = value;
    RegSetValueExW(key, W(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(key);
}

std::filesystem::path Win32Platform::ApplicationDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    // CSIDL_FLAG_CREATE makes the folder when it is missing. If the path still cannot be had, the
    // temporary folder is used.
    if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, folder) != S_OK)
        return std::filesystem::temp_directory_path();
    return std::filesystem::path(folder);
}

std::filesystem::path Win32Platform::ModuleFolder() {
    wchar_t file[MAX_PATH] = {};
    GetModuleFileNameW(thisModule, file, MAX_PATH);
    return std::filesystem::path(file).parent_path();
}

bool Win32Platform::OpenWithShell(const std::filesystem::path& file) {
    // ShellExecuteW signals success with a value above 32. Values of 32 and below are error codes.
    return INT_PTR(ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) >
           32;
}

int Win32Platform::RunDialog(IDialogModel& model) {
    PrepareControls();
    DialogContext context{&model};
    // Cleared first so a failure that sets no error can be recognised. DialogBoxParamW returns −1
    // when the dialog cannot be created.
    SetLastError(0);
    const INT_PTR button = DialogBoxParamW(thisModule, MAKEINTRESOURCEW(model.DialogId()),
                                           OwnerWindow(), DialogProc, LPARAM(&context));
    if (button == -1) {
        // Falls back to a missing-resource code, so XDialogFailed always carries a non-zero code
        // and its text.
        const DWORD code = GetLastError() ? GetLastError() : ERROR_RESOURCE_NAME_NOT_FOUND;
        throw XDialogFailed(uint32_t(code), SystemErrorText(uint32_t(code)));
    }
    return int(button);
}

std::string Win32Platform::InterfaceLanguage() {
    const LANGID language = GetUserDefaultUILanguage();
    // Only the primary language is tested, so every Chinese variant gives "zh" and every English
    // one gives "en". Any other language gives an empty string.
    switch (PRIMARYLANGID(language)) {
    case LANG_CHINESE:
        return "zh";
    case LANG_ENGLISH:
        return "en";
    default:
        return "";
    }
}

void Win32Platform::PrepareControls() {
    // Once per process is enough: the classes stay registered.
    static const bool prepared = [] {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS |
                                                            ICC_WIN95_CLASSES |
                                                            ICC_STANDARD_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)prepared;
}

std::optional<std::filesystem::path> Win32Platform::AskFile(const FileDialog& request) {
    std::u16string filter = request.filter;
    // The dialog wants NUL-separated pairs ended by a double NUL. "Text|*.txt" becomes
    // "Text\0*.txt\0", and c_str's terminator adds the second NUL.
    std::replace(filter.begin(), filter.end(), u'|', u'\0');
    filter.push_back(u'\0');
    wchar_t file[MAX_PATH] = {};
    const std::wstring initialName = request.initialName.wstring();
    // The initial name is cut to MAX_PATH − 1 characters, and the zeroed buffer keeps it
    // terminated. The dialog writes the chosen path back into this buffer.
    initialName.copy(file, MAX_PATH - 1);
    const std::wstring folder = request.initialFolder.wstring();
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = OwnerWindow();
    ofn.lpstrFilter = W(filter);
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    // Empty strings are passed as null so the dialog uses its own defaults.
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = request.title.empty() ? nullptr : W(request.title);
    ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : W(request.defaultExtension);
    ofn.Flags = OFN_HIDEREADONLY | OFN_NONETWORKBUTTON | OFN_PATHMUSTEXIST |
                (request.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL ok = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // A cancel and a dialog error both give nullopt.
    if (!ok)
        return std::nullopt;
    return std::filesystem::path(file);
}

std::string Win32Platform::SystemErrorText(uint32_t code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A code the system cannot describe gives "System error 1234." instead.
    if (length == 0 || !text)
        return "System error " + std::to_string(code) + ".";
    std::u16string wide = U(text);
    LocalFree(text);
    // System texts end with a line break. The break and any trailing spaces are dropped before
    // narrowing to UTF-8.
    while (!wide.empty() && (wide.back() == u'\n' || wide.back() == u'\r' || wide.back() == u' '))
        wide.pop_back();
    return Narrow(wide);
}

void Win32Platform::GuardHostWindow(const HostWindowWarnings& warnings) {
    // Stored first so HostWndProc has the texts as soon as it is installed.
    hostWindowWarnings = warnings;
    // A window kept from an earlier guard is reused while it still exists. Otherwise this thread's
    // windows are searched, and the active window is the last resort.
    if (!hostWindow || !IsWindow(hostWindow)) {
        hostWindow = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindHostWindow, LPARAM(&hostWindow));
        if (!hostWindow)
            hostWindow = GetActiveWindow();
    }
    // The repeat speed is saved and set even when no host window is found.
    SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &savedRepeatSpeed, 0);
    SystemParametersInfoW(SPI_SETKEYBOARDSPEED, 16, nullptr, 0);
    if (!hostWindow)
        return;
    savedPlacement.length = sizeof(savedPlacement);
    GetWindowPlacement(hostWindow, &savedPlacement);
    // Hide, minimise, hide leaves the window hidden and minimised. ReleaseHostWindow shows it with
    // the saved show command.
    ShowWindow(hostWindow, SW_HIDE);
    ShowWindow(hostWindow, SW_MINIMIZE);
    ShowWindow(hostWindow, SW_HIDE);
    EnableWindow(hostWindow, FALSE);
    previousWindowProc =
        WNDPROC(SetWindowLongPtrW(hostWindow, GWLP_WNDPROC, LONG_PTR(&HostWndProc)));
}

void Win32Platform::ReleaseHostWindow() {
    // Restored first, whether or not a window was guarded.
    SystemParametersInfoW(SPI_SETKEYBOARDSPEED, savedRepeatSpeed, nullptr, 0);
    if (!hostWindow)
        return;
    EnableWindow(hostWindow, TRUE);
    ShowWindow(hostWindow, SW_HIDE);
    ShowWindow(hostWindow, int(savedPlacement.showCmd));
    // Puts the host's procedure back and clears the guard state, so the next guard searches for
    // the window again.
    if (previousWindowProc)
        SetWindowLongPtrW(hostWindow, GWLP_WNDPROC, LONG_PTR(previousWindowProc));
    previousWindowProc = nullptr;
    hostWindow = nullptr;
}

IPlatform& DefaultPlatform() {
    // Created on first use and kept until the process ends. Platform() returns it while nothing is
    // installed.
    static Win32Platform instance;
    return instance;
}

} // namespace platform

// The host window's procedure while a session runs: shutdown is refused and the host's request
// to open a document (message 1547) is answered, both with a message; everything else goes to
// the host's own procedure.
extern "C" LRESULT CALLBACK HostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    using platform::Platform;
    constexpr UINT kHostOpenDocument = 1547;
    // Returning 0 from WM_QUERYENDSESSION asks the system not to end the session.
    if (message == WM_QUERYENDSESSION) {
        Platform().ShowMessage(platform::hostWindowWarnings.refuseShutdown,
                               platform::MessageKind::Warning, platform::MessageButtons::Ok);
        return 0;
    }
    if (message == kHostOpenDocument) {
        Platform().ShowMessage(platform::hostWindowWarnings.refuseOpenDocument,
                               platform::MessageKind::Warning, platform::MessageButtons::Ok);
        return 0;
    }
    // With no saved procedure, the default window procedure handles the message.
    return platform::previousWindowProc
               ? CallWindowProcW(platform::previousWindowProc, window, message, wParam, lParam)
               : DefWindowProcW(window, message, wParam, lParam);
}
