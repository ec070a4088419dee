/*
 * Implements the two-thumb band slider as a Win32 child window. The constructor registers the
 * class and creates the window with the object as its creation parameter. Handle turns presses and
 * drags into new bands through the slider geometry functions, and Paint draws the groove, band and
 * thumbs at the window's dots per inch. Track is worked out again from the client rectangle on
 * each use, so the pixel-to-value mapping follows resizes. The drag state recorded on button-down
 * is what every later mouse move is measured from.
 */
#include "ui/win32/band_slider_control.h"

#include "ui/win32/palette_control.h"
#include "ui/win32/window_object.h"

#include <windowsx.h>

#include <algorithm>

namespace ui::win32 {

namespace {

constexpr wchar_t kClassName[] = L"SelvageBandSlider";
// At 96 dots per inch: the thumbs' half width and height, the track's thickness.
constexpr int kThumbHalfWidth = 5;
constexpr int kThumbHeight = 16;
constexpr int kTrackThickness = 4;

} // namespace

CBandSlider::CBandSlider(HWND parent, int id, int minimum, int maximum, Changed changed)
    : minimum_(minimum), maximum_(maximum), changed_(std::move(changed)), band_{minimum, maximum} {
    const wchar_t* name = RegisterPaneClass(kClassName, &ControlProcedure<CBandSlider>);
    window_ =
        CreateWindowExW(0, name, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), PaneInstance(), this);
}

CBandSlider::~CBandSlider() {
    if (window_) {
        // The window's user data is zeroed before DestroyWindow, which sends messages of its own
        // while the window goes.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

void CBandSlider::SetBand(TBand band) {
    if (band == band_)
        return;
    band_ = band;
    InvalidateRect(window_, nullptr, FALSE);
}

int CBandSlider::Dpi() const {
    // Reads the device context's horizontal dots per inch on each call; Track and Paint scale
    // their 96-dpi sizes by it.
    const HDC dc = GetDC(window_);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(window_, dc);
    return dpi;
}

TSliderTrack CBandSlider::Track() const {
    RECT client{};
    GetClientRect(window_, &client);
    // The track is inset by a thumb's half width plus one pixel on each side, so a thumb at either
    // end stays inside the client area; right is the last pixel column, hence the -1.
    const int inset = Scale(kThumbHalfWidth + 1, Dpi());
    return {client.left + inset, client.right - 1 - inset, minimum_, maximum_};
}

LRESULT CBandSlider::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_ENABLE:
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN: {
        const int x = GET_X_LPARAM(lParam);
        const TSliderTrack track = Track();
        // The hit tolerance is one pixel wider than the track inset, so a press just past a
        // thumb's edge still grabs it.
        drag_.part = HitBand(track, band_.low, band_.high, x, Scale(kThumbHalfWidth + 2, Dpi()));
        // The value under the press and the band at that moment are what DragBand measures each
        // later move against.
        drag_.startValue = SliderValue(track, x);
        drag_.startLow = band_.low;
        drag_.startHigh = band_.high;
        SetCapture(window_);
        // A press beyond the thumbs moves the nearer thumb there at once.
        const int lowX = SliderPixel(track, band_.low), highX = SliderPixel(track, band_.high);
        // Only a press outside lowX..highX moves a thumb at once; a press on the band waits for
        // the first mouse move, so a click on it alone changes nothing.
        if (drag_.part != TBandPart::Band && (x < lowX || x > highX)) {
            const TBand band = DragBand(track, drag_, x);
            if (band != band_) {
                band_ = band;
                InvalidateRect(window_, nullptr, FALSE);
                changed_(band_, drag_.part);
            }
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // The capture check means moves after capture has passed to another window do not drag.
        if (drag_.part != TBandPart::None && GetCapture() == window_) {
            const TBand band = DragBand(Track(), drag_, GET_X_LPARAM(lParam));
            if (band != band_) {
                band_ = band;
                InvalidateRect(window_, nullptr, FALSE);
                // The window is painted at once, so the thumbs follow the pointer before the
                // owner's callback runs.
                UpdateWindow(window_);
                changed_(band_, drag_.part);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    // Losing capture ends the drag just as releasing the button does; ReleaseCapture is called
    // only on button-up while the window still holds capture.
    case WM_CAPTURECHANGED:
        drag_.part = TBandPart::None;
        if (message == WM_LBUTTONUP && GetCapture() == window_)
            ReleaseCapture();
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
        return TRUE;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void CBandSlider::Paint() {
    const COLORREF face = PaneBackground();
    const TBufferedPaint paint(window_, face);
    const RECT& client = paint.Client();
    const HDC dc = paint.Get();
    const int dpi = Dpi();
    const bool enabled = IsWindowEnabled(window_);

    const TSliderTrack track = Track();
    const int middle = client.bottom / 2;
    // Half the track thickness, never less than 1, so the groove is at least two pixels high.
    const int half = std::max(1, Scale(kTrackThickness, dpi) / 2);
    const COLORREF groove = MixColour(face, GetSysColor(COLOR_BTNSHADOW), 200);
    const COLORREF accent = enabled ? PaneAccent() : GetSysColor(COLOR_GRAYTEXT);
    const RECT trackRect{track.left, middle - half, track.right + 1, middle + half};
    TBrush grooveBrush(CreateSolidBrush(groove));
    FillRect(dc, &trackRect, grooveBrush.Get());
    const int lowX = SliderPixel(track, band_.low), highX = SliderPixel(track, band_.high);
    // The band spans lowX..highX inclusive, hence the +1 on the right edge.
    const RECT bandRect{lowX, middle - half, highX + 1, middle + half};
    TBrush bandBrush(CreateSolidBrush(accent));
    FillRect(dc, &bandRect, bandBrush.Get());

    // The thumbs: upright rounded bars, the low one open on its right, the high one on its
    // left, so that they read as the two ends of the band.
    const int w = Scale(kThumbHalfWidth, dpi);
    // The thumb height is capped at the client height, then halved to reach above and below the
    // middle.
    const int h = std::min<int>(Scale(kThumbHeight, dpi), client.bottom) / 2;
    TBrush thumbBrush(CreateSolidBrush(GetSysColor(COLOR_WINDOW)));
    TPen thumbPen(CreatePen(PS_SOLID, std::max(1, Scale(1, dpi)), accent));
    TSelectObject selectBrush(dc, thumbBrush.Get());
    TSelectObject selectPen(dc, thumbPen.Get());
    for (int x : {lowX, highX})
        RoundRect(dc, x - w, middle - h, x + w + 1, middle + h + 1, w, w);
}

} // namespace ui::win32
