#pragma once
// TMouseSampler: the thread that samples the pointer every 25 ms while a brush-family stroke
// is in progress, so that the path is complete however long the host thread spends painting
// (the stroke sampler of window shells, tools/brush/stroke_sampler.h).
//
// Each sample reads the pointer through the platform (screen position, primary button, Shift;
// platform::IPlatform::SamplePointer), converts the position to view coordinates by adding the
// screen-to-view offset and records it in the ring (tools/brush/sample_ring.h): with the button
// down as a point, with the button up as a point and a pen-up marker.
//
// Construction records the point where the button went down first (on the host thread, before
// the thread starts), so that a click shorter than one sampling period still paints, then
// starts the thread. Destruction sets the stop flag and waits for the thread, which records
// one last sample as the button going up: the stroke is over whatever the button reads by
// then, so its marker is always there and the next stroke never joins this one.
//
// The host thread owns the object; the offset may be changed while the thread runs (the view
// scrolled). At most one sampler exists at a time (it is the ring's only producer).

#include "platform/platform.h"
#include "tools/brush/stroke_sampler.h"

#include <atomic>
#include <cstdint>

class TSampleRing;

class TMouseSampler final : public IStrokeSampler {
public:
    static constexpr uint32_t kPeriodMilliseconds = 25;

    // `offset`: view = screen + offset. `down`: where the button went down (view coordinates),
    // with Shift as it was.
    TMouseSampler(TSampleRing& ring, platform::IPlatform& system, VPoint offset, VPoint down,
                  bool shift);
    ~TMouseSampler() override;
    TMouseSampler(const TMouseSampler&) = delete;
    TMouseSampler& operator=(const TMouseSampler&) = delete;

    // The thread reads the pointer itself: the events that reach the tool add nothing.
    void Moved(VPoint, bool, bool) override {}
    void Released(VPoint) override {}
    void SetOffset(VPoint offset) override;

private:
    void Run();
    void Record(const platform::PointerSample& sample, bool final);

    TSampleRing& ring_;
    platform::IPlatform& system_;
    std::atomic<uint64_t> offset_;
    std::atomic<bool> stop_{false};
    platform::WorkerThread thread_; // last: starts once everything above exists
};
