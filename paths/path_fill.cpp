/*
 * Turns a polygon into a grayscale coverage buffer and applies it to the mask. The rasterizer
 * writes rows through TLockedTileSink into locked tiles over the polygon's bounds. The buffer is
 * then blurred near the outline and inverted for a click outside. FillDocumentPath reads the
 * mask's bounds and tile size, then hands the buffer to a render action done on the host document.
 */
#include "paths/path_fill.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/image_lock.h"
#include "image/tile_walk.h"
#include "paths/document_path.h"
#include "paths/gaussian_blur.h"
#include "paths/path_rasterizer.h"
#include "paths/render_action.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes the rasterizer's rows into one locked tile of the buffer.
class TLockedTileSink final : public ICoverageSink {
public:
    explicit TLockedTileSink(TImageWriteLock& lock) : lock_(lock) {}
    // v and h are document row and column; subtracting the locked rectangle's top and left gives
    // the tile-relative place, and one byte is copied per pixel.
    void Row(int32_t v, int32_t h, std::span<const uint8_t> values) override {
        const XRect& r = lock_.Rect();
        uint8_t* row = lock_.Cursor().At(v - r.top, h - r.left).pixel;
        std::memcpy(row, values.data(), values.size());
    }

private:
    TImageWriteLock& lock_;
};

void Invert(TBufferImage& buffer) {
    ForEachTile(buffer, buffer.Bounds(), [&](const XRect& tile) {
        const VPoint corner{tile.top, tile.left};
        // An unallocated tile stores one constant, so inverting the constant (0 becomes 255)
        // avoids allocating it.
        if (!buffer.IsAllocated(corner)) {
            const uint8_t value = uint8_t(255 - buffer.TileConstant(corner).bytes[0]);
            buffer.SetTileConstant(corner, std::span<const uint8_t>(&value, 1));
            return;
        }
        TImageWriteLock lock(buffer, tile);
        for (TPixelRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                row.data[x] = uint8_t(255 - row.data[x]);
    });
}

// Grows each side by `by`: (10, 10, 20, 20) grown by 2 becomes (8, 8, 22, 22).
XRect Grown(const XRect& r, int32_t by) {
    return XRect(r.top - by, r.left - by, r.bottom + by, r.right + by);
}

} // namespace

std::unique_ptr<TBufferImage> BuildPathCoverage(std::span<const TDPoint> polygon, TDPoint click,
                                                int edgeWidth, const VRect& document,
                                                VPoint tileSize, bool* inside) {
    const TPathRasterizer rasterizer(polygon);
    const double sigma = PathEdgeSigma(edgeWidth);
    const int32_t margin = PathEdgeMargin(edgeWidth);
    const XRect r = XRect::Intersection(rasterizer.PixelBounds(), document);
    // G is clipped again because growing R by the margin can pass the document's edge.
    const XRect g = XRect::Intersection(Grown(r, margin), document);
    const bool in = IsInsidePolygon(polygon, click);
    if (inside)
        *inside = in;

    auto buffer = std::make_unique<TBufferImage>(IImageMode(mode::Grayscale),
                                                 in ? g : XRect(document), tileSize);
    ForEachTile(*buffer, r, [&](const XRect& tile) {
        TImageWriteLock lock(*buffer, tile);
        TLockedTileSink sink(lock);
        rasterizer.RasterizeTile(tile, sink);
        lock.Unlock();
    });
    if (sigma > 0 && !r.IsEmpty()) {
        // Away from the outline the buffer is uniform and the blur (weights summing to 2²⁴)
        // keeps it as it is, so only the band the kernel reaches is blurred.
        const int32_t reach = int32_t(GaussianKernel(sigma).size() / 2);
        GaussianBlur(*buffer, Grown(r, reach), sigma);
    }
    // Inverting after the blur keeps the softened edge, just flipped, for an outside click.
    if (!in)
        Invert(*buffer);
    return buffer;
}

void FillDocumentPath(TDPoint click, int edgeWidth) {
    const platform::WaitCursor busy;
    const TReadOutOpacityHostImage mask;
    const std::vector<TDPoint> polygon = DocumentPath().ToPolygon();
    std::unique_ptr<TBufferImage> coverage =
        BuildPathCoverage(polygon, click, edgeWidth, mask.Bounds(), mask.TileSize());
    auto action = std::make_unique<TRenderAction>(*coverage);
    // The buffer is released once the action is built, before DoAction runs.
    coverage.reset();
    THostDoc::Instance().DoAction(std::move(action));
}
