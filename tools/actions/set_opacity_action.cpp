/*
 * Builds the brush's mask difference. Under a coverage buffer, each pixel is mixed toward the
 * target by its coverage. Over the whole document, every pixel is set to the target.
 */
#include "tools/actions/set_opacity_action.h"

#include "hostdoc/host_doc.h"
#include "image/mix.h"

#include <algorithm>

namespace {

// Blends toward the target by the coverage; tiles the stroke did not touch stay as they are.
struct TBlendRule {
    TTileSource coverage;
    uint8_t target;

    // Row reads coverage.Row, which depends on the tile loaded here.
    bool BeginTile(const XRect& tile) { return coverage.Load(tile); }
    void Row(const TRuleRow& row) const {
        const uint8_t* c = coverage.Row(row.index);
        for (int32_t x = 0; x < row.width; ++x)
            row.result[x] = Mix(row.current[x], target, c[x]);
    }
};

struct TSetRule {
    uint8_t target;

    bool BeginTile(const XRect&) const { return true; }
    void Row(const TRuleRow& row) const { std::fill_n(row.result, row.width, target); }
};

} // namespace

TSetOpacityAction::TSetOpacityAction(TBufferImage& coverage, uint8_t target, bool startsStroke)
    : THostOpacityAction(coverage.Bounds(), startsStroke, kModified) {
    TBlendRule rule{TTileSource(coverage), target};
    Build(kCaptionIndex, rule);
}

// The whole-document form takes the document's bounds and always starts a stroke.
TSetOpacityAction::TSetOpacityAction(uint8_t target)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    TSetRule rule{target};
    Build(kCaptionIndex, rule);
}
