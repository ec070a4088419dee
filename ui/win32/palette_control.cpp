/*
 * Implements the helpers the panes share. TBufferedPaint and TButtonFace both build on
 * TBufferedDC, so all drawing lands in a memory bitmap that is copied to the screen when the
 * object is destroyed. The remaining functions load strings and fill in "%1", make the pane font,
 * find the module, register window classes once per load, read system colours and post commands.
 * The painting objects depend on C++ member order: construction begins painting before buffering,
 * and destruction copies the buffer before painting ends.
 */
#include "ui/win32/palette_control.h"

#include "base/string_table.h"

#include <algorithm>
#include <vector>

namespace ui::win32 {

// The bitmap is at least 1×1, so an empty area still gets a bitmap to select, while only size_ is
// copied back.
TBufferedDC::TBufferedDC(HDC target, SIZE size)
    : target_(target), size_(size), memory_(CreateCompatibleDC(target)),
      bitmap_(
          CreateCompatibleBitmap(target, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1))),
      old_(SelectObject(memory_, bitmap_.Get())) {}

TBufferedDC::~TBufferedDC() {
    // The copy to target_ comes first; the original object is then selected back, so the bitmap is
    // no longer in the DC when bitmap_ is destroyed after this body.
    BitBlt(target_, 0, 0, size_.cx, size_.cy, memory_, 0, 0, SRCCOPY);
    SelectObject(memory_, old_);
    DeleteDC(memory_);
}

namespace {

RECT ClientRectOf(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return client;
}

} // namespace

// Members start in declaration order: BeginPaint, then the client rectangle, then a buffer of that
// size. They end in reverse, so the buffer is copied before EndPaint.
TBufferedPaint::TBufferedPaint(HWND window, COLORREF background)
    : paint_(window), client_(ClientRectOf(window)),
      buffer_(paint_.Get(), {client_.right, client_.bottom}) {
    TBrush brush(CreateSolidBrush(background));
    FillRect(buffer_.Get(), &client_, brush.Get());
}

TButtonFace::TButtonFace(const DRAWITEMSTRUCT& item, COLORREF fill, COLORREF edge)
    : size_{item.rcItem.right - item.rcItem.left, item.rcItem.bottom - item.rcItem.top},
      buffer_(item.hDC, size_) {
    const HDC dc = buffer_.Get();
    const RECT all{0, 0, size_.cx, size_.cy};
    TBrush background(CreateSolidBrush(PaneBackground()));
    FillRect(dc, &all, background.Get());
    TBrush brush(CreateSolidBrush(fill));
    TPen pen(CreatePen(PS_SOLID, 1, edge));
    TSelectObject selectBrush(dc, brush.Get());
    TSelectObject selectPen(dc, pen.Get());
    // Corner roundness grows with height and is at least 2: a 24-pixel button gets 4, a 9-pixel
    // one gets 2. The brush and pen selections end with the constructor.
    const int round = std::max<int>(2, size_.cy / 6);
    RoundRect(dc, 0, 0, size_.cx, size_.cy, round, round);
}

std::wstring LoadText(int id) {
    const std::u16string text = strings::LoadWide(id);
    return std::wstring(text.begin(), text.end());
}

std::wstring FormatText(std::wstring text, const std::wstring& argument) {
    // Only the first "%1" is replaced; text with none comes back unchanged.
    const size_t at = text.find(L"%1");
    if (at != std::wstring::npos)
        text.replace(at, 2, argument);
    return text;
}

HFONT MakePaneFont(int dpi, bool bold) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        font = metrics.lfMessageFont;
    else
        lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    // Nine points at the window's dpi, negative to ask for character height: -12 pixels at 96, -18
    // at 144.
    font.lfHeight = -MulDiv(9, dpi, 72);
    font.lfWidth = 0;
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font.lfQuality = CLEARTYPE_QUALITY;
    return CreateFontIndirectW(&font);
}

HINSTANCE PaneInstance() {
    HMODULE module = nullptr;
    // The address of this function names the module holding the code, and the reference count is
    // left unchanged, so nothing has to free the handle.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PaneInstance), &module);
    return module;
}

const wchar_t* RegisterPaneClass(const wchar_t* name, WNDPROC procedure, UINT style) {
    // Classes registered by an earlier load of the plug-in outlive it with a procedure that
    // no longer exists: each load registers its classes afresh, once.
    static std::vector<const wchar_t*> registered;
    for (const wchar_t* done : registered) {
        if (done == name)
            return name;
    }
    const HINSTANCE instance = PaneInstance();
    // Any class of this name left by an earlier load is removed before registering.
    UnregisterClassW(name, instance);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
    registered.push_back(name);
    return name;
}

COLORREF PaneBackground() {
    return GetSysColor(COLOR_BTNFACE);
}

COLORREF PaneText() {
    return GetSysColor(COLOR_BTNTEXT);
}

COLORREF PaneAccent() {
    return GetSysColor(COLOR_HIGHLIGHT);
}

COLORREF MixColour(COLORREF a, COLORREF b, int t) {
    // Each channel is mixed with rounding: t 0 gives a, 255 gives b, and mixing 0 toward 255 by
    // 128 gives (32640+127)/255 = 128.
    auto mix = [t](int x, int y) { return (y * t + x * (255 - t) + 127) / 255; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
               mix(GetBValue(a), GetBValue(b)));
}

void PostCommand(HWND target, int command) {
    // A null target drops the command; the id goes in the low word with notification code 0, as a
    // menu command does.
    if (target)
        PostMessageW(target, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

} // namespace ui::win32
