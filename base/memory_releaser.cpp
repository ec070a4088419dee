#include "base/memory_releaser.h"

#include <algorithm>

namespace {
TMemoryReleaser* head = nullptr;
TMemoryReleaser* cursor = nullptr; // where the next round of ReleaseMemory starts
} // namespace

TMemoryReleaser::TMemoryReleaser() : next_(head) {
    head = this;
}

TMemoryReleaser::~TMemoryReleaser() {
    if (cursor == this)
        cursor = next_;
    for (TMemoryReleaser** link = &head; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
}

uint32_t ReleaseMemory(uint32_t bytes) {
    if (bytes == 0)
        bytes = 0xFFFFFFFF;
    if (!head)
        return 0;

    // One pass around the ring from the cursor: call each releaser in turn until the total
    // reaches the target or a full cycle (as many calls as there are releasers) freed nothing
    // more. The cursor moves past a releaser before it is called, so a releaser that destroys
    // itself or others while releasing leaves the walk on a live one (unlinking moves the
    // cursor on); the next request starts after the last releaser called.
    auto pass = [](uint64_t wanted, bool force) {
        uint64_t total = 0;
        uint64_t totalAtCycleStart = 0;
        size_t calls = 0;
        size_t cycle = TMemoryReleaser::Count();
        for (;;) {
            TMemoryReleaser* const current = cursor ? cursor : head;
            if (!current)
                break;
            cursor = current->next_ ? current->next_ : head;
            total += current->Release(force);
            if (total + 1 >= wanted)
                break;
            if (++calls >= cycle) {
                if (total == totalAtCycleStart)
                    break;
                totalAtCycleStart = total;
                calls = 0;
                cycle = TMemoryReleaser::Count();
            }
        }
        return total;
    };

    const uint64_t total = pass(bytes, false);
    if (total >= bytes)
        return uint32_t(std::min<uint64_t>(total, 0xFFFFFFFFu));
    const uint64_t more = pass(bytes - total, true);
    return uint32_t(std::min<uint64_t>(total + more, 0xFFFFFFFFu));
}

size_t TMemoryReleaser::Count() {
    size_t count = 0;
    for (const TMemoryReleaser* r = head; r; r = r->next_)
        ++count;
    return count;
}
