#pragma once
// Reading the requests of a window's own scroll bars.
//
// Host thread only.

#include <windows.h>

namespace ui::win32 {

// Where the thumb of the window's bar (SB_HORZ or SB_VERT) is being dragged: the 32-bit
// tracking position, not the scroll message's 16 bits.
inline int ThumbTrackPosition(HWND window, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window, bar, &info);
    return info.nTrackPos;
}

// The position a drawn control's vertical scroll bar asks for: a line, a page (the client's
// height), the top, the bottom (`contentHeight`) or where the thumb is dragged. The control
// clamps it when it scrolls there.

inline int VerticalScrollTarget(HWND window, WPARAM request, int current, int line,
                                int contentHeight) {
    RECT client{};
    GetClientRect(window, &client);
    switch (LOWORD(request)) {
    case SB_LINEUP:
        return current - line;
    case SB_LINEDOWN:
        return current + line;
    case SB_PAGEUP:
        return current - client.bottom;
    case SB_PAGEDOWN:
        return current + client.bottom;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return contentHeight;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return ThumbTrackPosition(window, SB_VERT);
    default:
        return current;
    }
}

} // namespace ui::win32
