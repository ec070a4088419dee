#pragma once
// CBandSlider: a horizontal slider with two thumbs for a band low..high. Either thumb can be
// dragged up to the other; a press between them drags the whole band, which keeps its width;
// a press beyond the thumbs brings the nearer thumb there. The band is drawn in the accent
// colour. The arithmetic is ui/band_slider_geometry.h.
//
// The owner learns of every change made by the user through the callback (with the part that
// moved) and sets the band shown with SetBand; SetBand never calls back.
//
// The object owns its window. Host thread only.

#include "ui/band_slider_geometry.h"

#include "ui/win32/window_object.h"

#include <windows.h>

#include <functional>

namespace ui::win32 {

class CBandSlider {
public:
    using Changed = std::function<void(TBand band, TBandPart part)>;

    CBandSlider(HWND parent, int id, int minimum, int maximum, Changed changed);
    ~CBandSlider();
    CBandSlider(const CBandSlider&) = delete;
    CBandSlider& operator=(const CBandSlider&) = delete;

    HWND Window() const { return window_; }
    void SetBand(TBand band);
    TBand Band() const { return band_; }

private:
    friend LRESULT CALLBACK ControlProcedure<CBandSlider>(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    TSliderTrack Track() const;
    int Dpi() const;
    void Paint();

    HWND window_ = nullptr;
    int minimum_, maximum_;
    Changed changed_;
    TBand band_;
    TBandDrag drag_;
};

} // namespace ui::win32
