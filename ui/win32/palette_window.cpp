/*
 * Creates, places and routes messages for one palette window. The constructor registers the class
 * once and creates the window small. It stores `this` in the user data, swaps in WindowProc and
 * asks MakePalettePane for the contents. It then sizes the frame so the client area fits the pane
 * and sets the home left of `topRight`. WindowProc turns the close box into the show command,
 * passes WM_SIZE to Layout and offers every other message to the pane before DefWindowProcW; moves
 * keep the frame size and clamp to the nearest work area.
 */
#include "ui/win32/palette_window.h"

#include "base/string_table.h"
#include "ui/win32/window_dpi.h"

#include <algorithm>
#include <string>

namespace ui::win32 {

namespace {

constexpr wchar_t kClassName[] = L"SelvagePalette";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

// The static initializer runs once per process, so later palettes reuse the class.
void RegisterPaletteClass() {
    static const bool registered = [] {
        WNDCLASSEXW type{};
        type.cbSize = sizeof(type);
        // The window procedure is the palette's own from the moment the palette knows itself.
        type.lpfnWndProc = DefWindowProcW;
        type.hInstance = GetModuleHandleW(nullptr);
        type.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
        type.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        type.lpszClassName = kClassName;
        return RegisterClassExW(&type) != 0;
    }();
    (void)registered;
}

// The caption: the menu text of the show command without its mnemonic and keys.
std::u16string Caption(int showCommand) {
    // Everything from the first tab on (the keys) is dropped.
    std::u16string text = strings::LoadWide(showCommand);
    if (const size_t tab = text.find(u'\t'); tab != std::u16string::npos)
        text.erase(tab);
    std::u16string caption;
    for (size_t i = 0; i < text.size(); ++i) {
        // A mnemonic written the Chinese way, "(&F)", goes whole; elsewhere only the "&".
        if (text[i] == u'(' && i + 3 < text.size() && text[i + 1] == u'&' && text[i + 3] == u')') {
            // Skips "(&X)" whole: i lands on the ")" and the loop's ++i moves past it, so
            // "Options(&O)" gives "Options".
            i += 3;
            continue;
        }
        if (text[i] != u'&')
            caption.push_back(text[i]);
    }
    // Trailing dots and spaces go, so "Options..." becomes "Options".
    while (!caption.empty() && (caption.back() == u'.' || caption.back() == u' '))
        caption.pop_back();
    return caption;
}

} // namespace

TPaletteWindow::TPaletteWindow(int showCommand, HWND workWindow, POINT topRight)
    : showCommand_(showCommand), workWindow_(workWindow) {
    RegisterPaletteClass();
    const std::u16string caption = Caption(showCommand);
    // Made at 10×10 and resized below once the pane's size is known.
    window_ = CreateWindowExW(kExStyle, kClassName,
                              reinterpret_cast<const wchar_t*>(caption.c_str()), kStyle, 0, 0, 10,
                              10, workWindow, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!window_)
        return;
    // The user data is set before the procedure is swapped, so the first message WindowProc
    // receives already finds self.
    SetWindowLongPtrW(window_, GWLP_USERDATA, LONG_PTR(this));
    SetWindowLongPtrW(window_, GWLP_WNDPROC, LONG_PTR(&WindowProc));
    pane_ = MakePalettePane(showCommand, window_, workWindow);
    const int dpi = int(WindowDpi(window_));
    // Without a pane the size is 200×120 scaled, which is 300×180 at 144 dpi.
    SIZE client = pane_ ? pane_->ClientSize(dpi) : SIZE{MulDiv(200, dpi, 96), MulDiv(120, dpi, 96)};
    RECT frame{0, 0, client.cx, client.cy};
    AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Example: topRight.x 1920 and a 250-wide frame put the home's left at 1670.
    home_ = POINT{topRight.x - width, topRight.y};
    SetWindowPos(window_, nullptr, home_.x, home_.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    if (pane_)
        pane_->Layout(client, dpi);
}

TPaletteWindow::~TPaletteWindow() {
    pane_.reset(); // the pane's controls are the window's children: it goes first
    if (window_)
        DestroyWindow(window_);
}

void TPaletteWindow::Show(bool shown) {
    if (window_)
        ShowWindow(window_, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    // Refresh follows ShowWindow because TPaletteWindow::Refresh does nothing while the window is
    // hidden.
    if (shown)
        Refresh();
}

bool TPaletteWindow::IsShown() const {
    return window_ && IsWindowVisible(window_);
}

void TPaletteWindow::Refresh() {
    if (pane_ && IsShown())
        pane_->Refresh();
}

RECT TPaletteWindow::WindowRect() const {
    RECT placed{};
    if (window_)
        GetWindowRect(window_, &placed);
    return placed;
}

VRect TPaletteWindow::ClientScreenRect() const {
    RECT client{};
    POINT origin{0, 0};
    if (window_) {
        GetClientRect(window_, &client);
        ClientToScreen(window_, &origin);
    }
    // VRect is built top, left, bottom, right.
    return VRect{origin.y, origin.x, origin.y + client.bottom, origin.x + client.right};
}

void TPaletteWindow::MoveClientTo(VPoint screenTopLeft) {
    if (!window_)
        return;
    RECT placed{};
    GetWindowRect(window_, &placed);
    const VRect client = ClientScreenRect();
    // The frame around the client area stays as it is.
    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    // The client's offset inside the frame is subtracted. A window at (100,108) with its client at
    // (108,139), moved to client (500,400), goes to (492,369).
    RECT target{screenTopLeft.h - (client.left - placed.left),
                screenTopLeft.v - (client.top - placed.top), 0, 0};
    target.right = target.left + width;
    target.bottom = target.top + height;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromRect(&target, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        // Each coordinate is held at most the work area's far edge minus the size, then at least
        // its near edge, so a window wider than the work area lines up with its left edge. With a
        // work area of 0–1920 and width 250, left 1800 becomes 1670.
        target.left = std::max(std::min(target.left, LONG(work.right - width)), work.left);
        target.top = std::max(std::min(target.top, LONG(work.bottom - height)), work.top);
    }
    SetWindowPos(window_, nullptr, target.left, target.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TPaletteWindow::SetHome(POINT topRight) {
    const RECT placed = WindowRect();
    // The current frame width turns the given top right into the home's top left.
    home_ = POINT{topRight.x - (placed.right - placed.left), topRight.y};
    MoveHome();
}

void TPaletteWindow::MoveHome() {
    if (window_)
        SetWindowPos(window_, nullptr, home_.x, home_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK TPaletteWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    auto* self = reinterpret_cast<TPaletteWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // A window whose user data is not set yet gets default handling.
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_CLOSE) {
        // Hidden as by its menu command, so the session knows.
        PostMessageW(self->workWindow_, WM_COMMAND, WPARAM(self->showCommand_), 0);
        return 0;
    }
    if (message == WM_SIZE && self->pane_) {
        // The new client width and height are in lParam's low and high words.
        self->pane_->Layout(SIZE{LOWORD(lParam), HIWORD(lParam)}, int(WindowDpi(window)));
        return 0;
    }
    LRESULT result = 0;
    if (self->pane_ && self->pane_->HandleMessage(message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace ui::win32
