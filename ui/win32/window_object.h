#pragma once
// The object behind a window of our own classes: the creation parameter of CreateWindowExW is
// kept in the window's user data when the window is made and found again for every later
// message. Null for the few messages that come before (and for a window made without one).

#include <windows.h>

namespace ui::win32 {

template <typename Object> Object* WindowObject(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* object =
            static_cast<Object*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(object));
        return object;
    }
    return reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The window procedure of a control we draw ourselves: the object (the creation parameter)
// learns its window (`window_`) when the window is made and handles every message from then on
// (`Handle`); the messages before go to the default procedure. The control's class befriends
// its own instance.
template <typename Object>
LRESULT CALLBACK ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Object* self = WindowObject<Object>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE)
        self->window_ = window;
    return self->Handle(message, wParam, lParam);
}

} // namespace ui::win32
