// Threads natively: the standard library's.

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

WorkerThread::WorkerThread(std::function<void()> body)
    : impl_(std::make_unique<Impl>(std::move(body))) {}

WorkerThread::~WorkerThread() = default;

void SleepMilliseconds(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace platform
