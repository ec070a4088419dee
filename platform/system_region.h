#pragma once
// The operating system's region machinery, as plain functions over an opaque handle: GDI
// regions in the Windows plug-in (platform/win32/gdi_region.cpp) and 32-bit pixman regions
// natively (platform/headless/pixman_region.cpp). Both keep the same y-x banded normal form, so
// every operation gives the same pixels, boxes and rectangle lists on both. image/region.h
// builds the VRegion value type on top.
//
// A null handle stands for the empty region. Every function that can fail returns 0 on success
// or the system's error code (natively, where regions are computed in our own process, a failed
// allocation is code 8, not enough memory), never throws, and leaves its output as it was when
// it fails. The caller owns every handle it is given and ends it with Destroy.
//
// Host thread only (GDI objects belong to the process but are not meant to be shared).

#include <cstdint>
#include <vector>

namespace platform::region {

// Rows top .. bottom − 1, columns left .. right − 1; empty when either span is.
struct Box {
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    bool IsEmpty() const { return top >= bottom || left >= right; }
};

enum class Op { Union, Intersect, Subtract, Xor };

using Handle = void*;

inline constexpr uint32_t kOutOfMemory = 8;

// A new region covering `box` (empty when `box` is empty) into `out`.
uint32_t Create(const Box& box, Handle& out);
// A new region with the pixels of `source` into `out`.
uint32_t Copy(Handle source, Handle& out);
void Destroy(Handle region) noexcept;
// Makes `region` cover `box`; a null region gets a new system region.
uint32_t SetBox(Handle& region, const Box& box);
// Moves every pixel by (dv, dh).
uint32_t Offset(Handle region, int32_t dv, int32_t dh);
// region = region op other. `region` may be replaced by a new handle.
uint32_t Combine(Handle& region, Handle other, Op op);
// region = region ∩ box.
uint32_t IntersectBox(Handle& region, const Box& box);
// The smallest box holding every pixel; an empty box (all zero) for an empty region.
uint32_t Extent(Handle region, Box& out);
bool Contains(Handle region, int32_t v, int32_t h);
// The region's rectangles in its normal form: top to bottom, then left to right.
uint32_t Boxes(Handle region, std::vector<Box>& out);
bool Equal(Handle a, Handle b);

} // namespace platform::region
