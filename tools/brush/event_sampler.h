#pragma once
// TEventSampler: a stroke's samples taken from the mouse events that reach the brush tool, on the
// host thread (tools/brush/stroke_sampler.h). Each Moved records one sample; Released records the
// last point and the pen-up marker. Destroying a sampler that was never released (a stroke cut
// short) still leaves the marker, so the next stroke never joins this one.
//
// Host thread only; at most one sampler of any kind exists at a time (the ring's one producer).

#include "tools/brush/stroke_sampler.h"

class TEventSampler final : public IStrokeSampler {
public:
    TEventSampler(TSampleRing& ring, VPoint down, bool shift);
    ~TEventSampler() override;
    TEventSampler(const TEventSampler&) = delete;
    TEventSampler& operator=(const TEventSampler&) = delete;

    void Moved(VPoint point, bool down, bool shift) override;
    void Released(VPoint point) override;
    // Events arrive in tool coordinates already: nothing to map.
    void SetOffset(VPoint) override {}

private:
    TSampleRing& ring_;
    VPoint last_;
};
