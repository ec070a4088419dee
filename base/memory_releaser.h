#pragma once
// The memory-release registry.
//
// Objects that hold large amounts of memory derive from TMemoryReleaser. When a host memory
// request fails, ReleaseMemory asks them to give memory back, then the request is retried.
// Releasers link themselves at the head of a process-wide list when constructed and unlink
// when destroyed. ReleaseMemory walks the list from a rotating cursor, first politely
// (Release(false)), then destructively (Release(true)) when that was not enough.
//
// Host thread only; nothing here is locked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

class TMemoryReleaser {
public:
    TMemoryReleaser();
    virtual ~TMemoryReleaser();
    TMemoryReleaser(const TMemoryReleaser&) = delete;
    TMemoryReleaser& operator=(const TMemoryReleaser&) = delete;

    // Frees what it can and returns the number of bytes freed. With force false only memory
    // that costs nothing to give up; with force true also what the user would miss (history).
    virtual uint32_t Release(bool force) = 0;

    // The number of releasers alive.
    static size_t Count();

private:
    friend uint32_t ReleaseMemory(uint32_t bytes);
    TMemoryReleaser* next_ = nullptr;
};

// Asks the releasers for `bytes` bytes (0: as much as possible) and returns what they freed.
uint32_t ReleaseMemory(uint32_t bytes);

// Runs `allocate` (which allocates with the standard allocator and throws std::bad_alloc when
// that fails). After a failure the releasers are asked for `bytes` and the allocation is tried
// again while they free at least that much; then the allocation failure propagates.
template <class Allocate>
auto AllocateWithRelease(size_t bytes, Allocate&& allocate) -> decltype(allocate()) {
    const uint32_t wanted = uint32_t(std::clamp<size_t>(bytes, 1, 0xFFFFFFFFu));
    for (;;) {
        try {
            return allocate();
        } catch (const std::bad_alloc&) {
            if (ReleaseMemory(wanted) < wanted)
                throw;
        }
    }
}
