#pragma once
// ICoverageSink: where a rasterizer writes the coverage it computes (0..255 a pixel), as a scan
// converter writes spans to a blitter. The path rasterizer (paths/path_rasterizer.h) hands out
// each pixel once, row by row; the brush engine (tools/brush/brush_engine.h) hands out each
// stamp as a block, which the sink merges with what is there. The path fill and the brush plug
// in their coverage buffers, tests a recording sink.
//
// A sink lives as long as the call that writes to it; it is used on the caller's thread.

#include "image/xrect.h"

#include <cstddef>
#include <cstdint>
#include <span>

class ICoverageSink {
public:
    virtual ~ICoverageSink() = default;
    // The coverage of `values.size()` pixels of row `v` from column `h`.
    virtual void Row(int32_t v, int32_t h, std::span<const uint8_t> values) = 0;
    // The coverage of the pixels of `rect`: its rows from `values`, `stride` bytes apart. By
    // default, one Row after the other.
    virtual void Block(const XRect& rect, const uint8_t* values, std::size_t stride) {
        for (int32_t v = rect.top; v < rect.bottom; ++v)
            Row(v, rect.left,
                std::span<const uint8_t>(values + std::size_t(v - rect.top) * stride,
                                         std::size_t(rect.Width())));
    }
};
