#pragma once
// Small owners of GDI and window-system handles: each releases its handle when it goes.

#include <windows.h>

#include <utility>

namespace ui::win32 {

// A GDI object (brush, pen, bitmap, region) deleted with DeleteObject.
template <typename Handle> class TGdiObject {
public:
    TGdiObject() = default;
    explicit TGdiObject(Handle handle) : handle_(handle) {}
    ~TGdiObject() {
        if (handle_)
            DeleteObject(handle_);
    }
    TGdiObject(TGdiObject&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    TGdiObject& operator=(TGdiObject&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    Handle handle_ = nullptr;
};

// A window's device context, released when it goes.
class TWindowDc {
public:
    explicit TWindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~TWindowDc() {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    TWindowDc(const TWindowDc&) = delete;
    TWindowDc& operator=(const TWindowDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A memory device context, deleted when it goes.
class TMemoryDc {
public:
    explicit TMemoryDc(HDC compatible) : dc_(CreateCompatibleDC(compatible)) {}
    ~TMemoryDc() {
        if (dc_)
            DeleteDC(dc_);
    }
    TMemoryDc(const TMemoryDc&) = delete;
    TMemoryDc& operator=(const TMemoryDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// Selects an object into a device context for a scope.
class TSelected {
public:
    TSelected(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~TSelected() { SelectObject(dc_, previous_); }
    TSelected(const TSelected&) = delete;
    TSelected& operator=(const TSelected&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

} // namespace ui::win32
