/*
 * Producer and consumer sides of the lock-free sample ring. Every position moves downward through
 * Next, entries are packed into atomic 32-bit words, and the write position is published only
 * after its entry is stored.
 */
#include "tools/brush/sample_ring.h"

// The marker at the write position makes the consumer's first entry read as a pen lift, so the
// next stroke starts fresh.
void TSampleRing::Reset() {
    const int32_t position = write_.load(std::memory_order_relaxed);
    entries_[size_t(position)].store(Pack({kPenUp, 0}), std::memory_order_relaxed);
    read_.store(position, std::memory_order_release);
}

int32_t TSampleRing::Free() const {
    const int32_t read = read_.load(std::memory_order_acquire);
    const int32_t write = write_.load(std::memory_order_relaxed);
    // Example: read 5 and write 3 give used = (5 − 3 + 2400) % 2400 + 1 = 3, so 2397 are free.
    // With read equal to write, used is 1.
    const int32_t used = (read - write + kSize) % kSize + 1; // read down to write, both included
    return kSize - used;
}

void TSampleRing::Store(TEntry entry) {
    const int32_t next = Next(write_.load(std::memory_order_relaxed));
    entries_[size_t(next)].store(Pack(entry), std::memory_order_relaxed);
    write_.store(next, std::memory_order_release);
}

void TSampleRing::RecordDown(int16_t v, int16_t h, bool shift) {
    const int32_t newest = write_.load(std::memory_order_relaxed);
    // This is the one change to an already published entry: a marker takes the Shift of the next
    // button-down.
    if (Unpack(entries_[size_t(newest)].load(std::memory_order_relaxed)).IsMarker())
        entries_[size_t(newest)].store(Pack({kPenUp, int16_t(shift ? 1 : 0)}),
                                       std::memory_order_relaxed);
    // Three free entries keep room for a later up point and its marker. A point whose h equals
    // kPenUp is stored as kPenUp + 1, so it never reads as a marker.
    if (Free() >= 3)
        Store({h == kPenUp ? int16_t(kPenUp + 1) : h, v});
}

void TSampleRing::RecordUp(int16_t v, int16_t h) {
    const int32_t newest = write_.load(std::memory_order_relaxed);
    // A second release in a row adds nothing, so a sampler's destructor after Released leaves a
    // single marker.
    if (Unpack(entries_[size_t(newest)].load(std::memory_order_relaxed)).IsMarker())
        return;
    if (Free() >= 2)
        Store({h == kPenUp ? int16_t(kPenUp + 1) : h, v});
    // The marker is stored even when the point was dropped for lack of room.
    Store({kPenUp, 0}); // a button-down sample always leaves room for this
}

TSampleRing& SampleRing() {
    static TSampleRing ring;
    return ring;
}
