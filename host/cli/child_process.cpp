/*
 * Starts a program through posix_spawn with its three standard streams redirected, then follows
 * its end without blocking. The constructor builds argv from the program path and the arguments,
 * opens the null device for input and output and the error log for standard error, clears the
 * signal mask and records the pid. Poll and the destructor collect the status through waitpid and
 * cache it in exit_, so later calls neither wait again nor signal a pid already reaped. LastLineOf
 * reads the tail of that error log to give a short reason for a failure.
 */
#include "host/cli/child_process.h"

#if !defined(_WIN32)

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace hostapp {

namespace {

// posix_spawn's file actions and attributes, released however the spawn ends.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// A normal exit keeps its code with signal 0; a death by signal keeps code -1 and the signal
// number; any other status leaves both defaults.
ChildExit FromStatus(int status) {
    ChildExit exit;
    if (WIFEXITED(status))
        exit.code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exit.signal = WTERMSIG(status);
    return exit;
}

} // namespace

std::string ChildExit::Text() const {
    if (signal != 0)
        return std::string("ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) +
               ")";
    return "exit code " + std::to_string(code);
}

ChildProcess::ChildProcess(const std::filesystem::path& program,
                           const std::vector<std::string>& arguments,
                           const std::filesystem::path& errorLog) {
    std::vector<std::string> words;
    words.push_back(program.string());
    words.insert(words.end(), arguments.begin(), arguments.end());
    // argv points into the strings of words, so words must outlive the posix_spawn call; the
    // trailing nullptr ends the list as posix_spawn requires.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, 2, errorLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child starts with no signal blocked, whatever the caller blocks.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK);
    const int error =
        posix_spawn(&pid_, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) {
        pid_ = -1;
        throw std::runtime_error(words[0] + ": cannot be started: " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ < 0 || exit_)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Retries when a signal interrupts the wait, so the child is reaped and not left behind.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

std::optional<ChildExit> ChildProcess::Poll() {
    if (exit_ || pid_ < 0)
        return exit_;
    int status = 0;
    const pid_t got = waitpid(pid_, &status, WNOHANG);
    if (got == pid_)
        exit_ = FromStatus(status);
    else if (got < 0 && errno != EINTR)
        exit_ = ChildExit{};
    return exit_;
}

void ChildProcess::Terminate() {
    if (pid_ >= 0 && !exit_)
        kill(pid_, SIGTERM);
}

std::string LastLineOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Only the tail is read: a 100000-byte file is read from offset 34464, which gives its last
    // 65536 bytes.
    const std::streamoff start = size > 65536 ? size - 65536 : 0;
    in.seekg(start);
    std::string text(size_t(size - start), '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // Trailing newlines, carriage returns and spaces go first, so a final empty line does not hide
    // the last line with text.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t newline = text.find_last_of("\r\n");
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

} // namespace hostapp

#endif
