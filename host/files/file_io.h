#pragma once
// Bounded whole-file reads and all-or-nothing writes.
//
// ReadFileBytes reads at most `limit` bytes; it throws InputError naming the file when it is
// missing, a folder, unreadable (with the system's reason) or larger than the limit. A header
// check, when given, sees the first bytes before the rest is read, so a file that is plainly
// of the wrong kind (or a device that never ends) is refused after a few bytes.
//
// StagedFiles writes each output to a staging file in the output's folder and replaces the
// outputs only when Commit() is called: all of them are staged first, so a failure while
// staging replaces nothing. Staging files are created exclusively (never through an existing
// file or link) under an unpredictable name, ".selvage-<16 hex digits>.part", independent of
// the output's name. They are removed when the StagedFiles is destroyed without a commit, and
// also when the process is interrupted (SIGINT, SIGTERM, SIGHUP; a console break on Windows):
// the handler removes every staging file still registered and then lets the signal end the
// process. That registry is process-wide because signals are. Natively such a signal is held
// off while a staging file is created and registered and while Commit() renames, so an
// interruption leaves no staging file behind and either every output replaced or none.
//
// Commit() holds an exclusive advisory lock (flock natively, LockFileEx on Windows) on a file
// ".selvage.lock" in each output folder while it renames, so that runs committing onto the same
// outputs at once replace them one set after the other: the outputs left always come from one
// run. The lock file is removed when the commit is done.
//
// Host thread only (the signal handler only reads the registry).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hostapp {

struct ReadLimits {
    size_t maxBytes = size_t(1) << 30;
    // Called once with the first `headerBytes` bytes (fewer for a shorter file); throws to
    // refuse the file.
    size_t headerBytes = 0;
    std::function<void(const std::vector<uint8_t>&)> checkHeader;
};

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file,
                                   const ReadLimits& limits = {});

// The length of a staging file's name; an output's folder must hold a name this long.
constexpr size_t kStagingNameLength = 30;

class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes the bytes to a new staging file beside `file`; throws InputError naming `file`
    // when that fails (no permission, a full disk), after removing the staging file.
    void Stage(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
    // Renames every staged file onto its destination (replacing what is there), holding the
    // output folders' locks; throws InputError naming a lock file that cannot be made or held.
    void Commit();

private:
    struct Entry {
        std::filesystem::path staging;
        std::filesystem::path destination;
    };
    std::vector<Entry> entries_;
};

} // namespace hostapp
