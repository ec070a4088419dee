#pragma once
// Mutual exclusion and waiting between threads, on the system's own primitives: slim
// reader/writer locks and condition variables on Win32 (the DLLs' runtime has no standard
// threads), the standard library's natively.
//
//   platform::Mutex mutex;
//   platform::ConditionVariable changed;
//   {
//       platform::MutexLock lock(mutex);
//       while (!ready)
//           changed.Wait(lock);
//   }
//
// Any thread. Neither object may be moved or copied; both must outlive every thread using them.

#include <memory>

namespace platform {

class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

    class Impl;
    Impl& Native() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Holds a mutex for a scope.
class MutexLock {
public:
    explicit MutexLock(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
    ~MutexLock() { mutex_.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    Mutex& Held() const { return mutex_; }

private:
    Mutex& mutex_;
};

class ConditionVariable {
public:
    ConditionVariable();
    ~ConditionVariable();
    ConditionVariable(const ConditionVariable&) = delete;
    ConditionVariable& operator=(const ConditionVariable&) = delete;

    // Releases the lock's mutex, waits until notified (or woken spuriously: callers test their
    // condition in a loop) and holds the mutex again before returning.
    void Wait(MutexLock& lock);
    void NotifyAll();

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
