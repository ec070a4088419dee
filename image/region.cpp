// VRegion over the system's regions (platform/system_region.h): the value semantics, the
// rectangle types and XGeometryError for failures.

#include "image/region.h"

#include "image/geometry_error.h"
#include "platform/system_region.h"

namespace region = platform::region;

namespace {

// Any empty rectangle is mapped to the default box, so all empty inputs reach the system layer as
// the same empty shape.
region::Box ToBox(const VRect& rect) {
    const XRect r(rect);
    return r.IsEmpty() ? region::Box{} : region::Box{r.top, r.left, r.bottom, r.right};
}

// Any non-zero status from the system region layer becomes an XGeometryError carrying that code;
// zero means success.
void Check(uint32_t code) {
    if (code != 0)
        throw XGeometryError(code);
}

} // namespace

VRegion::VRegion(const VRect& rect) {
    Check(region::Create(ToBox(rect), handle_));
}

VRegion::VRegion(const VRegion& other) {
    Check(region::Copy(other.handle_, handle_));
}

VRegion& VRegion::operator=(const VRegion& other) {
    // The copy is built before it is moved in, so if copying throws, this region keeps its old
    // system region.
    if (this != &other)
        *this = VRegion(other);
    return *this;
}

VRegion& VRegion::operator=(VRegion&& other) noexcept {
    if (this != &other) {
        // The old system region is released before this one takes over the other's handle; the
        // other is left null, which stands for the empty region.
        region::Destroy(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

VRegion::~VRegion() {
    region::Destroy(handle_);
}

void VRegion::SetRect(const VRect& rect) {
    Check(region::SetBox(handle_, ToBox(rect)));
}

void VRegion::Offset(int32_t dv, int32_t dh) {
    Check(region::Offset(handle_, dv, dh));
}

VRegion& VRegion::Union(const VRegion& other) {
    Check(region::Combine(handle_, other.handle_, region::Op::Union));
    return *this;
}

VRegion& VRegion::Intersect(const VRegion& other) {
    Check(region::Combine(handle_, other.handle_, region::Op::Intersect));
    return *this;
}

VRegion& VRegion::Subtract(const VRegion& other) {
    Check(region::Combine(handle_, other.handle_, region::Op::Subtract));
    return *this;
}

VRegion& VRegion::Xor(const VRegion& other) {
    Check(region::Combine(handle_, other.handle_, region::Op::Xor));
    return *this;
}

VRegion& VRegion::Intersect(const VRect& rect) {
    Check(region::IntersectBox(handle_, ToBox(rect)));
    return *this;
}

XRect VRegion::Box() const {
    region::Box box;
    Check(region::Extent(handle_, box));
    // An empty extent maps to the default XRect, which is the (0, 0, 0, 0) that the header
    // promises for an empty region.
    return box.IsEmpty() ? XRect() : XRect(box.top, box.left, box.bottom, box.right);
}

bool VRegion::IsEmpty() const {
    region::Box box;
    Check(region::Extent(handle_, box));
    return box.IsEmpty();
}

bool VRegion::Contains(VPoint p) const {
    return region::Contains(handle_, p.v, p.h);
}

std::vector<VRect> VRegion::Rects() const {
    std::vector<region::Box> boxes;
    Check(region::Boxes(handle_, boxes));
    std::vector<VRect> rects;
    rects.reserve(boxes.size());
    // Each system box is copied in the same top, left, bottom, right order, so the list keeps the
    // system's banded order.
    for (const region::Box& b : boxes)
        rects.push_back(VRect{b.top, b.left, b.bottom, b.right});
    return rects;
}

bool operator==(const VRegion& a, const VRegion& b) {
    return region::Equal(a.handle_, b.handle_);
}

VRegion Intersection(const VRegion& region, const VRect& rect) {
    // The work is done on a copy, so the argument is never changed; if the intersection throws,
    // the copy is discarded.
    VRegion result(region);
    result.Intersect(rect);
    return result;
}
