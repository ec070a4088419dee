/*
 * Binds palette controls to parameters in both directions. A CParameterSlider owns a label, a
 * value text and either a trackbar or a CBandSlider; a CParameterCheck owns one auto check box.
 * Each observes its TParameter, so ParameterChanged redraws from the parameter whatever changed
 * it. Scrolled, Clicked and the band callback write input into the parameter and then show what it
 * actually holds. Size, Edge and Band read the parameter as a TDoubleParameter pair of low and
 * high, and Edge shows their difference.
 */
#include "ui/win32/parameter_control.h"

#include "ui/win32/palette_control.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace ui::win32 {

namespace {

// Controls start with no size until Place gives them their rectangles; the id becomes the child
// id, -1 for the statics.
HWND MakeChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), PaneInstance(),
                           nullptr);
}

// At 96 dots per inch: the slider's height, the value's width, the space between them.
constexpr int kSliderHeight = 22;
constexpr int kValueWidth = 52;
constexpr int kSpace = 4;

} // namespace

CParameterSlider::CParameterSlider(HWND parent, int id, const std::wstring& label,
                                   TParameter& parameter, Kind kind)
    : parameter_(parameter), kind_(kind) {
    label_ = MakeChild(parent, L"STATIC", label.c_str(), SS_LEFT | SS_NOPREFIX, -1);
    value_ = MakeChild(parent, L"STATIC", L"", SS_RIGHT | SS_NOPREFIX, -1);
    // The band slider reports which part the user moved. Dragging the whole band sets low with
    // true as second argument, as the Size kind does, while each end sets only its own side;
    // nothing is set when the parameter is no pair.
    if (kind == Kind::Band) {
        band_ = std::make_unique<CBandSlider>(parent, id, parameter.Minimum(), parameter.Maximum(),
                                              [this](TBand band, TBandPart part) {
                                                  TDoubleParameter* pair = Pair();
                                                  if (!pair)
                                                      return;
                                                  if (part == TBandPart::Band)
                                                      pair->SetLow(band.low, true);
                                                  else if (part == TBandPart::Low)
                                                      pair->SetLow(band.low);
                                                  else
                                                      pair->SetHigh(band.high);
                                              });
    } else {
        trackbar_ =
            MakeChild(parent, TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, id);
        int minimum = parameter.Minimum(), maximum = parameter.Maximum();
        // Edge's trackbar counts from 0 up to the parameter's span: minimum 1 and maximum 64 give
        // 0 to 63.
        if (kind == Kind::Edge)
            minimum = 0, maximum = parameter.Maximum() - parameter.Minimum();
        SendMessageW(trackbar_, TBM_SETRANGEMIN, FALSE, minimum);
        SendMessageW(trackbar_, TBM_SETRANGEMAX, FALSE, maximum);
        // Page steps are a tenth of the range and at least 1: 0–100 gives 10, 0–5 gives 1.
        SendMessageW(trackbar_, TBM_SETPAGESIZE, 0, std::max(1, (maximum - minimum) / 10));
    }
    parameter_.AddObserver(this);
    Show();
}

CParameterSlider::~CParameterSlider() {
    // Observing stops first, so no change reaches a control being destroyed; the band slider goes
    // before the windows created here.
    parameter_.RemoveObserver(this);
    band_.reset();
    for (HWND window : {label_, value_, trackbar_}) {
        if (window)
            DestroyWindow(window);
    }
}

TDoubleParameter* CParameterSlider::Pair() const {
    // Null when the parameter is not a pair; Size, Edge and Band then change nothing.
    return dynamic_cast<TDoubleParameter*>(&parameter_);
}

int CParameterSlider::RowHeight(int dpi, int lineHeight) {
    // Place derives the label height back from the row, so rows must come from RowHeight: 16-pixel
    // lines at 96 dpi give 38.
    return lineHeight + Scale(kSliderHeight, dpi);
}

