// Threads natively: the standard library's. Priorities are left to the system: a process
// without privileges cannot raise them, and lowering them would only slow the tests.

#include "platform/platform.h"

#include <chrono>
#include <thread>

namespace platform {

class WorkerThread::Impl {
public:
    explicit Impl(std::function<void()> body) : thread_(std::move(body)) {}
    ~Impl() { thread_.join(); }

private:
    std::thread thread_;
};

WorkerThread::WorkerThread(std::function<void()> body, ThreadPriority)
    : impl_(std::make_unique<Impl>(std::move(body))) {}

WorkerThread::~WorkerThread() = default;

uint32_t ProcessorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count ? uint32_t(count) : 1u;
}

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
