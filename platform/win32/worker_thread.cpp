// Threads in the DLLs: Win32 threads (the compilers' runtime has no standard threads).

#include "platform/platform.h"

// <windows.h> first: the other system headers rely on its types.
#include <windows.h>

#include <stdexcept>

namespace platform {

class WorkerThread::Impl {
public:
    Impl(std::function<void()> body, ThreadPriority priority) : body_(std::move(body)) {
        // Created suspended, so the priority is set before the body can run. Run receives this
        // Impl, so the Impl must outlive the thread.
        thread_ = CreateThread(nullptr, 0, &Impl::Run, this, CREATE_SUSPENDED, nullptr);
        if (!thread_)
            throw std::runtime_error("CreateThread failed");
        if (priority == ThreadPriority::AboveNormal)
            SetThreadPriority(thread_, THREAD_PRIORITY_ABOVE_NORMAL);
        ResumeThread(thread_);
    }
    ~Impl() {
        // Destruction joins the thread: it blocks until the body returns, so the body never runs
        // on a destroyed Impl.
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

private:
    static DWORD WINAPI Run(LPVOID self) {
        static_cast<Impl*>(self)->body_();
        return 0;
    }

    std::function<void()> body_;
    HANDLE thread_ = nullptr;
};

WorkerThread::WorkerThread(std::function<void()> body, ThreadPriority priority)
    : impl_(std::make_unique<Impl>(std::move(body), priority)) {}

WorkerThread::~WorkerThread() = default;

uint32_t ProcessorCount() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // A zero count is reported as 1, so callers always get at least one processor.
    return info.dwNumberOfProcessors ? uint32_t(info.dwNumberOfProcessors) : 1u;
}

void SleepMilliseconds(uint32_t milliseconds) {
    ::Sleep(milliseconds);
}

} // namespace platform
