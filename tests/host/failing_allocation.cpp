// The global allocator of the fault-sweep host (selvage-host with allocation failures).
//
// With SELVAGE_FAIL_ALLOCATION=N in the environment, the N-th allocation the host makes for
// itself throws std::bad_alloc (or answers null, for the non-throwing forms); allocations made
// while the host is inside a plug-in call are the plug-in's and are not counted. At exit the
// number of counted allocations is written to the file SELVAGE_ALLOCATION_COUNT names, so a
// sweep knows when N has passed the last one.

#include "host/services/host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Counted from every thread (the PNG encoder deflates on two).
std::atomic<long> gCounted = 0;

long FailAt() {
    static const long at = [] {
        const char* text = std::getenv("SELVAGE_FAIL_ALLOCATION");
        return text ? std::atol(text) : 0L;
    }();
    return at;
}

bool InjectFailure() {
    const hostapp::Host* host = hostapp::Host::Current();
    if (host && host->InPluginCall())
        return false;
    return ++gCounted == FailAt();
}

void* Allocate(std::size_t size) {
    if (InjectFailure())
        return nullptr;
    return std::malloc(size ? size : 1);
}

struct CountReport {
    ~CountReport() {
        if (const char* file = std::getenv("SELVAGE_ALLOCATION_COUNT"))
            if (std::FILE* out = std::fopen(file, "w")) {
                std::fprintf(out, "%ld\n", gCounted.load());
                std::fclose(out);
            }
    }
} gReport;

} // namespace

void* operator new(std::size_t size) {
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
