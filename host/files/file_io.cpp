#include "host/files/file_io.h"

#include "host/files/input_error.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace hostapp {

namespace {

std::string Name(const std::filesystem::path& file) {
    return PathText(file);
}

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const std::filesystem::path& file) {
#if defined(_WIN32)
    return File(_wfopen(file.c_str(), L"rb"));
#else
    return File(std::fopen(file.c_str(), "rb"));
#endif
}

// -- the staging files an interruption must remove -----------------------------------------------

#if defined(_WIN32)
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// Fixed storage the signal handler can walk without allocating: a slot is in use while its
// flag is set, and its path is complete before the flag is.
constexpr size_t kSlots = 16, kPathChars = 4096;
std::array<std::array<NativeChar, kPathChars>, kSlots> gStagingPaths{};
std::array<volatile std::sig_atomic_t, kSlots> gStagingUsed{};

void RemoveRegisteredStagingFiles() {
    for (size_t i = 0; i < kSlots; ++i)
        if (gStagingUsed[i]) {
#if defined(_WIN32)
            DeleteFileW(gStagingPaths[i].data());
#else
            unlink(gStagingPaths[i].data());
#endif
        }
}

#if defined(_WIN32)
BOOL WINAPI OnConsoleBreak(DWORD) {
    RemoveRegisteredStagingFiles();
    return FALSE; // the default handler ends the process
}
#else
void OnSignal(int signal) {
    RemoveRegisteredStagingFiles();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

void InstallInterruptCleanup() {
    static const bool installed = [] {
#if defined(_WIN32)
        SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
#else
        struct sigaction action {};
        action.sa_handler = OnSignal;
        sigemptyset(&action.sa_mask);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction previous {};
            // A signal the caller chose to ignore stays ignored.
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
                sigaction(signal, &action, nullptr);
        }
#endif
        return true;
    }();
    (void)installed;
}

// Holds off the interrupting signals while a staging file is created and registered, so that
// an interruption never falls between the two and leaves the file behind.
class InterruptsHeld {
public:
#if defined(_WIN32)
    InterruptsHeld() {} // a console break is handled on its own thread
#else
    InterruptsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous_);
    }
    ~InterruptsHeld() {
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t previous_{};
#endif
public:
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

// Registers a staging file; false when its path does not fit (it is then not staged).
bool RegisterStaging(const std::filesystem::path& file) {
    const auto& text = file.native();
    if (text.size() >= kPathChars)
        return false;
    for (size_t i = 0; i < kSlots; ++i)
        if (!gStagingUsed[i]) {
            std::copy(text.begin(), text.end(), gStagingPaths[i].begin());
            gStagingPaths[i][text.size()] = 0;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            gStagingUsed[i] = 1;
            return true;
        }
    return false;
}

void UnregisterStaging(const std::filesystem::path& file) {
    for (size_t i = 0; i < kSlots; ++i)
        if (gStagingUsed[i] && file.native() == gStagingPaths[i].data())
            gStagingUsed[i] = 0;
}

std::filesystem::path StagingName(const std::filesystem::path& destination) {
    static std::random_device device;
    const uint64_t value = (uint64_t(device()) << 32) ^ uint64_t(device());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return destination.parent_path() / (std::string(".selvage-") + hex + ".part");
}

// Creates the file exclusively: fails when anything, a link included, has the name.
int CreateExclusive(const std::filesystem::path& file) {
#if defined(_WIN32)
    return _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

bool WriteAll(int descriptor, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t chunk = std::min<size_t>(bytes.size() - done, size_t(1) << 30);
#if defined(_WIN32)
        const int wrote = _write(descriptor, bytes.data() + done, unsigned(chunk));
#else
        const ssize_t wrote = write(descriptor, bytes.data() + done, chunk);
        if (wrote < 0 && errno == EINTR)
            continue;
#endif
        if (wrote <= 0)
            return false;
        done += size_t(wrote);
    }
    return true;
}

bool CloseFile(int descriptor) {
#if defined(_WIN32)
    return _close(descriptor) == 0;
#else
    return close(descriptor) == 0;
#endif
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(_WIN32)
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
#endif
}

// -- the lock that makes committing a set of outputs one step against other runs -----------------

// An exclusive advisory lock on ".selvage.lock" in a folder, held from construction to
// destruction; other runs committing into the folder wait for it. The holder removes the file
// before letting go (an interruption removes it as it removes staging files), so no file stays
// behind; a run that was waiting on a file removed under it takes the lock again on the new one.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : file_((folder.empty() ? std::filesystem::path(".") : folder) / ".selvage.lock") {
#if defined(_WIN32)
        // Windows removes the file when its last handle closes; while that is pending, opening
        // it is refused for a moment.
        for (int attempt = 0;; ++attempt) {
            handle_ = CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                  nullptr);
            if (handle_ != INVALID_HANDLE_VALUE)
                break;
            if (GetLastError() != ERROR_ACCESS_DENIED || attempt >= 5000)
                Fail("cannot be created", SystemReason());
            Sleep(1);
        }
        OVERLAPPED whole{};
        if (!LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &whole)) {
            const std::string reason = SystemReason();
            CloseHandle(handle_);
            Fail("cannot be locked", reason);
        }
