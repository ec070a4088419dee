#pragma once
// Controls bound to parameters (keepdrop/parameter.h): each observes its parameter, so that a
// change from anywhere (keys, the wheel, a workspace) moves the control, and each sets the
// parameter when the user moves the control. They add themselves as observers when made and
// remove themselves when destroyed.
//
//   CParameterSlider  a labelled slider with the value beside it, for
//                     - a single parameter (the value),
//                     - a brush's size (the band's low value; the band moves, keeping its
//                       width, so the edge stays as it is),
//                     - a brush's edge (the band's width: high = low + edge),
//                     - a band (two thumbs, low..high; ui/win32/band_slider_control.h)
//   CParameterCheck   a check box for a 0/1 parameter
//
// The objects own their windows, children of the palette. Host thread only.

#include "keepdrop/parameter.h"
#include "ui/win32/band_slider_control.h"

#include <windows.h>

#include <memory>
#include <string>

namespace ui::win32 {

class CParameterSlider final : public TParameterUI {
public:
    enum class Kind { Value, Size, Edge, Band };

    CParameterSlider(HWND parent, int id, const std::wstring& label, TParameter& parameter,
                     Kind kind);
    ~CParameterSlider() override;
    CParameterSlider(const CParameterSlider&) = delete;
    CParameterSlider& operator=(const CParameterSlider&) = delete;

    // Places the row: the label on its own line over the slider and the value.
    void Place(const RECT& row, int dpi, HFONT font);
    // The row's height at `dpi` for a font of `lineHeight` pixels.
    static int RowHeight(int dpi, int lineHeight);
    // A WM_HSCROLL from `control`: true when it was this row's slider.
    bool Scrolled(HWND control);
    void Enable(bool enabled);

    void ParameterChanged(TParameter& parameter) override;

private:
    TDoubleParameter* Pair() const;
    void Show();

    TParameter& parameter_;
    Kind kind_;
    HWND label_ = nullptr;
    HWND value_ = nullptr;
    HWND trackbar_ = nullptr;
    std::unique_ptr<CBandSlider> band_;
    bool showing_ = false; // while the control is being set from the parameter
};

class CParameterCheck final : public TParameterUI {
public:
    CParameterCheck(HWND parent, int id, const std::wstring& label, TParameter& parameter);
    ~CParameterCheck() override;
    CParameterCheck(const CParameterCheck&) = delete;
    CParameterCheck& operator=(const CParameterCheck&) = delete;

    HWND Window() const { return window_; }
    // A BN_CLICKED from `control`: true when it was this check box.
    bool Clicked(HWND control);

    void ParameterChanged(TParameter& parameter) override;

private:
    TParameter& parameter_;
    HWND window_ = nullptr;
};

} // namespace ui::win32
