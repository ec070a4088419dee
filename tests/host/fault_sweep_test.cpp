// selvage-host as a separate process under failure: every allocation the host makes for itself
// fails in turn, and a run is interrupted while its outputs are staged. Whatever happens, a run
// ends with a message (exit 2) or as a clean run does, never aborts, and leaves every output
// either complete or untouched, with no staging file behind.

#include "host/files/file_io.h"
#include "host/files/png_io.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path kModule = fs::path(SELVAGE_MODULE_DIR) / "libselvage.so";
const fs::path kSweepHost = SELVAGE_FAULT_SWEEP_HOST;

std::map<std::string, std::vector<uint8_t>> Folder(const fs::path& dir) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = hostapp::ReadFileBytes(entry.path());
    return files;
}

void Write(const fs::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct Outcome {
    bool exited = false;
    int code = -1; // exit code, or the signal that ended the process
};

// Runs the sweep host with the arguments and `failAt` (0: nothing fails); its output is dropped.
Outcome RunHost(const std::vector<std::string>& arguments, long failAt, const fs::path& countFile) {
    const pid_t child = fork();
    if (child == 0) {
        setenv("SELVAGE_FAIL_ALLOCATION", std::to_string(failAt).c_str(), 1);
        setenv("SELVAGE_ALLOCATION_COUNT", countFile.c_str(), 1);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>(kSweepHost.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        return {true, WEXITSTATUS(status)};
    return {false, WTERMSIG(status)};
}

class FaultSweep : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("selvage-host-sweep-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "settings");
        // 12 x 10 gray with an opaque 6 x 6 square as its alpha.
        hostapp::Image image{12, 10, 2, {}};
        for (int32_t v = 0; v < 10; ++v)
            for (int32_t h = 0; h < 12; ++h) {
                image.pixels.push_back(uint8_t(v * 20 + h));
                image.pixels.push_back(v >= 2 && v < 8 && h >= 3 && h < 9 ? 255 : 0);
            }
        Write(dir / "work" / "in.png", hostapp::EncodePng(image));
    }
    void TearDown() override { fs::remove_all(dir); }

    // Sweeps N = 1, 2, ... until a run passes its last allocation; returns how many runs.
    long Sweep(const std::vector<std::string>& arguments, const std::vector<std::string>& outputs) {
        const fs::path count = dir / "count";
        const fs::path work = dir / "work";
        for (const std::string& output : outputs)
            Write(work / output, {'o', 'l', 'd'});
        const auto before = Folder(work);
        const Outcome clean = RunHost(arguments, 0, count);
        EXPECT_TRUE(clean.exited) << "signal " << clean.code;
        cleanCode = clean.code;
        const auto complete = Folder(work);
        // Start every failing run from the old outputs.
        auto restore = [&] {
            for (const auto& entry : fs::directory_iterator(work))
                fs::remove(entry.path());
            for (const auto& [name, bytes] : before)
                Write(work / name, bytes);
        };
        long total = 0;
        std::ifstream(count) >> total;
        EXPECT_GT(total, 0);
        long n = 1;
        for (; n <= total + 1; ++n) {
            restore();
            const Outcome outcome = RunHost(arguments, n, count);
            EXPECT_TRUE(outcome.exited) << "allocation " << n << ": signal " << outcome.code;
            EXPECT_TRUE(outcome.code == 2 || outcome.code == clean.code)
                << "allocation " << n << ": exit " << outcome.code;
            const auto after = Folder(work);
            std::string names;
            for (const auto& entry : after)
                names += entry.first + " ";
            EXPECT_EQ(after.size(), before.size())
                << "allocation " << n << " left a file behind or removed one: " << names;
            for (const std::string& output : outputs) {
                const auto& bytes = after.count(output) ? after.at(output) : std::vector<uint8_t>{};
                EXPECT_TRUE(bytes == before.at(output) || bytes == complete.at(output))
                    << "allocation " << n << ": " << output << " is neither old nor complete";
            }
            if (::testing::Test::HasFailure())
                break;
        }
        return n - 1;
    }

    std::vector<std::string> Common() const {
        return {"--image",    (dir / "work" / "in.png").string(), "--module", kModule.string(),
                "--settings", (dir / "settings").string()};
    }

    fs::path dir;
    int cleanCode = -1; // the last sweep's run without failures
};

TEST_F(FaultSweep, WorkpathFailsCleanlyAtEveryAllocation) {
    std::vector<std::string> arguments{"workpath"};
    for (const std::string& a : Common())
        arguments.push_back(a);
    for (const char* a : {"--records", "r.bin", "--svg", "r.svg"})
        arguments.push_back(a);
    arguments[arguments.size() - 3] = (dir / "work" / "r.bin").string();
    arguments[arguments.size() - 1] = (dir / "work" / "r.svg").string();
    const long runs = Sweep(arguments, {"r.bin", "r.svg"});
    RecordProperty("runs", int(runs));
}

TEST_F(FaultSweep, FilterFailsCleanlyAtEveryAllocation) {
    std::vector<std::string> arguments{"filter"};
    for (const std::string& a : Common())
        arguments.push_back(a);
    for (const std::string& a : {std::string("--out"), (dir / "work" / "out.png").string(),
                                 std::string("--mask-out"), (dir / "work" / "mask.png").string()})
        arguments.push_back(a);
    const long runs = Sweep(arguments, {"out.png", "mask.png"});
    RecordProperty("runs", int(runs));
}

// A session that applies, so that both outputs are encoded and written while allocations fail.
TEST_F(FaultSweep, ScriptedFilterFailsCleanlyAtEveryAllocation) {
    const fs::path script = dir / "apply.txt";
    const std::string text = "view 120 80\nanswer message yes\ncommand apply\n";
    Write(script, std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<std::string> arguments{"filter"};
    for (const std::string& a : Common())
        arguments.push_back(a);
    for (const std::string& a : {std::string("--script"), script.string(), std::string("--out"),
                                 (dir / "work" / "out.png").string(), std::string("--mask-out"),
                                 (dir / "work" / "mask.png").string()})
        arguments.push_back(a);
    const long runs = Sweep(arguments, {"out.png", "mask.png"});
    EXPECT_EQ(cleanCode, 0) << "the session must apply and write both files";
    RecordProperty("runs", int(runs));
}

// The plug-in keeps its choices in the settings folder the run was given, and only there.
TEST_F(FaultSweep, TheGivenSettingsFolderIsTheOneUsed) {
    for (const char* name : {"first", "second"}) {
        fs::create_directories(dir / name);
        std::vector<std::string> arguments{"workpath"};
        for (const std::string& a : Common())
            arguments.push_back(a);
        arguments[arguments.size() - 1] = (dir / name).string();
        arguments.push_back("--records");
        arguments.push_back((dir / "work" / "r.bin").string());
        const Outcome outcome = RunHost(arguments, 0, dir / "count");
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.code;
        EXPECT_FALSE(fs::is_empty(dir / name)) << name;
    }
    EXPECT_TRUE(fs::is_empty(dir / "settings"));
}

// An interrupted run removes what it staged and then ends by the signal.
TEST_F(FaultSweep, AnInterruptRemovesTheStagingFiles) {
    for (const int signal : {SIGINT, SIGTERM}) {
        const pid_t child = fork();
        if (child == 0) {
            hostapp::StagedFiles staged;
            staged.Stage(dir / "work" / "a.bin", std::vector<uint8_t>(1 << 20, 7));
            staged.Stage(dir / "work" / "b.bin", {1, 2, 3});
            raise(signal);
            _exit(0); // not reached
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Folder(dir / "work").size(), 1u) << "only in.png may remain";
    }
}

} // namespace
