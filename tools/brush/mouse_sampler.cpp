/*
 * Samples the pointer on a worker thread and writes view-coordinate points into the ring. The host
 * thread owns the object, and only the screen-to-view offset (one atomic word) and the stop flag
 * are shared with the thread.
 */
#include "tools/brush/mouse_sampler.h"

#include "tools/brush/sample_ring.h"

namespace {

// Both halves go into one 64-bit word, so a single atomic store changes v and h together and the
// thread never pairs an old v with a new h. The bits are kept as two's complement, so UnpackOffset
// returns the same signed values.
uint64_t PackOffset(VPoint offset) {
    return uint64_t(uint32_t(offset.v)) << 32 | uint32_t(offset.h);
}

VPoint UnpackOffset(uint64_t word) {
    return {int32_t(uint32_t(word >> 32)), int32_t(uint32_t(word))};
}

// Records the button-down point before the thread exists, then hands the ring on.
TSampleRing& WithFirstPoint(TSampleRing& ring, VPoint down, bool shift) {
    ring.RecordDown(TSampleRing::Coordinate(down.v), TSampleRing::Coordinate(down.h), shift);
    return ring;
}

} // namespace

// ring_ is initialised through WithFirstPoint, and members are built in declaration order, so the
// down point is in the ring before thread_ starts Run.
TMouseSampler::TMouseSampler(TSampleRing& ring, platform::IPlatform& system, VPoint offset,
                             VPoint down, bool shift)
    : ring_(WithFirstPoint(ring, down, shift)), system_(system), offset_(PackOffset(offset)),
      thread_([this] { Run(); }) {}

TMouseSampler::~TMouseSampler() {
    stop_.store(true, std::memory_order_release);
    // thread_ is destroyed first of the members and waits for Run to return.
}

void TMouseSampler::SetOffset(VPoint offset) {
    offset_.store(PackOffset(offset), std::memory_order_relaxed);
}

void TMouseSampler::Record(const platform::PointerSample& sample, bool final) {
    const VPoint offset = UnpackOffset(offset_.load(std::memory_order_relaxed));
    // The sum is taken in 64 bits so that a large offset cannot overflow before Coordinate clamps
    // it to ±32767.
    const int16_t v = TSampleRing::Coordinate(int64_t(sample.v) + offset.v);
    const int16_t h = TSampleRing::Coordinate(int64_t(sample.h) + offset.h);
    // `final` forces RecordUp, so the stroke's marker is stored whatever the button reads.
    if (sample.primaryDown && !final)
        ring_.RecordDown(v, h, sample.shift);
    else
        ring_.RecordUp(v, h);
}

void TMouseSampler::Run() {
    while (!stop_.load(std::memory_order_acquire)) {
        Record(system_.SamplePointer(), false);
        platform::SleepMilliseconds(kPeriodMilliseconds);
    }
    Record(system_.SamplePointer(), true);
}
