#include "image/memory_releaser.h"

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
    // reaches the target or a full cycle freed nothing more. The cursor is left after the last
    // releaser called, so the next request starts with the next one.
    auto pass = [](uint32_t wanted, bool force) {
        uint64_t total = 0;
        TMemoryReleaser* start = cursor ? cursor : head;
        TMemoryReleaser* current = start;
        uint64_t totalAtCycleStart = 0;
        for (;;) {
            TMemoryReleaser* const next = current->next_ ? current->next_ : head;
            total += current->Release(force);
            cursor = next;
            if (total + 1 >= wanted)
                break;
            current = next;
            if (current == start) {
                if (total == totalAtCycleStart)
                    break;
                totalAtCycleStart = total;
            }
        }
        return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
    };

    uint32_t total = pass(bytes, false);
    if (total < bytes) {
        const uint64_t more = pass(bytes - total, true);
        total = uint32_t(std::min<uint64_t>(0xFFFFFFFFu, uint64_t(total) + more));
    }
    return total;
}