#else
        for (;;) {
            descriptor_ = open(file_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (descriptor_ < 0)
                Fail("cannot be created", SystemReason());
            int locked = -1;
            do
                locked = flock(descriptor_, LOCK_EX);
            while (locked != 0 && errno == EINTR);
            if (locked != 0) {
                const std::string reason = SystemReason();
                close(descriptor_);
                Fail("cannot be locked", reason);
            }
            struct stat held {
            }, named{};
            if (fstat(descriptor_, &held) == 0 && lstat(file_.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                break;
            close(descriptor_); // removed by the run before: lock the one there now
        }
        // Only a held lock may be removed by an interruption (a name that cannot be registered
        // stays behind then, nothing worse).
        registered_ = RegisterStaging(file_);
#endif
    }
    ~FolderLock() {
#if defined(_WIN32)
        OVERLAPPED whole{};
        UnlockFileEx(handle_, 0, 1, 0, &whole);
        CloseHandle(handle_);
#else
        // Out of the registry first: once the file is gone, the name may be another run's lock.
        if (registered_)
            UnregisterStaging(file_);
        unlink(file_.c_str());
        close(descriptor_);
#endif
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    // The reason of the system call that just failed.
    static std::string SystemReason() {
#if defined(_WIN32)
        return std::system_category().message(int(GetLastError()));
#else
        return std::generic_category().message(errno);
#endif
    }
    [[noreturn]] void Fail(const char* what, const std::string& reason) {
        throw InputError(Name(file_), std::string(what) + ": " + reason);
    }

    std::filesystem::path file_;
    bool registered_ = false;
#if defined(_WIN32)
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int descriptor_ = -1;
#endif
};

} // namespace

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file, const ReadLimits& limits) {
    std::error_code error;
    if (file.empty())
        throw InputError("", "an empty file name");
    if (!std::filesystem::exists(file, error))
        throw InputError(Name(file), "no such file");
    if (std::filesystem::is_directory(file, error))
        throw InputError(Name(file), "is a folder, not a file");
    errno = 0;
    const File in = OpenForReading(file);
    if (!in)
        throw InputError(Name(file), "cannot be opened: " + SystemReason(errno));
    std::vector<uint8_t> bytes;
    // Room for the whole file and the last (short) read at once, when its size is known and
    // within the limit, so that the reads below never move what came before.
    if (const uintmax_t size = std::filesystem::file_size(file, error);
        !error && size <= limits.maxBytes)
        bytes.reserve(std::min<size_t>(size_t(size) + (size_t(1) << 20), limits.maxBytes + 1));
    bool checked = !limits.checkHeader;
    for (;;) {
        const size_t want = std::min<size_t>(size_t(1) << 20, limits.maxBytes + 1 - bytes.size());
        const size_t at = bytes.size();
        bytes.resize(at + want);
        errno = 0;
        const size_t got = std::fread(bytes.data() + at, 1, want, in.get());
        bytes.resize(at + got);
        if (std::ferror(in.get()))
            throw InputError(Name(file), "cannot be read: " + SystemReason(errno ? errno : EIO));
        const bool ended = got < want;
        if (!checked && (bytes.size() >= limits.headerBytes || ended)) {
            limits.checkHeader(bytes);
            checked = true;
        }
        if (bytes.size() > limits.maxBytes)
            throw InputError(Name(file), "is larger than the limit of " +
                                             std::to_string(limits.maxBytes) + " bytes");
        if (ended)
            break;
    }
    bytes.shrink_to_fit();
    return bytes;
}

StagedFiles::~StagedFiles() {
    for (const Entry& entry : entries_) {
        std::error_code error;
        std::filesystem::remove(entry.staging, error);
        UnregisterStaging(entry.staging);
    }
}

void StagedFiles::Stage(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    InstallInterruptCleanup();
    // Everything that may allocate happens before the file exists: once it does, recording it
    // cannot fail.
    entries_.reserve(entries_.size() + 1);
    Entry entry{{}, file};
    int descriptor = -1;
    {
        const InterruptsHeld held;
        for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
            entry.staging = StagingName(file);
            errno = 0;
            descriptor = CreateExclusive(entry.staging);
            if (descriptor < 0 && errno != EEXIST)
                break;
        }
        if (descriptor < 0)
            throw InputError(Name(file), "cannot be written in its folder: " + SystemReason(errno));
        if (!RegisterStaging(entry.staging)) {
            CloseFile(descriptor);
            std::error_code ignored;
            std::filesystem::remove(entry.staging, ignored);
            throw InputError(Name(file), "cannot be staged (path too long or too many outputs)");
        }
    }
    entries_.push_back(std::move(entry));
    const bool wrote = WriteAll(descriptor, bytes);
    const int writeError = errno;
    if (!CloseFile(descriptor) || !wrote)
        throw InputError(Name(file), "could not be written completely: " +
                                         SystemReason(wrote ? errno : writeError));
}

void StagedFiles::Commit() {
    // Every folder the outputs go to is locked, in one order for every run, for all the renames.
    std::vector<std::filesystem::path> folders;
    for (const Entry& entry : entries_)
        folders.push_back(entry.destination.parent_path());
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    std::vector<std::unique_ptr<FolderLock>> locks;
    locks.reserve(folders.size());
    for (const std::filesystem::path& folder : folders)
        locks.push_back(std::make_unique<FolderLock>(folder));
    // An interruption waits until every output is in place, so that it never leaves some
    // outputs new and others old.
    const InterruptsHeld held;
    for (const Entry& entry : entries_) {
        if (!ReplaceFile(entry.staging, entry.destination))
            throw InputError(Name(entry.destination), "cannot be replaced");
        UnregisterStaging(entry.staging);
    }
    entries_.clear();
}

} // namespace hostapp
