// Mutexes and condition variables in the DLLs: slim reader/writer locks held exclusively and
// the condition variables that sleep on them.

#include "platform/sync.h"

// <windows.h> first: the other system headers rely on its types.
#include <windows.h>

namespace platform {

class Mutex::Impl {
public:
    SRWLOCK lock = SRWLOCK_INIT;
};

Mutex::Mutex() : impl_(std::make_unique<Impl>()) {}
Mutex::~Mutex() = default;
void Mutex::Lock() {
    AcquireSRWLockExclusive(&impl_->lock);
}
void Mutex::Unlock() {
    ReleaseSRWLockExclusive(&impl_->lock);
}

class ConditionVariable::Impl {
public:
    CONDITION_VARIABLE condition = CONDITION_VARIABLE_INIT;
};

ConditionVariable::ConditionVariable() : impl_(std::make_unique<Impl>()) {}
ConditionVariable::~ConditionVariable() = default;

void ConditionVariable::Wait(MutexLock& lock) {
    // An infinite wait returns only when woken, with the lock held again.
    SleepConditionVariableSRW(&impl_->condition, &lock.Held().Native().lock, INFINITE, 0);
}

void ConditionVariable::NotifyAll() {
    WakeAllConditionVariable(&impl_->condition);
}

} // namespace platform
