#pragma once
// IStrokeSampler: where the pointer samples of a brush-family stroke come from. Every sampler
// writes into the stroke ring (tools/brush/sample_ring.h), which the brush engine reads; they
// differ in who reads the pointer:
// - the pointer thread (TMouseSampler, tools/brush/mouse_sampler.h) reads it every 25 ms on a
//   thread of its own, so that the path is complete however long painting takes. Window shells,
//   where the pointer moves between the events the session sees, use it.
// - the mouse events themselves (TEventSampler, tools/brush/event_sampler.h): each drag that
//   reaches the tool is one sample, recorded on the host thread before the tool paints. Where the
//   session's events are the whole input (session scripts and tests) there is nothing else to
//   read, and a stroke then paints the same on every machine and under any load.
//
// A sampler lives for one stroke: the brush tool makes it at MouseDown (which records the point
// where the button went down) and destroys it at MouseUp (which leaves a pen-up marker as the
// newest entry). Host thread only, except inside TMouseSampler.

#include "base/vrect.h"

#include <memory>

class TSampleRing;

class IStrokeSampler {
public:
    virtual ~IStrokeSampler() = default;
    // The pointer moved to `point` (tool coordinates) with the button down, or up (a pen lift
    // within the stroke), with Shift as given.
    virtual void Moved(VPoint point, bool down, bool shift) = 0;
    // The button went up at `point`: the stroke's last sample.
    virtual void Released(VPoint point) = 0;
    // The view scrolled: tool coordinates = screen coordinates + offset.
    virtual void SetOffset(VPoint offset) = 0;
};

enum class TStrokeSampling {
    kPointerThread, // the pointer is read on a thread of the sampler's own
    kMouseEvents,   // each mouse event is one sample
};

// The sampling of the strokes that start from now on. The pointer thread unless a session says
// otherwise for its duration (TScopedStrokeSampling).
TStrokeSampling StrokeSampling();

class TScopedStrokeSampling {
public:
    explicit TScopedStrokeSampling(TStrokeSampling sampling);
    ~TScopedStrokeSampling();
    TScopedStrokeSampling(const TScopedStrokeSampling&) = delete;
    TScopedStrokeSampling& operator=(const TScopedStrokeSampling&) = delete;

private:
    TStrokeSampling previous_;
};

// A sampler of the current sampling for a stroke whose button went down at `down` (tool
// coordinates, Shift as given); `offset` maps the screen to tool coordinates.
std::unique_ptr<IStrokeSampler> MakeStrokeSampler(TSampleRing& ring, VPoint offset, VPoint down,
                                                  bool shift);
