/*
 * Wraps a C stdio stream for raw binary access and turns each failure into XFileError, carrying a
 * host-style system code and the file name. Each call that can fail clears errno first, so
 * CodeFromErrno maps only that call's failure, with a read or write fault as the fallback. Switch
 * inserts a positioning call when reads and writes alternate, and Seek resets that tracking. Size
 * caches the end offset until a write or cut.
 */
#include "prefs/binary_file.h"

#include "base/os_error.h"
#include "platform/platform.h"

#include <cerrno>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <stdlib.h>
#else
#include <unistd.h>
#endif

namespace {

// System error codes used in file errors (the numbering of the host platform).
constexpr uint32_t kFileNotFound = 2;
constexpr uint32_t kPathNotFound = 3;
constexpr uint32_t kTooManyOpenFiles = 4;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kWriteProtected = 19;
constexpr uint32_t kWriteFault = 29;
constexpr uint32_t kReadFault = 30;
constexpr uint32_t kDiskFull = 39;
constexpr uint32_t kInvalidParameter = 87;

// On Windows a nonzero _doserrno takes precedence, so the caller gets the system's own code.
// Otherwise errno values are grouped, so EISDIR gives kAccessDenied, and any unlisted value
// returns `fallback`.
uint32_t CodeFromErrno(int error, uint32_t fallback) {
#ifdef _WIN32
    // The C runtime keeps the system's own code of the last failed call.
    if (_doserrno != 0)
        return uint32_t(_doserrno);
#endif
    switch (error) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
        return kAccessDenied;
    case EROFS:
        return kWriteProtected;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return kDiskFull;
    case EINVAL:
        return kInvalidParameter;
    default:
        return fallback;
    }
}

// Clears the C runtime's record of the last failure before a call that may fail.
void ResetErrors() {
    errno = 0;
#ifdef _WIN32
    _doserrno = 0;
#endif
}

std::FILE* OpenStream(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return _wfopen(path.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

int SeekTo(std::FILE* file, uint64_t position) {
#ifdef _WIN32
    return _fseeki64(file, int64_t(position), SEEK_SET);
#else
    return fseeko(file, off_t(position), SEEK_SET);
#endif
}

int SeekEnd(std::FILE* file) {
#ifdef _WIN32
    return _fseeki64(file, 0, SEEK_END);
#else
    return fseeko(file, 0, SEEK_END);
#endif
}

int64_t Tell(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return int64_t(ftello(file));
#endif
}

int Truncate(std::FILE* file, uint64_t size) {
#ifdef _WIN32
    return _chsize_s(_fileno(file), int64_t(size)) == 0 ? 0 : -1;
#else
    return ftruncate(fileno(file), off_t(size));
#endif
}

} // namespace

FBinaryFile::FBinaryFile(const std::filesystem::path& path, Access access)
    : name_(platform::Narrow(path.u16string())) {
    ResetErrors();
    if (access == Access::Read) {
        file_ = OpenStream(path, "rb");
    } else {
        // Open without truncation; create only when the file does not exist yet.
        file_ = OpenStream(path, "r+b");
        // Only a missing file leads to creation; any other failure of "r+b", such as EACCES, is
        // reported as it stands. Errors are cleared again so that the errno mapped is the one from
        // the "w+b" attempt.
        if (!file_ && errno == ENOENT) {
            ResetErrors();
            file_ = OpenStream(path, "w+b");
        }
    }
    if (!file_)
        FailFromErrno(kFileNotFound);
}

FBinaryFile::FBinaryFile(std::FILE* adopted, std::string name)
    : file_(adopted), name_(std::move(name)) {
    // A null stream leaves no errno to map, so it is reported as kInvalidParameter.
    if (!file_)
        Fail(kInvalidParameter);
}

FBinaryFile::~FBinaryFile() {
    Close();
}

FBinaryFile::FBinaryFile(FBinaryFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)), last_(other.last_),
      size_(other.size_) {}

FBinaryFile& FBinaryFile::operator=(FBinaryFile&& other) noexcept {
    // The self check keeps Close from shutting the stream that this object would then take over
    // from itself.
    if (this != &other) {
        Close();
        file_ = std::exchange(other.file_, nullptr);
        name_ = std::move(other.name_);
        last_ = other.last_;
        size_ = other.size_;
    }
    return *this;
}

void FBinaryFile::Close() noexcept {
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void FBinaryFile::Fail(uint32_t code) const {
    throw XFileError(code, platform::Platform().SystemErrorText(code) + " (" + name_ + ")");
}

void FBinaryFile::FailFromErrno(uint32_t fallback) const {
    Fail(CodeFromErrno(errno, fallback));
}

// A stream open for update needs a positioning call between reading and writing.
void FBinaryFile::Switch(LastOp next) {
    // Tell followed by a seek to the same offset moves nothing but satisfies the positioning rule.
    // None, the state after opening or Seek, needs no such call.
    if (last_ != LastOp::None && last_ != next) {
        const int64_t position = Tell(file_);
        if (position < 0 || SeekTo(file_, uint64_t(position)) != 0)
            FailFromErrno(next == LastOp::Read ? kReadFault : kWriteFault);
    }
    last_ = next;
}

size_t FBinaryFile::Read(void* data, size_t size) {
    Switch(LastOp::Read);
    ResetErrors();
    const size_t got = std::fread(data, 1, size, file_);
    // A short count with no stream error means end of file and is returned as it is. clearerr
    // keeps the error flag from affecting later calls.
    if (got < size && std::ferror(file_)) {
        std::clearerr(file_);
        FailFromErrno(kReadFault);
    }
    return got;
}

void FBinaryFile::Write(const void* data, size_t size) {
    Switch(LastOp::Write);
    // The cached size is dropped because writing may extend the file.
    size_.reset();
    ResetErrors();
    if (std::fwrite(data, 1, size, file_) != size) {
        std::clearerr(file_);
        FailFromErrno(kWriteFault);
    }
}

void FBinaryFile::Seek(uint64_t position) {
    ResetErrors();
    if (SeekTo(file_, position) != 0)
        FailFromErrno(kReadFault);
    last_ = LastOp::None;
}

uint64_t FBinaryFile::Position() {
    const int64_t position = Tell(file_);
    if (position < 0)
        FailFromErrno(kReadFault);
    return uint64_t(position);
}

uint64_t FBinaryFile::Size() {
    // Measures the file by seeking to the end and back. At position 40 of a 100-byte file it
    // returns 100 and leaves the position at 40; the Seek back also resets the read/write
    // tracking.
    if (size_)
        return *size_;
    const uint64_t position = Position();
    ResetErrors();
    if (SeekEnd(file_) != 0)
        FailFromErrno(kReadFault);
    const uint64_t size = Position();
    Seek(position);
    size_ = size;
    return size;
}

void FBinaryFile::CutHere() {
    // Flushing first puts buffered bytes in the file before truncating. Otherwise a later flush
    // could write them past the cut and make the file longer again.
    Flush();
    const uint64_t position = Position();
    size_.reset();
    ResetErrors();
    if (Truncate(file_, position) != 0)
        FailFromErrno(kWriteFault);
}

void FBinaryFile::Flush() {
    ResetErrors();
    if (std::fflush(file_) != 0) {
        std::clearerr(file_);
        FailFromErrno(kWriteFault);
    }
}
