/*
 * Builds the airbrush difference from a rule that mixes each pixel toward the target by its
 * coverage. Pixels the keep area reports as kept retain their current value.
 */
#include "tools/actions/set_airbrush_opacity_action.h"

#include "hostdoc/host_doc.h"
#include "image/mix.h"
#include "tools/actions/keep_area_rows.h"

#include <algorithm>

namespace {

// Blends toward the target by the coverage, sparing the keep area.
struct TSparingRule {
    TTileSource coverage;
    uint8_t target;
    TKeepAreaRows keep;
    bool anyKept = false;

    bool BeginTile(const XRect& tile) {
        if (!coverage.Load(tile))
            return false;
        // The result of keep.Load decides whether Row makes per-pixel Kept lookups in this tile.
        anyKept = keep.Load(tile);
        return true;
    }
    void Row(const TRuleRow& row) const {
        const uint8_t* c = coverage.Row(row.index);
        for (int32_t x = 0; x < row.width; ++x) {
            if (anyKept && keep.Kept(row.position.v, row.position.h + x))
                row.result[x] = row.current[x];
            else
                row.result[x] = Mix(row.current[x], target, c[x]);
        }
    }
};

} // namespace

TSetAirbrushOpacityAction::TSetAirbrushOpacityAction(TBufferImage& coverage, uint8_t target,
                                                     bool startsStroke)
    : THostOpacityAction(coverage.Bounds(), startsStroke, kModified) {
    // The keep area starts default-constructed and is loaded per tile in BeginTile.
    TSparingRule rule{TTileSource(coverage), target, {}, false};
    Build(kCaptionIndex, rule);
}
