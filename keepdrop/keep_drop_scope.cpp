/*
 * Builds one process-wide keep/drop operator and shares it between nested scopes. The outermost
 * scope checks the colour image's channel count and the output layout, gathers the setup from the
 * parameters, and picks the operator class from which sides are present. Inner scopes only compare
 * their layout with the stored one and raise the depth, and the destructor deletes the operator
 * when the depth returns to zero. The state sits in a function-local static, created on first use.
 */
#include "keepdrop/keep_drop_scope.h"

#include "image/offline_image.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/keep_and_drop_present_decontaminate_op.h"
#include "keepdrop/keep_and_drop_present_op.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/none_present_op.h"
#include "keepdrop/one_present_op.h"
#include "keepdrop/parameters.h"
#include "keepdrop/restore_colour_op.h"

#include <memory>
#include <stdexcept>

namespace {

struct TEngineState {
    std::unique_ptr<TKeepDropImp> op;
    int32_t depth = 0;
    int32_t channels = 0;
};

TEngineState& Engine() {
    static TEngineState state;
    return state;
}

// An operator, or its colour-restoring wrapper for a colour output.
template <class Op, class... Args>
std::unique_ptr<TKeepDropImp> Make(const TKeepDropSetup& setup, Args&&... args) {
    // Both branches pass the same setup and arguments, so the wrapper builds the same operator
    // inside itself.
    if (setup.colourOutput)
        return std::make_unique<TRestoreColourOp<Op>>(setup, std::forward<Args>(args)...);
    return std::make_unique<Op>(setup, std::forward<Args>(args)...);
}

std::unique_ptr<TKeepDropImp> MakeOperator(const TKeepDropSetup& setup, bool colourOutputWritable) {
    const bool keep = TKeepDropScope::KeepPresent();
    const bool drop = TKeepDropScope::DropPresent();
    // Presence is read once per outermost scope, so list or area changes made while scopes are
    // open take effect only at the next one.
    if (keep && drop) {
        TKeepDropContext keepSide(KeepArea(), KeepList());
        TKeepDropContext dropSide(DropArea(), DropList());
        // Only an output that carries colour can take decontaminated colours.
        if (DecontaminateParameter().Value() != 0 && colourOutputWritable &&
            setup.mode != EditMode::Restore && setup.colourOutput)
            return std::make_unique<TKeepAndDropPresentDecontaminateOp>(setup, std::move(keepSide),
                                                                        std::move(dropSide));
        return Make<TKeepAndDropPresentOp>(setup, std::move(keepSide), std::move(dropSide));
    }
    if (keep)
        return Make<TKeepPresentOp>(setup, TKeepDropContext(KeepArea(), KeepList()));
    if (drop)
        return Make<TDropPresentOp>(setup, TKeepDropContext(DropArea(), DropList()));
    // Without keep or drop colours, the operator works from the clicked-colour sample alone.
    return Make<TNonePresentOp>(setup, ClickedColourSample());
}

} // namespace

TKeepDropScope::TKeepDropScope(IOfflineImage& output, IOfflineImage& colour, EditMode mode,
                               bool colourOutputWritable)
    : output_(output), colour_(colour) {
    TEngineState& engine = Engine();
    const int32_t channels = colour.BytesPerPixel();
    if (engine.depth == 0) {
        if (channels < 1 || channels > 4)
            throw std::invalid_argument("the keep/drop engine works on 1 to 4 colour channels");
        const int32_t outputBytes = output.BytesPerPixel();
        // The output must be opacity alone or the colour channels plus opacity: a 3-channel colour
        // image accepts 1 or 4 output bytes.
        if (outputBytes != 1 && outputBytes != channels + 1)
            throw std::invalid_argument("keep/drop output is opacity, or colour and opacity");
        TKeepDropSetup setup;
        setup.channels = channels;
        setup.colourOutput = outputBytes > 1;
        setup.mode = mode;
        setup.low = ThresholdParameter().Low();
        setup.high = ThresholdParameter().High();
        setup.colourTileSize = colour.TileSize();
        engine.op = MakeOperator(setup, colourOutputWritable);
        engine.channels = channels;
    } else if (channels != engine.channels ||
               output.BytesPerPixel() != engine.op->OutputBytesPerPixel()) {
        // A nested scope creates nothing and must match the channel count and the output bytes per
        // pixel of the operator already built.
        throw std::logic_error("a nested keep/drop scope with another layout");
    }
    // The depth rises only after construction succeeds; after a throw no destructor runs, so the
    // count stays balanced.
    ++engine.depth;
}

TKeepDropScope::~TKeepDropScope() {
    TEngineState& engine = Engine();
    // Inner scopes only lower the count; the operator lives until the outermost scope closes.
    if (--engine.depth == 0) {
        engine.op.reset();
        engine.channels = 0;
    }
}

TKeepDropImp* TKeepDropScope::Current() {
    return Engine().op.get();
}

int32_t TKeepDropScope::Depth() {
    return Engine().depth;
}

bool TKeepDropScope::KeepPresent() {
    // The list counts only through HasColours, so disabled sets and empty entries do not make a
    // side present, while a non-empty area alone does.
    return KeepList().HasColours() || !KeepArea().IsEmpty();
}

bool TKeepDropScope::DropPresent() {
    return DropList().HasColours() || !DropArea().IsEmpty();
}
