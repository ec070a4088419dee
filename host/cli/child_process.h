#pragma once
// One child process, started from a program and its arguments (no shell in between), with
// standard input from the null device, standard output discarded and standard error written to
// a file, so that the caller can read what the child said last. Destroying a ChildProcess that
// still runs asks it to end (SIGTERM, which lets the child remove its staging files) and waits
// for it. POSIX only; Windows has no ChildProcess.
//
// Host thread only.

#if !defined(_WIN32)

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace hostapp {

// How a child ended: its exit code, or the signal that ended it (code -1 then).
struct ChildExit {
    int code = -1;
    int signal = 0;

    bool Succeeded() const { return signal == 0 && code == 0; }
    std::string Text() const;
};

class ChildProcess {
public:
    // Throws std::runtime_error when the process cannot be started.
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& errorLog);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // How it ended, once it has; never blocks.
    std::optional<ChildExit> Poll();
    // Asks it to end (SIGTERM); Poll or the destructor collects it.
    void Terminate();

private:
    pid_t pid_ = -1;
    std::optional<ChildExit> exit_;
};

// The last line that is not empty of a text file (at most its last 64 KiB are read); empty when
// there is none.
std::string LastLineOf(const std::filesystem::path& file);

} // namespace hostapp

#endif
