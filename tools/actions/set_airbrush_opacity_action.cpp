#include "tools/actions/set_airbrush_opacity_action.h"

#include "hostdoc/host_doc.h"
#include "image/mix.h"
#include "tools/actions/keep_area_rows.h"

#include <algorithm>
#include <optional>

namespace {

// Blends toward the target by the coverage (full coverage everywhere without one), sparing
// the keep area.
struct TSparingRule {
    std::optional<TTileSource> coverage;
    uint8_t target;
    TKeepAreaRows keep;
    bool anyKept = false;

    bool BeginTile(const XRect& tile) {
        if (coverage && !coverage->Load(tile))
            return false;
        anyKept = keep.Load(tile);
        return true;
    }
    void Row(const TRuleRow& row) const {
        const uint8_t* c = coverage ? coverage->Row(row.index) : nullptr;
        for (int32_t x = 0; x < row.width; ++x) {
            if (anyKept && keep.Kept(row.position.v, row.position.h + x))
                row.result[x] = row.current[x];
            else
                row.result[x] = c ? Mix(row.current[x], target, c[x]) : target;
        }
    }
};

} // namespace

TSetAirbrushOpacityAction::TSetAirbrushOpacityAction(TBufferImage& coverage, uint8_t target,
                                                     bool startsStroke)
    : THostOpacityAction(coverage.Bounds(), startsStroke, kModified) {
    TSparingRule rule{TTileSource(coverage), target, {}, false};
    Build(kCaptionIndex, rule);
}

TSetAirbrushOpacityAction::TSetAirbrushOpacityAction(uint8_t target)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    TSparingRule rule{std::nullopt, target, {}, false};
    Build(kCaptionIndex, rule);
}
