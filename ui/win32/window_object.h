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

} // namespace ui::win32
