/*
 * Computes the blur action's difference. Each pixel gets a kernel from the amount, or for a stroke
 * from its coverage byte. A horizontal pass and then a vertical pass fill the result buffer, and
 * TResultRule then gives every pixel outside the keep area its result.
 */
#include "tools/actions/blur_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/image_mode.h"
#include "tools/actions/blur_kernels.h"
#include "tools/actions/keep_area_rows.h"
#include "tools/actions/separable_pass.h"

#include <algorithm>
#include <vector>

namespace {

// New value = the result, except in the keep area. Tiles are computed on every processor.
struct TResultRule {
    struct TTile {
        std::vector<uint8_t> pixels;
        TKeepAreaRows keep;
        // When false, the tile has no kept pixel, so Row skips the per-pixel Kept lookups.
        bool anyKept = false;
        int32_t width = 0;
    };

    const TBufferImage& result;

    bool BeginTile(const XRect& tile, TTile& state) const {
        state.pixels = ReadPixels(result, tile);
        state.width = tile.Width();
        state.anyKept = state.keep.Load(tile);
        return true;
    }
    // Kept pixels keep their current value and all others take the result. row.index counts rows
    // within the tile, so the offset steps by the tile's width.
    void Row(const TRuleRow& row, TTile& state, int32_t) const {
        const uint8_t* r = state.pixels.data() + size_t(row.index) * size_t(state.width);
        for (int32_t x = 0; x < row.width; ++x)
            row.result[x] = state.anyKept && state.keep.Kept(row.position.v, row.position.h + x)
                                ? row.current[x]
                                : r[x];
    }
};

} // namespace

TBlurAction::TBlurAction(TBufferImage& coverage, int amountSetting, bool startsStroke)
    : THostOpacityAction(coverage.Bounds(), startsStroke, kModified) {
    Compute(&coverage, amountSetting);
}

TBlurAction::TBlurAction(int amountSetting)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    Compute(nullptr, amountSetting);
}

void TBlurAction::Compute(const TBufferImage* coverage, int amountSetting) {
    const XRect rect = difference_->Bounds();
    // An empty rectangle builds nothing and leaves the largest kernel at 0.
    if (rect.IsEmpty())
        return;
    const TReadOutOpacityHostImage mask;
    const VPoint tile = mask.TileSize();
    const IImageMode grey(mode::Grayscale);
    TBufferImage across(grey, rect, tile), result(grey, rect, tile);

    // The kernel of each pixel.
    const int wholeKernel = std::clamp(amountSetting, 0, kBlurKernels - 1);
    const std::array<uint8_t, 256> byCoverage = CoverageKernels(amountSetting);
    const std::vector<uint8_t> covered =
        coverage ? ReadPixels(*coverage, rect) : std::vector<uint8_t>();
    const auto kernelAt = [&](int32_t v, int32_t h) -> int {
        if (!coverage)
            return wholeKernel;
        // Coverage bytes run row by row over rect: with top 5, left 10 and width 100, pixel (7,
        // 12) is byte 2 × 100 + 2 = 202.
        return byCoverage[covered[size_t(v - rect.top) * size_t(rect.Width()) +
                                  size_t(h - rect.left)]];
    };
    // Both passes filter every pixel of the rectangle with its kernel.
    if (!coverage)
        largestKernel_ = wholeKernel;
    else
        for (const uint8_t c : covered)
            largestKernel_ = std::max(largestKernel_, int(byCoverage[c]));
    // The filters run on several threads at once: they only read.
    const auto filter = [&](bool vertical) {
        // vertical is copied because the outer lambda's parameter ends when that lambda returns;
        // everything else is referenced and outlives both passes.
        return [&, vertical](const uint8_t* in, uint8_t* out, int32_t length, VPoint at) {
            for (int32_t i = 0; i < length; ++i) {
                const int k = vertical ? kernelAt(at.v + i, at.h) : kernelAt(at.v, at.h + i);
                const TBlurKernel& kernel = BlurKernel(k);
                // The input run starts kMargin pixels before the first output pixel, so the centre
                // of pixel i is at kMargin + i.
                const uint8_t* centre = in + kMargin + i;
                uint32_t s = uint32_t(*centre) * kernel.centre;
                for (int j = 0; j < kernel.width; ++j)
                    s += (uint32_t(centre[-(j + 1)]) + centre[j + 1]) * kernel.sides[size_t(j)];
                // The weights sum to 256, so this rounds the weighted mean: kernel 0, with centre
                // weight 256, gives (v × 256 + 127) >> 8 = v.
                out[i] = uint8_t((s + 127) >> 8);
            }
        };
    };
    {
        // The total is twice the area because two passes cover it; the enclosing block ends the
        // report before Build runs.
        framework::TProgressReport report(kBlurCaptionIndex, 0, 2 * rect.PixelCount());
        TPassProgress progress{&report};
        // Bands are half a tile high, and never 0 rows even for a tile 1 high.
        HorizontalPass(mask, rect, kMargin, std::max(1, tile.v / 2), across, filter(false),
                       progress);
        VerticalPass(across, rect, kMargin, std::max(1, tile.h / 2), result, filter(true),
                     progress);
    }
    TResultRule rule{result};
    Build(kDifferenceCaptionIndex, rule);
}
