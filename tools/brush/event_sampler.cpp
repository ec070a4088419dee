/*
 * Feeds the stroke ring from the mouse events that reach the tool, all on the host thread. The
 * constructor records the button-down point. Each move records one sample, and a release records
 * the point and a pen-up marker. The destructor repeats the release at the last known point, which
 * RecordUp ignores when a marker is already newest.
 */
#include "tools/brush/event_sampler.h"

#include "tools/brush/sample_ring.h"

TEventSampler::TEventSampler(TSampleRing& ring, VPoint down, bool shift)
    : ring_(ring), last_(down) {
    ring_.RecordDown(TSampleRing::Coordinate(down.v), TSampleRing::Coordinate(down.h), shift);
}

TEventSampler::~TEventSampler() {
    Released(last_); // nothing when the marker is there already
}

void TEventSampler::Moved(VPoint point, bool down, bool shift) {
    // Kept so that the destructor can still end the stroke at the latest point seen.
    last_ = point;
    const int16_t v = TSampleRing::Coordinate(point.v), h = TSampleRing::Coordinate(point.h);
    // A move with the button up is a pen lift inside the stroke: RecordUp stores the point and a
    // marker, and the next move with the button down sets that marker's Shift.
    if (down)
        ring_.RecordDown(v, h, shift);
    else
        ring_.RecordUp(v, h);
}

void TEventSampler::Released(VPoint point) {
    last_ = point;
    ring_.RecordUp(TSampleRing::Coordinate(point.v), TSampleRing::Coordinate(point.h));
}
