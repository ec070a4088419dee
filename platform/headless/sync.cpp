// Mutexes and condition variables natively: the standard library's.

#include "platform/sync.h"

#include <condition_variable>
#include <mutex>

namespace platform {

class Mutex::Impl {
public:
    std::mutex mutex;
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() {
    impl_->mutex.lock();
}
void Mutex::Unlock() {
    impl_->mutex.unlock();
}

class ConditionVariable::Impl {
public:
    std::condition_variable condition;
};

ConditionVariable::ConditionVariable() : impl_(std::make_unique<Impl>()) {}
ConditionVariable::~ConditionVariable() = default;

void ConditionVariable::Wait(MutexLock& lock) {
    // The caller holds the mutex: adopt it for the wait and hand it back held.
    std::unique_lock<std::mutex> held(lock.Held().Native().mutex, std::adopt_lock);
    impl_->condition.wait(held);
    held.release();
}

void ConditionVariable::NotifyAll() {
    impl_->condition.notify_all();
}

} // namespace platform
