// selvage-host runs started together onto the same outputs: whichever run commits last, the
// records and the SVG beside them come from one run, and no staging or lock file stays behind.

#include "host/files/file_io.h"
#include "host/files/png_io.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kModule = fs::path(SELVAGE_MODULE_DIR) / "libselvage.so";
const fs::path kHost = SELVAGE_HOST_PROGRAM;

// Forks and runs the host program with the given arguments in the child, with its stdout and
// stderr sent to /dev/null; exit code 127 marks a failed execv. The child's pid comes back at
// once, so several runs can go at the same time.
pid_t Start(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>(kHost.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Waits for the child and returns its exit code, or 128 plus the signal number if a signal ended
// it. A run killed by signal 9 therefore reads as 137, and any non-zero value fails the callers'
// checks.
int Finish(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(SharedOutputs, RunsStartedTogetherLeaveTheRecordsAndSvgOfOneRun) {
    // The directory name carries this process's pid, so two test processes do not share outputs.
    const fs::path dir = fs::temp_directory_path() / ("selvage-shared-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "settings");
    constexpr int kRuns = 4, kRounds = 25;
    // Each run traces its own picture (an opaque square of its own size), so that its records
    // and SVG tell which run they came from.
    std::vector<std::vector<std::string>> arguments;
    for (int run = 0; run < kRuns; ++run) {
        hostapp::Image image{24, 20, 2, {}};
        // The squares have sides 4, 7, 10 and 13 and start at row 2, column 3. The largest ends
        // before row 15 and column 16, inside the 20 by 24 image.
        const int side = 4 + 3 * run;
        for (int32_t v = 0; v < 20; ++v)
            for (int32_t h = 0; h < 24; ++h) {
                // Each pixel gets a grey value v*10+h, at most 213 so it fits a byte, then 255
                // inside the square and 0 outside.
                image.pixels.push_back(uint8_t(v * 10 + h));
                image.pixels.push_back(v >= 2 && v < 2 + side && h >= 3 && h < 3 + side ? 255 : 0);
            }
        const fs::path in = dir / ("in" + std::to_string(run) + ".png");
        const Bytes png = hostapp::EncodePng(image);
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // All runs share the settings directory and write the same r.bin and r.svg.
        arguments.push_back({"workpath", "--image", in.string(), "--module", kModule.string(),
                             "--settings", (dir / "settings").string(), "--records",
                             (dir / "out" / "r.bin").string(), "--svg",
                             (dir / "out" / "r.svg").string()});
    }
    // Each run's own pair, run alone.
    std::set<std::pair<Bytes, Bytes>> pairs;
    for (const auto& a : arguments) {
        // Runs go one after another here, giving the baseline pair each run produces alone.
        ASSERT_EQ(Finish(Start(a)), 0);
        pairs.insert({hostapp::ReadFileBytes(dir / "out" / "r.bin"),
                      hostapp::ReadFileBytes(dir / "out" / "r.svg")});
    }
    // If two runs produced the same pair, a mix of them could not be told apart.
    ASSERT_EQ(pairs.size(), size_t(kRuns)) << "the runs' outputs must differ";
    int mixed = 0;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<pid_t> children;
        for (const auto& a : arguments)
            children.push_back(Start(a));
        for (const pid_t child : children)
            EXPECT_EQ(Finish(child), 0) << "round " << round;
        const std::pair<Bytes, Bytes> left{hostapp::ReadFileBytes(dir / "out" / "r.bin"),
                                           hostapp::ReadFileBytes(dir / "out" / "r.svg")};
        // A pair that matches no single run's baseline means the records and the SVG came from
        // different runs.
        mixed += pairs.count(left) == 0;
        size_t files = 0;
        // Only r.bin and r.svg may remain; any staging or lock file left behind raises the count.
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "out"))
            ++files;
        EXPECT_EQ(files, 2u) << "round " << round << " left a file behind";
    }
    EXPECT_EQ(mixed, 0) << "rounds whose records and SVG came from different runs, of " << kRounds;
    fs::remove_all(dir);
}

} // namespace
