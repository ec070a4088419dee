#pragma once
// Framebuffer: 8-bit RGBA pixels, rows top to bottom: the offscreen pixels of a headless view,
// or a window's pixels captured to be written as a picture (ui/png_file.h).
//
// A new or grown framebuffer is opaque black; resizing keeps the pixels of the top-left part
// the two sizes share. Exclusive-or drawing inverts red, green and blue and leaves alpha.
//
// Value type; not thread-safe.

#include "base/vrect.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

struct Rgba {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

class Framebuffer {
public:
    // `size`: v = height, h = width; negative sizes count as 0.
    explicit Framebuffer(VPoint size = {});

    VPoint Size() const { return size_; }
    int32_t Width() const { return size_.h; }
    int32_t Height() const { return size_.v; }
    // The bytes, Width() * 4 per row (what a display service writes into).
    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }

    bool Contains(VPoint p) const;
    // The pixel at p, which must lie inside.
    Rgba At(VPoint p) const;
    void Set(VPoint p, Rgba colour);
    void Fill(Rgba colour);
    // Inverts red, green and blue of p; points outside are ignored.
    void Invert(VPoint p);

    void Resize(VPoint size);
    // Moves the pixels inside `rect` by `by`, clipped to `rect` (and to the framebuffer); the
    // pixels they leave keep their old values.
    void Move(const VRect& rect, VPoint by);

private:
    size_t Offset(VPoint p) const;

    VPoint size_;
    std::vector<uint8_t> pixels_;
};

} // namespace ui
