/*
 * Builds the restore action's difference from a per-pixel rule whose target is the host's original
 * colour with opacity 255. Under a stroke, each plane is mixed toward that target by the coverage.
 * Over the whole document, each plane is set to it. The two constructors differ only in their
 * bounds, in whether a coverage source is present, and in the colour state they report.
 */
#include "tools/actions/restore_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/mix.h"

#include <optional>

namespace {

struct TRestoreRule {
    TTileSource colours; // the host's original colours
    std::optional<TTileSource> coverage;

    bool BeginTile(const XRect& tile) {
        // When the coverage cannot load a tile, false is returned before the colours are loaded,
        // so that tile keeps its pixels.
        if (coverage && !coverage->Load(tile))
            return false;
        colours.Load(tile);
        return true;
    }
    void Row(const TRuleRow& row) const {
        const int32_t planes = row.channels, colourPlanes = planes - 1;
        const uint8_t* original = colours.Row(row.index);
        const uint8_t* c = coverage ? coverage->Row(row.index) : nullptr;
        for (int32_t x = 0; x < row.width; ++x) {
            const uint8_t* in = row.current + ptrdiff_t(x) * planes;
            uint8_t* out = row.result + ptrdiff_t(x) * planes;
            for (int32_t p = 0; p < planes; ++p) {
                // The colour image has one plane fewer than the result, so its row stride is
                // colourPlanes, and the last plane aims for 255. For example, with 4 planes, pixel
                // x reads original[x*3+0..2] and its mask target is 255.
                const uint8_t target =
                    p < colourPlanes ? original[ptrdiff_t(x) * colourPlanes + p] : uint8_t(255);
                out[p] = c ? Mix(in[p], target, c[x]) : target;
            }
        }
    }
};

} // namespace

TRestoreAction::TRestoreAction(TBufferImage& coverage, bool startsStroke)
    : THostAction(coverage.Bounds(), startsStroke, kModified, kColoursModified) {
    TInColourHostImage colours;
    TRestoreRule rule{TTileSource(colours), TTileSource(coverage)};
    Build(kCaptionIndex, rule);
}

TRestoreAction::TRestoreAction()
    : THostAction(THostDoc::Instance().Bounds(), true, kModified, kColoursOriginal) {
    TInColourHostImage colours;
    TRestoreRule rule{TTileSource(colours), std::nullopt};
    Build(kCaptionIndex, rule);
}
