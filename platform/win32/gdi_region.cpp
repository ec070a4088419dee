// VRegion over GDI regions (the Windows plug-in; native builds use pixman).
//
// handle_ holds an HRGN. Combining operations write into a fresh region and swap it in only
// when GDI succeeded, so a failure leaves the region unchanged. GDI normalises a rectangle
// whose edges are swapped, so empty rectangles are turned into the empty region here first.

#include "image/region.h"

#include "image/geometry_error.h"

#include <windows.h>

#include <utility>

namespace {

[[noreturn]] void Fail() {
    const DWORD code = GetLastError();
    throw XGeometryError(code ? uint32_t(code) : XGeometryError::kOutOfMemory);
}

HRGN Get(void* handle) {
    return static_cast<HRGN>(handle);
}

// An owned HRGN.
class TRegionHandle {
public:
    explicit TRegionHandle(HRGN region) : region_(region) {
        if (!region_)
            Fail();
    }
    ~TRegionHandle() {
        if (region_)
            DeleteObject(region_);
    }
    TRegionHandle(const TRegionHandle&) = delete;
    TRegionHandle& operator=(const TRegionHandle&) = delete;
    HRGN Get() const { return region_; }
    HRGN Release() { return std::exchange(region_, nullptr); }

private:
    HRGN region_;
};

HRGN NewRegion(const VRect& rect) {
    const XRect r(rect);
    if (r.IsEmpty())
        return TRegionHandle(CreateRectRgn(0, 0, 0, 0)).Release();
    return TRegionHandle(CreateRectRgn(r.left, r.top, r.right, r.bottom)).Release();
}

// The empty region read in place of a VRegion that has no system region yet.
HRGN EmptyRegion() {
    static TRegionHandle empty(CreateRectRgn(0, 0, 0, 0));
    return empty.Get();
}

HRGN Read(const void* handle) {
    return handle ? static_cast<HRGN>(const_cast<void*>(handle)) : EmptyRegion();
}

void Replace(void*& handle, HRGN fresh) {
    if (handle)
        DeleteObject(Get(handle));
    handle = fresh;
}

void Combine(void*& handle, HRGN other, int mode) {
    TRegionHandle result(CreateRectRgn(0, 0, 0, 0));
    if (CombineRgn(result.Get(), Read(handle), other, mode) == ERROR)
        Fail();
    Replace(handle, result.Release());
}

} // namespace

VRegion::VRegion(const VRect& rect) : handle_(NewRegion(rect)) {}

VRegion::VRegion(const VRegion& other) {
    TRegionHandle copy(CreateRectRgn(0, 0, 0, 0));
    if (CombineRgn(copy.Get(), Read(other.handle_), nullptr, RGN_COPY) == ERROR)
        Fail();
    handle_ = copy.Release();
}

VRegion& VRegion::operator=(const VRegion& other) {
    if (this != &other)
        *this = VRegion(other);
    return *this;
}

VRegion& VRegion::operator=(VRegion&& other) noexcept {
    if (this != &other) {
        Replace(handle_, Get(other.handle_));
        other.handle_ = nullptr;
    }
    return *this;
}

VRegion::~VRegion() {
    if (handle_)
        DeleteObject(Get(handle_));
}

void VRegion::SetRect(const VRect& rect) {
    const XRect r(rect);
    if (!handle_) {
        handle_ = NewRegion(r);
        return;
    }
    const BOOL done = r.IsEmpty() ? SetRectRgn(Get(handle_), 0, 0, 0, 0)
                                  : SetRectRgn(Get(handle_), r.left, r.top, r.right, r.bottom);
    if (!done)
        Fail();
}

void VRegion::Offset(int32_t dv, int32_t dh) {
    if (handle_ && OffsetRgn(Get(handle_), dh, dv) == ERROR)
        Fail();
}

VRegion& VRegion::Union(const VRegion& other) {
    Combine(handle_, Read(other.handle_), RGN_OR);
    return *this;
}

VRegion& VRegion::Intersect(const VRegion& other) {
    Combine(handle_, Read(other.handle_), RGN_AND);
    return *this;
}

VRegion& VRegion::Subtract(const VRegion& other) {
    Combine(handle_, Read(other.handle_), RGN_DIFF);
    return *this;
}

VRegion& VRegion::Xor(const VRegion& other) {
    Combine(handle_, Read(other.handle_), RGN_XOR);
    return *this;
}

VRegion& VRegion::Intersect(const VRect& rect) {
    const TRegionHandle clip(NewRegion(rect));
    Combine(handle_, clip.Get(), RGN_AND);
    return *this;
}

XRect VRegion::Box() const {
    RECT box{};
    const int kind = GetRgnBox(Read(handle_), &box);
    if (kind == ERROR)
        Fail();
    if (kind == NULLREGION)
        return XRect();
    return XRect(box.top, box.left, box.bottom, box.right);
}

bool VRegion::IsEmpty() const {
    RECT box{};
    const int kind = GetRgnBox(Read(handle_), &box);
    if (kind == ERROR)
        Fail();
    return kind == NULLREGION;
}

bool VRegion::Contains(VPoint p) const {
    return PtInRegion(Read(handle_), p.h, p.v) != FALSE;
}

std::vector<VRect> VRegion::Rects() const {
    const HRGN region = Read(handle_);
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size == 0)
        Fail();
    // RGNDATA wants DWORD alignment; a vector of DWORDs gives it.
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* data = reinterpret_cast<RGNDATA*>(storage.data());
    if (GetRegionData(region, size, data) == 0)
        Fail();
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    std::vector<VRect> result;
    result.reserve(data->rdh.nCount);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        result.push_back(VRect{rects[i].top, rects[i].left, rects[i].bottom, rects[i].right});
    return result;
}

bool operator==(const VRegion& a, const VRegion& b) {
    return EqualRgn(Read(a.handle_), Read(b.handle_)) != FALSE;
}

VRegion Intersection(const VRegion& region, const VRect& rect) {
    VRegion result(region);
    result.Intersect(rect);
    return result;
}
