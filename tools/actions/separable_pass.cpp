/*
 * Runs a line filter over a one-channel image strip by strip through a piece pass. A read step
 * copies the strip plus margins into a slot, a filter step runs the filter on each line, and a
 * write step stores the output and advances the progress. Slots are reused by strip index modulo
 * the pass's window. The vertical pass gathers each column into a contiguous line, because strips
 * are stored row-major.
 */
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

namespace {

// One strip between its reading and its writing.
struct TStrip {
    std::vector<uint8_t> in, out;
};

} // namespace

void HorizontalPass(const IOfflineImage& source, const XRect& rect, int32_t margin,
                    int32_t stripRows, IOfflineImage& target, const TLineFilter& filter,
                    TPassProgress& progress, const TPiecePass& pass) {
    if (rect.IsEmpty())
        return;
    const int32_t width = rect.Width(), inWidth = width + 2 * margin;
    // The strip count rounds up: 10 rows in strips of 4 give 3 strips, and rows(2) clamps the last
    // strip to rect.bottom, giving 2 rows.
    const size_t count = size_t((rect.Height() + stripRows - 1) / stripRows);
    std::vector<TStrip> slots(pass.Window());
    const auto top = [&](size_t i) { return rect.top + int32_t(i) * stripRows; };
    const auto rows = [&](size_t i) { return std::min(stripRows, rect.bottom - top(i)); };
    pass.Run(
        count,
        [&](size_t i) {
            // The slot is chosen by i modulo the window, so reusing a slot relies on the pass
            // holding at most Window strips between their read and their write.
            TStrip& strip = slots[i % slots.size()];
            strip.in.resize(size_t(rows(i)) * size_t(inWidth));
            strip.out.resize(size_t(rows(i)) * size_t(width));
            // The read rectangle is widened by margin on both sides, so that in[0] lies margin
            // pixels left of rect.left; beyond the source, replicate padding fills the margin.
            source.Read(VRect{top(i), rect.left - margin, top(i) + rows(i), rect.right + margin},
                        TPixelCursor{strip.in.data(), 1, inWidth}, pad::Replicate);
        },
        [&](size_t i, int32_t) {
            TStrip& strip = slots[i % slots.size()];
            // Each row is filtered from its own input row, with an input stride of inWidth and an
            // output stride of width.
            for (int32_t r = 0; r < rows(i); ++r)
                filter(strip.in.data() + size_t(r) * size_t(inWidth),
                       strip.out.data() + size_t(r) * size_t(width), width,
                       VPoint{top(i) + r, rect.left});
        },
        [&](size_t i) {
            TStrip& strip = slots[i % slots.size()];
            target.Write(VRect{top(i), rect.left, top(i) + rows(i), rect.right},
                         TPixelCursor{strip.out.data(), 1, width}, pad::Skip);
            // Progress counts output pixels only; margins are not included.
            Advance(progress, int64_t(rows(i)) * width);
        });
}

void VerticalPass(const IOfflineImage& source, const XRect& rect, int32_t margin,
                  int32_t stripColumns, IOfflineImage& target, const TLineFilter& filter,
                  TPassProgress& progress, const TPiecePass& pass) {
    if (rect.IsEmpty())
        return;
    const int32_t height = rect.Height(), inHeight = height + 2 * margin;
    const size_t count = size_t((rect.Width() + stripColumns - 1) / stripColumns);
    std::vector<TStrip> slots(pass.Window());
    const auto left = [&](size_t i) { return rect.left + int32_t(i) * stripColumns; };
    const auto columns = [&](size_t i) { return std::min(stripColumns, rect.right - left(i)); };
    pass.Run(
        count,
        [&](size_t i) {
            TStrip& strip = slots[i % slots.size()];
            // A column strip is stored row-major, columns(i) bytes per row, with inHeight rows
            // that include the top and bottom margins.
            strip.in.resize(size_t(inHeight) * size_t(columns(i)));
            strip.out.resize(size_t(height) * size_t(columns(i)));
            source.Read(
                VRect{rect.top - margin, left(i), rect.bottom + margin, left(i) + columns(i)},
                TPixelCursor{strip.in.data(), 1, columns(i)}, pad::Replicate);
        },
        [&](size_t i, int32_t) {
            TStrip& strip = slots[i % slots.size()];
            const size_t n = size_t(columns(i));
            // The filter needs a contiguous line, so each column is gathered into column, filtered
            // into line, and scattered back into out at stride n. Both vectors are local to this
            // call, so concurrent filter steps do not share them.
            std::vector<uint8_t> column(static_cast<size_t>(inHeight)),
                line(static_cast<size_t>(height));
            for (size_t x = 0; x < n; ++x) {
                for (int32_t y = 0; y < inHeight; ++y)
                    column[size_t(y)] = strip.in[size_t(y) * n + x];
                filter(column.data(), line.data(), height, VPoint{rect.top, left(i) + int32_t(x)});
                for (int32_t y = 0; y < height; ++y)
                    strip.out[size_t(y) * n + x] = line[size_t(y)];
            }
        },
        [&](size_t i) {
            TStrip& strip = slots[i % slots.size()];
            target.Write(VRect{rect.top, left(i), rect.bottom, left(i) + columns(i)},
                         TPixelCursor{strip.out.data(), 1, columns(i)}, pad::Skip);
            Advance(progress, int64_t(height) * columns(i));
        });
}

std::vector<uint8_t> ReadPixels(const IOfflineImage& image, const XRect& rect) {
    // A negative pixel count clamps to 0, so an empty rect yields an empty vector and no read.
    std::vector<uint8_t> pixels(size_t(std::max<int64_t>(rect.PixelCount(), 0)));
    if (!pixels.empty())
        image.Read(rect, TPixelCursor{pixels.data(), 1, rect.Width()}, 0);
    return pixels;
}
