/*
 * Keeps the pixels in one byte vector, four bytes per pixel (red, green, blue, alpha), row after
 * row. Offset turns a (v, h) point into the byte index that At, Set, Invert, Resize and Move all
 * use. Resize builds a new buffer and copies the rows both sizes share; Move shifts a clipped
 * rectangle in place.
 */
#include "ui/framebuffer.h"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// Negative sizes become 0, so the byte count in the constructor cannot wrap.
VPoint Clamped(VPoint size) {
    return {std::max(size.v, 0), std::max(size.h, 0)};
}

} // namespace

Framebuffer::Framebuffer(VPoint size) : size_(Clamped(size)) {
    pixels_.resize(size_t(size_.v) * size_t(size_.h) * 4);
    // The default Rgba is opaque black.
    Fill(Rgba{});
}

bool Framebuffer::Contains(VPoint p) const {
    return p.v >= 0 && p.h >= 0 && p.v < size_.v && p.h < size_.h;
}

// Row-major: with width 10, point {2, 3} starts at byte (2*10+3)*4 = 92. There is no bounds check
// here; of the callers, only Invert tests Contains first.
size_t Framebuffer::Offset(VPoint p) const {
    return (size_t(p.v) * size_t(size_.h) + size_t(p.h)) * 4;
}

Rgba Framebuffer::At(VPoint p) const {
    const uint8_t* q = pixels_.data() + Offset(p);
    return Rgba{q[0], q[1], q[2], q[3]};
}

void Framebuffer::Set(VPoint p, Rgba colour) {
    uint8_t* q = pixels_.data() + Offset(p);
    q[0] = colour.red;
    q[1] = colour.green;
    q[2] = colour.blue;
    q[3] = colour.alpha;
}

void Framebuffer::Fill(Rgba colour) {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = colour.red;
        pixels_[i + 1] = colour.green;
        pixels_[i + 2] = colour.blue;
        pixels_[i + 3] = colour.alpha;
    }
}

void Framebuffer::Invert(VPoint p) {
    if (!Contains(p))
        return;
    uint8_t* q = pixels_.data() + Offset(p);
    q[0] ^= 0xFF;
    q[1] ^= 0xFF;
    q[2] ^= 0xFF;
}

// Keeps the smaller extent in each direction. A 4x4 resized to 2 rows by 6 columns copies 2 rows
// of 4 pixels each; the new pixels stay opaque black from the constructor.
void Framebuffer::Resize(VPoint size) {
    Framebuffer grown(size);
    const int32_t rows = std::min(size_.v, grown.size_.v);
    const int32_t bytes = std::min(size_.h, grown.size_.h) * 4;
    for (int32_t v = 0; v < rows; ++v)
        std::memcpy(grown.pixels_.data() + grown.Offset({v, 0}), pixels_.data() + Offset({v, 0}),
                    size_t(bytes));
    *this = std::move(grown);
}

void Framebuffer::Move(const VRect& rect, VPoint by) {
    const VRect clip{std::max(rect.top, 0), std::max(rect.left, 0), std::min(rect.bottom, size_.v),
                     std::min(rect.right, size_.h)};
    // The destination rows and columns that receive a pixel from inside the clip.
    const int32_t top = std::max(clip.top, clip.top + by.v);
    // Example: with clip rows 0..10 and by.v = 3, the destination rows are 3..10 and their sources
    // are rows 0..7.
    const int32_t bottom = std::min(clip.bottom, clip.bottom + by.v);
    const int32_t left = std::max(clip.left, clip.left + by.h);
    const int32_t right = std::min(clip.right, clip.right + by.h);
    if (top >= bottom || left >= right)
        return;
    const size_t bytes = size_t(right - left) * 4;
    auto copyRow = [&](int32_t v) {
        std::memmove(pixels_.data() + Offset({v, left}),
                     pixels_.data() + Offset({v - by.v, left - by.h}), bytes);
    };
    // Walk rows against the direction of the move so no source row is overwritten first.
    if (by.v > 0)
        for (int32_t v = bottom - 1; v >= top; --v)
            copyRow(v);
    else
        for (int32_t v = top; v < bottom; ++v)
            copyRow(v);
}

} // namespace ui
