#include "tools/actions/separable_pass.h"

#include <algorithm>
#include <vector>

namespace {

void Advance(TPassProgress& progress, int64_t pixels) {
    progress.done += pixels;
    if (progress.report)
        progress.report->UpdateOrThrow(progress.done);
}

} // namespace

void HorizontalPass(const IOfflineImage& source, const XRect& rect, int32_t margin,
                    int32_t stripRows, IOfflineImage& target, const TLineFilter& filter,
                    TPassProgress& progress) {
    const int32_t width = rect.Width(), inWidth = width + 2 * margin;
    std::vector<uint8_t> in, out;
    for (int32_t top = rect.top; top < rect.bottom; top += stripRows) {
        const int32_t rows = std::min(stripRows, rect.bottom - top);
        in.resize(size_t(rows) * size_t(inWidth));
        out.resize(size_t(rows) * size_t(width));
        source.Read(VRect{top, rect.left - margin, top + rows, rect.right + margin},
                    TPixelCursor{in.data(), 1, inWidth}, pad::Replicate);
        for (int32_t i = 0; i < rows; ++i)
            filter(in.data() + size_t(i) * size_t(inWidth), out.data() + size_t(i) * size_t(width),
                   width, VPoint{top + i, rect.left});
        target.Write(VRect{top, rect.left, top + rows, rect.right},
                     TPixelCursor{out.data(), 1, width}, pad::Skip);
        Advance(progress, int64_t(rows) * width);
    }
}

void VerticalPass(const IOfflineImage& source, const XRect& rect, int32_t margin,
                  int32_t stripColumns, IOfflineImage& target, const TLineFilter& filter,
                  TPassProgress& progress) {
    const int32_t height = rect.Height(), inHeight = height + 2 * margin;
    std::vector<uint8_t> in, out;
    std::vector<uint8_t> column(static_cast<size_t>(inHeight)), line(static_cast<size_t>(height));
    for (int32_t left = rect.left; left < rect.right; left += stripColumns) {
        const int32_t columns = std::min(stripColumns, rect.right - left);
        in.resize(size_t(inHeight) * size_t(columns));
        out.resize(size_t(height) * size_t(columns));
        source.Read(VRect{rect.top - margin, left, rect.bottom + margin, left + columns},
                    TPixelCursor{in.data(), 1, columns}, pad::Replicate);
        for (int32_t x = 0; x < columns; ++x) {
            for (int32_t y = 0; y < inHeight; ++y)
                column[size_t(y)] = in[size_t(y) * size_t(columns) + size_t(x)];
            filter(column.data(), line.data(), height, VPoint{rect.top, left + x});
            for (int32_t y = 0; y < height; ++y)
                out[size_t(y) * size_t(columns) + size_t(x)] = line[size_t(y)];
        }
        target.Write(VRect{rect.top, left, rect.bottom, left + columns},
                     TPixelCursor{out.data(), 1, columns}, pad::Skip);
        Advance(progress, int64_t(height) * columns);
    }
}

std::vector<uint8_t> ReadPixels(const IOfflineImage& image, const XRect& rect) {
    std::vector<uint8_t> pixels(size_t(std::max<int64_t>(rect.PixelCount(), 0)));
    if (!pixels.empty())
        image.Read(rect, TPixelCursor{pixels.data(), 1, rect.Width()}, 0);
    return pixels;
}
