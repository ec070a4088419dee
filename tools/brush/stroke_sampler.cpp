/*
 * Chooses which sampler feeds a stroke, from a session-wide setting that scoped objects can
 * override and restore.
 */
#include "tools/brush/stroke_sampler.h"

#include "platform/platform.h"
#include "tools/brush/event_sampler.h"
#include "tools/brush/mouse_sampler.h"

namespace {
// A plain global with no atomic access; it is read and written only on the host thread.
TStrokeSampling sampling = TStrokeSampling::kPointerThread;
}

TStrokeSampling StrokeSampling() {
    return sampling;
}

// The previous choice is saved and restored on destruction, so nested scopes unwind in reverse
// order.
TScopedStrokeSampling::TScopedStrokeSampling(TStrokeSampling chosen) : previous_(sampling) {
    sampling = chosen;
}

TScopedStrokeSampling::~TScopedStrokeSampling() {
    sampling = previous_;
}

// The choice is read when a stroke starts; a later change does not affect a sampler that is
// already running.
std::unique_ptr<IStrokeSampler> MakeStrokeSampler(TSampleRing& ring, VPoint offset, VPoint down,
                                                  bool shift) {
    if (sampling == TStrokeSampling::kMouseEvents)
        return std::make_unique<TEventSampler>(ring, down, shift);
    return std::make_unique<TMouseSampler>(ring, platform::Platform(), offset, down, shift);
}
