// Regions over pixman's 32-bit regions (native builds; Windows uses GDI regions).
//
// A handle points at a heap-allocated pixman_region32_t. Every combining operation writes into
// a fresh region and swaps it in only when pixman succeeded, so a failure (pixman returns false
// when it cannot allocate) leaves the region unchanged.

#include "platform/system_region.h"

#include <pixman.h>

#include <memory>
#include <new>

namespace platform::region {
namespace {

using Region = pixman_region32_t;

struct RegionDeleter {
    void operator()(Region* region) const {
        pixman_region32_fini(region);
        delete region;
    }
};
using OwnedRegion = std::unique_ptr<Region, RegionDeleter>;

// A new region covering `box`, or null when there is no memory for it.
OwnedRegion NewRegion(const Box& box = Box{}) {
    auto* region = new (std::nothrow) Region;
    if (!region)
        return nullptr;
    if (box.IsEmpty())
        pixman_region32_init(region);
    else
        pixman_region32_init_rect(region, box.left, box.top, uint32_t(box.right - box.left),
                                  uint32_t(box.bottom - box.top));
    return OwnedRegion(region);
}

// The empty region read in place of a null handle.
const Region* EmptyRegion() {
    static const Region empty = [] {
        Region region;
        pixman_region32_init(&region);
        return region;
    }();
    return &empty;
}

const Region* Read(Handle handle) {
    return handle ? static_cast<const Region*>(handle) : EmptyRegion();
}

// Replaces the region held in `handle` by `fresh`.
void Replace(Handle& handle, OwnedRegion fresh) {
    OwnedRegion old(static_cast<Region*>(handle));
    handle = fresh.release();
}

template <class Operation> uint32_t CombineWith(Handle& handle, Operation operation) {
    OwnedRegion result = NewRegion();
    if (!result || !operation(result.get(), Read(handle)))
        return kOutOfMemory;
    Replace(handle, std::move(result));
    return 0;
}

} // namespace

uint32_t Create(const Box& box, Handle& out) {
    OwnedRegion region = NewRegion(box);
    if (!region)
        return kOutOfMemory;
    out = region.release();
    return 0;
}

uint32_t Copy(Handle source, Handle& out) {
    OwnedRegion copy = NewRegion();
    if (!copy || !pixman_region32_copy(copy.get(), Read(source)))
        return kOutOfMemory;
    out = copy.release();
    return 0;
}

void Destroy(Handle region) noexcept {
    OwnedRegion old(static_cast<Region*>(region));
}

uint32_t SetBox(Handle& region, const Box& box) {
    OwnedRegion fresh = NewRegion(box);
    if (!fresh)
        return kOutOfMemory;
    Replace(region, std::move(fresh));
    return 0;
}

uint32_t Offset(Handle region, int32_t dv, int32_t dh) {
    if (region)
        pixman_region32_translate(static_cast<Region*>(region), dh, dv);
    return 0;
}

uint32_t Combine(Handle& region, Handle other, Op op) {
    const Region* b = Read(other);
    return CombineWith(region, [op, b](Region* result, const Region* a) -> bool {
        switch (op) {
        case Op::Union:
            return pixman_region32_union(result, a, b);
        case Op::Intersect:
            return pixman_region32_intersect(result, a, b);
        case Op::Subtract:
            return pixman_region32_subtract(result, a, b);
        case Op::Xor: {
            // pixman has no exclusive or: (a − b) ∪ (b − a).
            OwnedRegion aOnly = NewRegion();
            OwnedRegion bOnly = NewRegion();
            return aOnly && bOnly && pixman_region32_subtract(aOnly.get(), a, b) &&
                   pixman_region32_subtract(bOnly.get(), b, a) &&
                   pixman_region32_union(result, aOnly.get(), bOnly.get());
        }
        }
        return false;
    });
}

uint32_t IntersectBox(Handle& region, const Box& box) {
    if (box.IsEmpty())
        return SetBox(region, Box{});
    return CombineWith(region, [&box](Region* result, const Region* a) -> bool {
        return pixman_region32_intersect_rect(result, a, box.left, box.top,
                                              uint32_t(box.right - box.left),
                                              uint32_t(box.bottom - box.top));
    });
}

uint32_t Extent(Handle region, Box& out) {
    const Region* r = Read(region);
    if (!pixman_region32_not_empty(r)) {
        out = Box{};
        return 0;
    }
    const pixman_box32_t* box = pixman_region32_extents(r);
    out = Box{box->y1, box->x1, box->y2, box->x2};
    return 0;
}

bool Contains(Handle region, int32_t v, int32_t h) {
    return pixman_region32_contains_point(Read(region), h, v, nullptr);
}

uint32_t Boxes(Handle region, std::vector<Box>& out) {
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(Read(region), &count);
    try {
        std::vector<Box> result;
        result.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            result.push_back(Box{boxes[i].y1, boxes[i].x1, boxes[i].y2, boxes[i].x2});
        out = std::move(result);
    } catch (const std::bad_alloc&) {
        return kOutOfMemory;
    }
    return 0;
}

bool Equal(Handle a, Handle b) {
    return pixman_region32_equal(Read(a), Read(b));
}

} // namespace platform::region
