// Regions over GDI regions (the Windows plug-in; native builds use pixman).
//
// A handle holds an HRGN. Combining operations write into a fresh region and swap it in only
// when GDI succeeded, so a failure leaves the region unchanged. GDI normalises a rectangle whose
// edges are swapped, so empty boxes are turned into the empty region here first.

#include "platform/system_region.h"

#include <windows.h>

#include <new>
#include <utility>

namespace platform::region {
namespace {

// Some GDI calls fail without setting the last error. Those failures are reported as out of memory
// rather than as 0, which would read as success.
uint32_t LastError() {
    const DWORD code = GetLastError();
    return code ? uint32_t(code) : kOutOfMemory;
}

// An owned HRGN.
class TRegionHandle {
public:
    // Deletes its region when it leaves scope unless Release handed it over, so failure paths
    // never leak the scratch region.
    explicit TRegionHandle(HRGN region) : region_(region) {}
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

// An empty box becomes CreateRectRgn(0, 0, 0, 0). Otherwise a box with top 10 and bottom 5 would
// be normalised by GDI into rows 5..9 instead of no pixels.
HRGN NewRegion(const Box& box) {
    return box.IsEmpty() ? CreateRectRgn(0, 0, 0, 0)
                         : CreateRectRgn(box.left, box.top, box.right, box.bottom);
}

// The empty region read in place of a null handle.
HRGN EmptyRegion() {
    // Created on first use and kept for the process, so a null handle can be read by any GDI call.
    // Only Read hands it out, and only as a source.
    static TRegionHandle empty(CreateRectRgn(0, 0, 0, 0));
    return empty.Get();
}

HRGN Read(Handle handle) {
    return handle ? static_cast<HRGN>(handle) : EmptyRegion();
}

// Deletes the old HRGN before storing the new one, so the handle owns exactly one region. A null
// handle had nothing to delete.
void Replace(Handle& handle, HRGN fresh) {
    if (handle)
        DeleteObject(static_cast<HRGN>(handle));
    handle = fresh;
}

// The result goes into a fresh region, so a failed CombineRgn leaves `handle` as it was. A null
// handle reads as empty, so a union into it yields a new region.
uint32_t CombineWith(Handle& handle, HRGN other, int mode) {
    TRegionHandle result(CreateRectRgn(0, 0, 0, 0));
    if (!result.Get() || CombineRgn(result.Get(), Read(handle), other, mode) == ERROR)
        return LastError();
    Replace(handle, result.Release());
    return 0;
}

} // namespace

uint32_t Create(const Box& box, Handle& out) {
    const HRGN region = NewRegion(box);
    if (!region)
        return LastError();
    out = region;
    return 0;
}

uint32_t Copy(Handle source, Handle& out) {
    TRegionHandle copy(CreateRectRgn(0, 0, 0, 0));
    if (!copy.Get() || CombineRgn(copy.Get(), Read(source), nullptr, RGN_COPY) == ERROR)
        return LastError();
    out = copy.Release();
    return 0;
}

void Destroy(Handle region) noexcept {
    if (region)
        DeleteObject(static_cast<HRGN>(region));
}

uint32_t SetBox(Handle& region, const Box& box) {
    // A null handle has no HRGN to reset, so a new one is created instead.
    if (!region)
        return Create(box, region);
    const HRGN r = static_cast<HRGN>(region);
    const BOOL done = box.IsEmpty() ? SetRectRgn(r, 0, 0, 0, 0)
                                    : SetRectRgn(r, box.left, box.top, box.right, box.bottom);
    return done ? 0 : LastError();
}

uint32_t Offset(Handle region, int32_t dv, int32_t dh) {
    // OffsetRgn takes x before y, hence dh before dv. A null (empty) region has nothing to move
    // and succeeds.
    if (region && OffsetRgn(static_cast<HRGN>(region), dh, dv) == ERROR)
        return LastError();
    return 0;
}

uint32_t Combine(Handle& region, Handle other, Op op) {
    int mode = RGN_OR;
    switch (op) {
    case Op::Union:
        mode = RGN_OR;
        break;
    case Op::Intersect:
        mode = RGN_AND;
        break;
    case Op::Subtract:
        mode = RGN_DIFF;
        break;
    case Op::Xor:
        mode = RGN_XOR;
        break;
    }
    return CombineWith(region, Read(other), mode);
}

uint32_t IntersectBox(Handle& region, const Box& box) {
    const TRegionHandle clip(NewRegion(box));
    if (!clip.Get())
        return LastError();
    return CombineWith(region, clip.Get(), RGN_AND);
}

uint32_t Extent(Handle region, Box& out) {
    RECT box{};
    const int kind = GetRgnBox(Read(region), &box);
    if (kind == ERROR)
        return LastError();
    // Both a null handle and an empty HRGN report NULLREGION, which is turned into the all-zero
    // Box.
    out = kind == NULLREGION ? Box{} : Box{box.top, box.left, box.bottom, box.right};
    return 0;
}

bool Contains(Handle region, int32_t v, int32_t h) {
    return PtInRegion(Read(region), h, v) != FALSE;
}

uint32_t Boxes(Handle region, std::vector<Box>& out) {
    const HRGN r = Read(region);
    // The first call asks only for the size in bytes. The second fills the header and the
    // rectangle array that follows it.
    const DWORD size = GetRegionData(r, 0, nullptr);
    if (size == 0)
        return LastError();
    try {
        // RGNDATA wants DWORD alignment; a vector of DWORDs gives it.
        std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
        auto* data = reinterpret_cast<RGNDATA*>(storage.data());
        if (GetRegionData(r, size, data) == 0)
            return LastError();
        const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
        std::vector<Box> result;
        result.reserve(data->rdh.nCount);
        for (DWORD i = 0; i < data->rdh.nCount; ++i)
            result.push_back(Box{rects[i].top, rects[i].left, rects[i].bottom, rects[i].right});
        // `out` is assigned only after every rectangle is read, so any failure leaves it
        // untouched.
        out = std::move(result);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return 0;
}

// Null handles compare through the shared empty region, so a null handle and an empty HRGN are
// equal.
bool Equal(Handle a, Handle b) {
    return EqualRgn(Read(a), Read(b)) != FALSE;
}

} // namespace platform::region
