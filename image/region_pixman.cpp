// VRegion over pixman's 32-bit regions (native builds; Windows uses GDI regions).
//
// handle_ points at a heap-allocated pixman_region32_t. Every combining operation writes into
// a fresh region and swaps it in only when pixman succeeded, so a failure (pixman returns false
// when it cannot allocate) leaves the region unchanged.

#include "image/region.h"

#include "image/geometry_error.h"

#include <pixman.h>

#include <memory>
#include <new>

namespace {

using Region = pixman_region32_t;

// A region is finalised with pixman_region32_fini before it is deleted, so pixman's box storage is
// released along with the struct.
struct RegionDeleter {
    void operator()(Region* region) const {
        pixman_region32_fini(region);
        delete region;
    }
};
using OwnedRegion = std::unique_ptr<Region, RegionDeleter>;

// Every pixman failure is reported as out of memory, because pixman's false return gives no other
// reason.
[[noreturn]] void Fail() {
    throw XGeometryError(XGeometryError::kOutOfMemory);
}

OwnedRegion NewRegion() {
    // nothrow new turns a failed allocation into XGeometryError instead of std::bad_alloc.
    auto* region = new (std::nothrow) Region;
    if (!region)
        Fail();
    pixman_region32_init(region);
    return OwnedRegion(region);
}

OwnedRegion NewRegion(const VRect& rect) {
    auto* region = new (std::nothrow) Region;
    if (!region)
        Fail();
    const XRect r(rect);
    // An empty rectangle gets a plain empty region. pixman takes x, y, width, height, so left and
    // top are passed first.
    if (r.IsEmpty())
        pixman_region32_init(region);
    else
        pixman_region32_init_rect(region, r.left, r.top, uint32_t(r.Width()), uint32_t(r.Height()));
    return OwnedRegion(region);
}

// The empty region read in place of a VRegion that has no system region yet.
const Region* EmptyRegion() {
    // This region is made once, on first use, and only read after that; handles that are null read
    // it, so they need no region of their own.
    static const OwnedRegion empty = NewRegion();
    return empty.get();
}

const Region* Read(const void* handle) {
    return handle ? static_cast<const Region*>(handle) : EmptyRegion();
}

// Replaces the region held in `handle` by `fresh`.
void Replace(void*& handle, OwnedRegion fresh) {
    // The old region is handed to an owner, so it is finalised and freed when this returns, after
    // handle already points at the new one.
    OwnedRegion old(static_cast<Region*>(handle));
    handle = fresh.release();
}

template <class Op> void Combine(void*& handle, const void* other, Op op) {
    OwnedRegion result = NewRegion();
    // A null operand reads as the shared empty region; for example, the union of a null handle
    // with another region gives a fresh region equal to the other.
    if (!op(result.get(), Read(handle), Read(other)))
        Fail();
    Replace(handle, std::move(result));
}

} // namespace

VRegion::VRegion(const VRect& rect) : handle_(NewRegion(rect).release()) {}

VRegion::VRegion(const VRegion& other) {
    OwnedRegion copy = NewRegion();
    if (!pixman_region32_copy(copy.get(), Read(other.handle_)))
        Fail();
    // The copy goes into handle_ only after pixman succeeds; on failure its owner frees it.
    handle_ = copy.release();
}

VRegion& VRegion::operator=(const VRegion& other) {
    if (this != &other)
        *this = VRegion(other);
    return *this;
}

VRegion& VRegion::operator=(VRegion&& other) noexcept {
    if (this != &other) {
        OwnedRegion old(static_cast<Region*>(handle_));
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

VRegion::~VRegion() {
    OwnedRegion old(static_cast<Region*>(handle_));
}

void VRegion::SetRect(const VRect& rect) {
    Replace(handle_, NewRegion(rect));
}

void VRegion::Offset(int32_t dv, int32_t dh) {
    // A null handle is the empty region, which stays empty when moved, so nothing is allocated.
    // pixman takes (x, y), hence dh before dv.
    if (handle_)
        pixman_region32_translate(static_cast<Region*>(handle_), dh, dv);
}

VRegion& VRegion::Union(const VRegion& other) {
    Combine(handle_, other.handle_, pixman_region32_union);
    return *this;
}

VRegion& VRegion::Intersect(const VRegion& other) {
    Combine(handle_, other.handle_, pixman_region32_intersect);
    return *this;
}

VRegion& VRegion::Subtract(const VRegion& other) {
    Combine(handle_, other.handle_, pixman_region32_subtract);
    return *this;
}

VRegion& VRegion::Xor(const VRegion& other) {
    // pixman has no exclusive or: (a − b) ∪ (b − a).
    Combine(handle_, other.handle_, [](Region* result, const Region* a, const Region* b) {
        // Both partial results are owned, so they are freed on every path, including when a step
        // fails and the && chain stops early.
        OwnedRegion aOnly = NewRegion();
        OwnedRegion bOnly = NewRegion();
        return pixman_region32_subtract(aOnly.get(), a, b) &&
               pixman_region32_subtract(bOnly.get(), b, a) &&
               pixman_region32_union(result, aOnly.get(), bOnly.get());
    });
    return *this;
}

VRegion& VRegion::Intersect(const VRect& rect) {
    const XRect r(rect);
    // An empty rectangle always gives an empty intersection, so the region is replaced without
    // calling pixman.
    if (r.IsEmpty()) {
        SetEmpty();
        return *this;
    }
    // The second operand is unused; null is passed only to fit Combine's signature.
    Combine(handle_, nullptr, [&r](Region* result, const Region* a, const Region*) {
        return pixman_region32_intersect_rect(result, a, r.left, r.top, uint32_t(r.Width()),
                                              uint32_t(r.Height()));
    });
    return *this;
}

XRect VRegion::Box() const {
    const Region* region = Read(handle_);
    if (!pixman_region32_not_empty(region))
        return XRect();
    const pixman_box32_t* box = pixman_region32_extents(region);
    // pixman's boxes hold x1, y1, x2, y2, so they are reordered into XRect's top, left, bottom,
    // right.
    return XRect(box->y1, box->x1, box->y2, box->x2);
}

bool VRegion::IsEmpty() const {
    return !pixman_region32_not_empty(Read(handle_));
}

bool VRegion::Contains(VPoint p) const {
    return pixman_region32_contains_point(Read(handle_), p.h, p.v, nullptr);
}

std::vector<VRect> VRegion::Rects() const {
    int count = 0;
    // The box array belongs to the region and is read only while the region is unchanged, so it is
    // copied out at once.
    const pixman_box32_t* boxes = pixman_region32_rectangles(Read(handle_), &count);
    std::vector<VRect> rects;
    rects.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rects.push_back(VRect{boxes[i].y1, boxes[i].x1, boxes[i].y2, boxes[i].x2});
    return rects;
}

bool operator==(const VRegion& a, const VRegion& b) {
    return pixman_region32_equal(Read(a.handle_), Read(b.handle_));
}

VRegion Intersection(const VRegion& region, const VRect& rect) {
    VRegion result(region);
    result.Intersect(rect);
    return result;
}
