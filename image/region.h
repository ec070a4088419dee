#pragma once
// VRegion: a set of pixels held as a union of rectangles, by value.
//
// The region lives in the operating system's region machinery (platform/system_region.h: GDI
// regions in the Windows plug-in, 32-bit pixman regions natively). Both keep the same y-x
// banded normal form, so every operation below gives the same pixels, boxes and rectangle lists
// on both. A failing operation throws XGeometryError and leaves the region as it was.
//
// Each VRegion owns its system region; copies are deep. A moved-from region is empty. The
// default region is empty and costs no system object until it is first changed.
//
// Host thread only (GDI objects belong to the process but are not meant to be shared).

#include "image/xrect.h"

#include <vector>

class VRegion {
public:
    VRegion() noexcept = default;
    // The region covering `rect` (empty when `rect` is empty).
    explicit VRegion(const VRect& rect);
    VRegion(const VRegion& other);
    VRegion(VRegion&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    VRegion& operator=(const VRegion& other);
    VRegion& operator=(VRegion&& other) noexcept;
    ~VRegion();

    // Replaces the region by `rect` (empty when `rect` is empty).
    void SetRect(const VRect& rect);
    void SetEmpty() { SetRect(VRect{}); }
    // Moves every pixel by (dv, dh).
    void Offset(int32_t dv, int32_t dh);
    void Offset(VPoint by) { Offset(by.v, by.h); }

    // Combines in place: this = this op other.
    VRegion& Union(const VRegion& other);
    VRegion& Intersect(const VRegion& other);
    VRegion& Subtract(const VRegion& other);
    VRegion& Xor(const VRegion& other);
    VRegion& Union(const VRect& rect) { return Union(VRegion(rect)); }
    VRegion& Intersect(const VRect& rect);
    VRegion& Subtract(const VRect& rect) { return Subtract(VRegion(rect)); }

    // The smallest rectangle holding every pixel; (0, 0, 0, 0) for an empty region.
    XRect Box() const;
    bool IsEmpty() const;
    bool Contains(VPoint p) const;
    // The region's rectangles in its normal form: top to bottom, then left to right.
    std::vector<VRect> Rects() const;

    friend bool operator==(const VRegion& a, const VRegion& b);

private:
    void* handle_ = nullptr; // the system region; null stands for the empty region
};

// The part of `region` inside `rect`.
VRegion Intersection(const VRegion& region, const VRect& rect);
