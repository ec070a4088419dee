#include "tools/actions/magic_tool_action.h"

#include "hostapi/call_state.h"
#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/mix.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/parameters.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Runs the operator over each tile of the difference buffer, reading the host's colours, and
// blends its result in by the coverage (or takes it whole without one). Tiles are computed on
// every processor: each thread runs the operator or a copy of it, on the tile's own area data.
class TMagicRule {
public:
    struct TTile {
        std::optional<TTileSource> coverage;
        std::optional<TTileSource> colour;
        std::unique_ptr<TOperatorPiece> area;
    };

    TMagicRule(TKeepDropImp& op, IOfflineImage& colour, TBufferImage* coverage)
        : op_(op), colour_(colour), coverage_(coverage) {}

    void PrepareWorkers(int32_t threads) {
        workers_.clear();
        workers_.push_back({&op_, nullptr, {}});
        for (int32_t w = 1; w < threads; ++w) {
            TWorker worker;
            worker.copy = op_.Clone();
            worker.op = worker.copy.get();
            workers_.push_back(std::move(worker));
        }
    }

    bool BeginTile(const XRect& tile, TTile& state) {
        state.area.reset();
        if (coverage_) {
            state.coverage.emplace(*coverage_);
            if (!state.coverage->Load(tile))
                return false;
        }
        state.colour.emplace(colour_);
        state.colour->Load(tile); // a black tile loads too; its rows are what the operator reads
        state.area = op_.ReadPiece(tile);
        return true;
    }

    void Row(const TRuleRow& row, TTile& state, int32_t worker) const {
        TWorker& w = workers_[size_t(worker)];
        if (row.index == 0)
            TKeepDropImp::CompletePiece(*state.area);
        const int32_t bytes = row.channels;
        w.computed.resize(size_t(row.width) * size_t(bytes));
        TKeepDropRow r;
        r.out = w.computed.data();
        r.outStep = bytes;
        r.old = row.current;
        r.oldStep = bytes;
        r.colour = state.colour->Row(row.index);
        r.colourStep = w.op->Channels();
        r.width = row.width;
        r.position = row.position;
        w.op->UsePiece(state.area.get());
        try {
            w.op->Process(r);
        } catch (...) {
            w.op->UsePiece(nullptr);
            throw;
        }
        w.op->UsePiece(nullptr);
        if (!state.coverage) {
            std::memcpy(row.result, w.computed.data(), w.computed.size());
            return;
        }
        const uint8_t* c = state.coverage->Row(row.index);
        for (int32_t x = 0; x < row.width; ++x)
            for (int32_t k = 0; k < bytes; ++k) {
                const size_t i = size_t(x) * size_t(bytes) + size_t(k);
                row.result[i] = Mix(row.current[i], w.computed[i], c[x]);
            }
    }

    void EndTile(TTile& state) {
        op_.KeepPiece(*state.area);
        state.area.reset();
    }

private:
    // A thread's operator (the scope's own for the calling thread, a copy for the others) and
    // its scratch row.
    struct TWorker {
        TKeepDropImp* op = nullptr;
        std::unique_ptr<TKeepDropImp> copy;
        std::vector<uint8_t> computed;
    };

    TKeepDropImp& op_;
    IOfflineImage& colour_;
    TBufferImage* coverage_;
    mutable std::vector<TWorker> workers_;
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
