#pragma once
// What the palette panes share: owners of painting device contexts, the pane font, the
// scaling of sizes by the window's dots per inch, texts from the string table as wide strings
// and the registration of the panes' own window classes.
//
// Host thread only.

#include "ui/win32/gdi_handles.h"

#include <windows.h>

#include <string>
#include <utility>

namespace ui::win32 {

// BeginPaint .. EndPaint.
class TPaintDC {
public:
    explicit TPaintDC(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
    ~TPaintDC() { EndPaint(window_, &paint_); }
    TPaintDC(const TPaintDC&) = delete;
    TPaintDC& operator=(const TPaintDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

// An off-screen bitmap the size of `target`'s area `size`, drawn into and then copied at once,
// so a control never flickers while it repaints.
class TBufferedDC {
public:
    TBufferedDC(HDC target, SIZE size);
    ~TBufferedDC();
    TBufferedDC(const TBufferedDC&) = delete;
    TBufferedDC& operator=(const TBufferedDC&) = delete;
    HDC Get() const { return memory_; }

private:
    HDC target_;
    SIZE size_;
    HDC memory_;
    TBitmap bitmap_;
    HGDIOBJ old_;
};

// The opening of a control's WM_PAINT: BeginPaint, and a buffer of the client area filled with
// `background`; when the object goes the buffer is copied to the window, then EndPaint.
class TBufferedPaint {
public:
    TBufferedPaint(HWND window, COLORREF background);
    TBufferedPaint(const TBufferedPaint&) = delete;
    TBufferedPaint& operator=(const TBufferedPaint&) = delete;
    HDC Get() const { return buffer_.Get(); }
    const RECT& Client() const { return client_; }

private:
    TPaintDC paint_;
    RECT client_{};
    TBufferedDC buffer_;
};

// The opening of an owner-drawn button (WM_DRAWITEM): a buffer of the button with the pane's
// background and the button's rounded face, filled with `fill` and edged with `edge`, drawn
// into it; the buffer is copied to the button when the object goes.
class TButtonFace {
public:
    TButtonFace(const DRAWITEMSTRUCT& item, COLORREF fill, COLORREF edge);
    TButtonFace(const TButtonFace&) = delete;
    TButtonFace& operator=(const TButtonFace&) = delete;
    HDC Get() const { return buffer_.Get(); }
    SIZE Size() const { return size_; }

private:
    SIZE size_;
    TBufferedDC buffer_;
};

// `value` pixels at 96 dots per inch, at `dpi`.
inline int Scale(int value, int dpi) {
    return MulDiv(value, dpi, 96);
}

// The text of string `id` as a wide string.
std::wstring LoadText(int id);
// The characters of a UTF-16 string as the wide functions take them (wchar_t is 16 bits here).
inline const wchar_t* WideChars(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
// `text` with "%1" replaced by `argument`.
std::wstring FormatText(std::wstring text, const std::wstring& argument);

// The panes' font (the system's message face) at `dpi`, normal or bold.
HFONT MakePaneFont(int dpi, bool bold = false);

// The module the panes' code lives in (the plug-in, or the preview program).
HINSTANCE PaneInstance();
// Registers a window class of the panes once per load of the module (a stale class of an
// earlier load of the plug-in is replaced). Returns the class name.
const wchar_t* RegisterPaneClass(const wchar_t* name, WNDPROC procedure, UINT style = 0);

// The pane's background, text and accent colours (the system's).
COLORREF PaneBackground();
COLORREF PaneText();
COLORREF PaneAccent();
// `a` mixed toward `b` by `t`/255.
COLORREF MixColour(COLORREF a, COLORREF b, int t);

// Posts a command to the session's command target.
void PostCommand(HWND target, int command);

} // namespace ui::win32