void CParameterSlider::Place(const RECT& row, int dpi, HFONT font) {
    const int lineHeight = row.bottom - row.top - Scale(kSliderHeight, dpi);
    const int valueWidth = Scale(kValueWidth, dpi);
    const int width = row.right - row.left;
    MoveWindow(label_, row.left, row.top, width - valueWidth, lineHeight, TRUE);
    MoveWindow(value_, row.right - valueWidth, row.top, valueWidth, lineHeight, TRUE);
    // The slider takes the whole width; trackbars keep a margin of their own at the ends.
    const HWND slider = band_ ? band_->Window() : trackbar_;
    // A negative inset widens the trackbar past the row: at 96 dpi it starts 4 pixels further left
    // and is 8 pixels wider.
    const int inset = band_ ? 0 : -Scale(kSpace, dpi);
    MoveWindow(slider, row.left + inset, row.top + lineHeight, width - 2 * inset,
               Scale(kSliderHeight, dpi), TRUE);
    for (HWND window : {label_, value_, slider})
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

bool CParameterSlider::Scrolled(HWND control) {
    // Only this slider's own trackbar is answered; band sliders have none and return false here.
    if (!trackbar_ || control != trackbar_)
        return false;
    // Notifications that arrive while Show sets the trackbar are swallowed, so a displayed value
    // is not written back.
    if (showing_)
        return true;
    const int position = int(SendMessageW(trackbar_, TBM_GETPOS, 0, 0));
    TDoubleParameter* pair = Pair();
    switch (kind_) {
    case Kind::Value:
        parameter_.SetValue(position);
        break;
    case Kind::Size:
        if (pair)
            pair->SetLow(position, true);
        break;
    case Kind::Edge:
        // The position is the edge width: low 10 and position 5 set high to 15.
        if (pair)
            pair->SetHigh(pair->Low() + position);
        break;
    case Kind::Band:
        break;
    }
    // The parameter may have clamped what the slider asked for: show what it holds.
    Show();
    return true;
}

void CParameterSlider::Enable(bool enabled) {
    for (HWND window : {label_, value_, trackbar_, band_ ? band_->Window() : nullptr}) {
        if (window)
            EnableWindow(window, enabled);
    }
}

void CParameterSlider::ParameterChanged(TParameter& /*parameter*/) {
    Show();
}

void CParameterSlider::Show() {
    showing_ = true;
    const TDoubleParameter* pair = Pair();
    std::wstring text;
    switch (kind_) {
    case Kind::Value:
        SendMessageW(trackbar_, TBM_SETPOS, TRUE, parameter_.Value());
        text = std::to_wstring(parameter_.Value());
        break;
    case Kind::Size:
        SendMessageW(trackbar_, TBM_SETPOS, TRUE, parameter_.Value());
        text = std::to_wstring(parameter_.Value());
        break;
    case Kind::Edge: {
        // Without a pair, an edge of 0 is shown.
        const int edge = pair ? pair->High() - pair->Low() : 0;
        SendMessageW(trackbar_, TBM_SETPOS, TRUE, edge);
        text = std::to_wstring(edge);
        break;
    }
    case Kind::Band:
        if (pair) {
            band_->SetBand({pair->Low(), pair->High()});
            // Without a pair, the band slider keeps its old band and the value text is emptied.
            text = std::to_wstring(pair->Low()) + L"\x2013" + std::to_wstring(pair->High());
        }
        break;
    }
    SetWindowTextW(value_, text.c_str());
    showing_ = false;
}

CParameterCheck::CParameterCheck(HWND parent, int id, const std::wstring& label,
                                 TParameter& parameter)
    : parameter_(parameter) {
    window_ = MakeChild(parent, L"BUTTON", label.c_str(), BS_AUTOCHECKBOX | WS_TABSTOP, id);
    parameter_.AddObserver(this);
    ParameterChanged(parameter_);
}

CParameterCheck::~CParameterCheck() {
    parameter_.RemoveObserver(this);
    DestroyWindow(window_);
}

bool CParameterCheck::Clicked(HWND control) {
    if (control != window_)
        return false;
    // The auto check box has already toggled, so its new state is the user's choice, stored as 1
    // or 0; the box is then set again from what the parameter holds.
    const bool checked = SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    parameter_.SetValue(checked ? 1 : 0);
    ParameterChanged(parameter_);
    return true;
}

void CParameterCheck::ParameterChanged(TParameter& /*parameter*/) {
    // Any nonzero value checks the box.
    SendMessageW(window_, BM_SETCHECK, parameter_.Value() != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

} // namespace ui::win32
