#include "tools/actions/magic_tool_action.h"

#include "hostapi/call_state.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/mix.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/operator_area.h"
#include "keepdrop/parameters.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Runs the operator over each tile of the difference buffer, reading the host's colours, and
// blends its result in by the coverage (or takes it whole without one).
class TMagicRule {
public:
    TMagicRule(TKeepDropImp& op, IOfflineImage& colour, TBufferImage* coverage)
        : op_(op), colour_(colour) {
        if (coverage)
            coverage_.emplace(*coverage);
    }

    bool BeginTile(const XRect& tile) {
        area_.reset();
        if (coverage_ && !coverage_->Load(tile))
            return false;
        colour_.Load(tile); // a black tile loads too; its rows are what the operator reads
        area_.emplace(op_, tile);
        return true;
    }

    void Row(const TRuleRow& row) {
        const int32_t bytes = row.channels;
        computed_.resize(size_t(row.width) * size_t(bytes));
        TKeepDropRow r;
        r.out = computed_.data();
        r.outStep = bytes;
        r.old = row.current;
        r.oldStep = bytes;
        r.colour = colour_.Row(row.index);
        r.colourStep = op_.Channels();
        r.width = row.width;
        r.position = row.position;
        op_.Process(r);
        if (!coverage_) {
            std::memcpy(row.result, computed_.data(), computed_.size());
            return;
        }
        const uint8_t* c = coverage_->Row(row.index);
        for (int32_t x = 0; x < row.width; ++x)
            for (int32_t k = 0; k < bytes; ++k) {
                const size_t i = size_t(x) * size_t(bytes) + size_t(k);
                row.result[i] = Mix(row.current[i], computed_[i], c[x]);
            }
    }

private:
    TKeepDropImp& op_;
    TTileSource colour_;
    std::optional<TTileSource> coverage_;
    std::optional<TOperatorArea> area_; // the operator's work on the current tile
    std::vector<uint8_t> computed_;
};

// What a magic action reads while it is built: the current target (mask, or colours and mask),
// the host's colours, the operator scope over them and the rule. Members are made in order and
// go in reverse, so the scope closes before the images go.
template <class CurrentImage> struct TMagicInputs {
    TMagicInputs(TBufferImage* coverage, EditMode mode)
        : scope(output, colour, mode, DocumentColoursWritable()),
          rule(scope.Op(), colour, coverage) {}

    CurrentImage output;
    TInColourHostImage colour;
    TKeepDropScope scope;
    TMagicRule rule;
};

} // namespace

bool DocumentColoursWritable() {
    return CallState().pluginKind == PluginKind::Filter;
}

bool DecontaminationApplies(EditMode mode) {
    return DecontaminateParameter().Value() != 0 && DocumentColoursWritable() &&
           mode != EditMode::Restore && TKeepDropScope::KeepPresent() &&
           TKeepDropScope::DropPresent();
}

bool MagicActionChangesColours(EditMode mode) {
    if (DecontaminationApplies(mode))
        return true;
    return THostDoc::Instance().ColoursModified() && mode != EditMode::Erase &&
           DocumentColoursWritable();
}

TMagicToolAction::TMagicToolAction(TBufferImage& coverage, EditMode mode, bool startsStroke)
    : THostOpacityAction(coverage.Bounds(), startsStroke, kModified) {
    TMagicInputs<TReadOutOpacityHostImage> inputs(&coverage, mode);
    Build(kCaptionIndex, inputs.rule);
}

TMagicToolAction::TMagicToolAction(EditMode mode)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    TMagicInputs<TReadOutOpacityHostImage> inputs(nullptr, mode);
    Build(kCaptionIndex, inputs.rule);
}

TColourMagicToolAction::TColourMagicToolAction(TBufferImage& coverage, EditMode mode,
                                               bool startsStroke)
    : THostAction(coverage.Bounds(), startsStroke, kModified, kColoursModified) {
    TMagicInputs<TReadOutHostImage> inputs(&coverage, mode);
    Build(kCaptionIndex, inputs.rule);
}

TColourMagicToolAction::TColourMagicToolAction(EditMode mode)
    : THostAction(THostDoc::Instance().Bounds(), true, kModified, kColoursModified) {
    TMagicInputs<TReadOutHostImage> inputs(nullptr, mode);
    Build(kCaptionIndex, inputs.rule);
}

std::unique_ptr<TBufferAction> MakeMagicAction(TBufferImage* coverage, EditMode mode,
                                               bool startsStroke) {
    if (MagicActionChangesColours(mode)) {
        if (coverage)
            return std::make_unique<TColourMagicToolAction>(*coverage, mode, startsStroke);
        return std::make_unique<TColourMagicToolAction>(mode);
    }
    if (coverage)
        return std::make_unique<TMagicToolAction>(*coverage, mode, startsStroke);
    return std::make_unique<TMagicToolAction>(mode);
}
