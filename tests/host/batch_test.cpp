// selvage-host batch, run as a program over a handful of tiny images with trimaps.

#include "host/files/png_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes this to pass the test's environment on to the spawned host.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// SELVAGE_HOST and SELVAGE_MODULE_DIR are macros defined outside this file. They give the host
// executable and the folder of the plug-in library that every run loads with --module.
const fs::path kHost = SELVAGE_HOST;
const fs::path kModule = fs::path(SELVAGE_MODULE_DIR) / "libselvage.so";

// The script is run once per image. {stem} is filled in per image; the single-filter comparison
// below fills it with the image's folder and stem, so there the trimap is read from beside the
// image.
const char* const kJob = "area trimap {stem}_trimap.png\n"
                         "key down m\n"
                         "command apply-to-all\n"
                         "command apply\n";

// A file that cannot be opened reads as an empty string, which the interrupt test relies on while
// it polls for the report.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file is created or truncated, and the text is written as raw bytes.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

void WritePng(const fs::path& file, const hostapp::Image& image) {
    const std::vector<uint8_t> bytes = hostapp::EncodePng(image);
    Write(file, std::string(bytes.begin(), bytes.end()));
}

// A photo of a disc on a gradient, and its trimap: white inside, black outside, grey between.
void WritePhoto(const fs::path& folder, const std::string& stem, int size, int shade) {
    // The image is three quarters as high as it is wide. For size 40 it is 40 x 30, with the disc
    // centred at (20, 15) and a radius of 10.
    hostapp::Image photo{size, size * 3 / 4, 3, {}}, trimap{size, size * 3 / 4, 1, {}};
    const double cx = size / 2.0, cy = size * 3 / 8.0, r = size / 4.0;
    for (int y = 0; y < photo.height; ++y)
        for (int x = 0; x < photo.width; ++x) {
            const double d = std::hypot(x - cx, y - cy);
            const bool inside = d < r;
            // shade changes the background and the disc's green channel, so each of the four
            // photos differs.
            photo.pixels.push_back(uint8_t(inside ? 200 : (x * 2 + shade) % 256));
            photo.pixels.push_back(uint8_t(inside ? 60 + shade / 4 : 90));
            photo.pixels.push_back(uint8_t(inside ? 40 : (y * 3) % 256));
            // The grey band is 3 pixels either side of the disc's edge. With radius 10, distances
            // below 7 are white and distances above 13 are black.
            trimap.pixels.push_back(uint8_t(d < r - 3 ? 255 : d > r + 3 ? 0 : 128));
        }
    WritePng(folder / (stem + ".png"), photo);
    WritePng(folder / (stem + "_trimap.png"), trimap);
}

struct Result {
    int code = -1;
    std::string out, err;
};

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name holds the process id and the test name, so concurrent test processes and
        // different tests never share it. remove_all clears what an earlier run left behind.
        dir = fs::temp_directory_path() /
              ("selvage-batch-test-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        fs::create_directories(dir / "config");
        // The four photos are 40, 48, 56 and 64 pixels wide, with shades 0, 30, 60 and 90.
        for (int i = 0; i < 4; ++i)
            WritePhoto(dir / "in", "p" + std::to_string(i), 40 + 8 * i, 30 * i);
        Write(dir / "job.txt", kJob);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> Images() const {
        return {PathOf("p0"), PathOf("p1"), PathOf("p2"), PathOf("p3")};
    }
    std::string PathOf(const std::string& stem) const {
        return (dir / "in" / (stem + ".png")).string();
    }

    // Runs selvage-host with the arguments, the module and settings of the test.
    Result Host(std::vector<std::string> arguments) const {
        // The module and settings options go in right after the first word, so arguments[0] must
        // be the subcommand.
        arguments.insert(arguments.begin() + 1,
                         {"--module", kModule.string(), "--settings", (dir / "config").string()});
        // Each word is wrapped in single quotes for the shell. Standard output and standard error
        // go to files in the test folder, which are read back once the command ends.
        std::string command = "'" + kHost.string() + "'";
        for (const std::string& word : arguments)
            command += " '" + word + "'";
        command += " >'" + (dir / "stdout").string() + "' 2>'" + (dir / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        // A run that did not exit normally, for example one killed by a signal, reports -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(dir / "stdout"),
                Read(dir / "stderr")};
    }

    // The extra options come before the images. An empty image list means the four test photos.
    Result RunBatch(const fs::path& outDir, std::vector<std::string> more = {},
                    std::vector<std::string> images = {}) const {
        std::vector<std::string> arguments = {"batch", "--script", (dir / "job.txt").string(),
                                              "--out-dir", outDir.string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        if (images.empty())
            images = Images();
        arguments.insert(arguments.end(), images.begin(), images.end());
        return Host(arguments);
    }

    // A field of a report line as written: a quoted string or a bare value.
    static std::string Field(const std::string& line, const std::string& name) {
        const std::string key = "\"" + name + "\":";
        const size_t at = line.find(key);
        if (at == std::string::npos)
            return "<none>";
        const size_t start = at + key.size();
        const size_t end =
            line[start] == '"' ? line.find('"', start + 1) + 1 : line.find_first_of(",}", start);
        return line.substr(start, end - start);
    }

    // The report's lines by image, each without its time.
    std::map<std::string, std::string> Report(const fs::path& file) const {
        std::map<std::string, std::string> lines;
        std::istringstream in(Read(file));
        for (std::string line; std::getline(in, line);) {
            const std::string image = Field(line, "image");
            // Timings differ from run to run, so the seconds field is cut out to let lines from
            // different runs compare equal. The image key is stored without its quotes.
            const std::string seconds = ",\"seconds\":" + Field(line, "seconds");
            line.erase(line.find(seconds), seconds.size());
            lines[image.substr(1, image.size() - 2)] = line;
        }
        return lines;
    }

    static std::vector<fs::path> StagingLeft(const fs::path& folder) {
        // Collects every .part file left in the folder; each run is expected to leave none.
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".part")
                left.push_back(entry.path());
        return left;
    }

    fs::path dir;
};

TEST_F(Batch, ABadImageIsReportedAndTheOthersMatchSingleFilterRuns) {
    // Neither of these files holds a PNG: the image is text and its trimap is empty.
    Write(dir / "in" / "bad.png", "not a png at all");
    Write(dir / "in" / "bad_trimap.png", "");
    std::vector<std::string> images = Images();
    images.push_back((dir / "in" / "bad.png").string());
    const Result run =
        RunBatch(dir / "out", {"--jobs", "2", "--report", (dir / "r.jsonl").string()}, images);
    // The run exits with 1 when some images fail but the arguments were sound, whereas argument
    // errors exit with 2. The failed image's own report line carries exit 2.
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.out.find("5 images: 4 done, 0 skipped, 1 failed"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("bad.png"), std::string::npos) << run.err;

    const auto report = Report(dir / "r.jsonl");
    ASSERT_EQ(report.size(), 5u);
    const std::string& bad = report.at((dir / "in" / "bad.png").string());
    EXPECT_EQ(Field(bad, "status"), "\"failed\"");
    EXPECT_EQ(Field(bad, "exit"), "2");
    EXPECT_NE(Field(bad, "message").find("bad.png"), std::string::npos) << bad;
    EXPECT_EQ(Field(bad, "kept"), "null");

    for (const std::string stem : {"p0", "p1", "p2", "p3"}) {
        const std::string& line = report.at(PathOf(stem));
        EXPECT_EQ(Field(line, "status"), "\"done\"") << line;
        EXPECT_EQ(Field(line, "exit"), "0");
        // kept, dropped and soft must add up to 1 within 1e-5.
        const double kept = std::stod(Field(line, "kept")),
                     dropped = std::stod(Field(line, "dropped")),
                     soft = std::stod(Field(line, "soft"));
        EXPECT_NEAR(kept + dropped + soft, 1.0, 1e-5);
        EXPECT_GT(kept, 0.05) << line;
        EXPECT_GT(dropped, 0.3) << line;

        // The same image through filter alone gives the same bytes.
        std::string job = kJob;
        // {stem} is 6 characters long. It is replaced with the image's full path without its
        // extension, so the single run reads the same trimap as the batch.
        job.replace(job.find("{stem}"), 6, (dir / "in" / stem).string());
        Write(dir / "single.txt", job);
        // The single run writes to layer.png and mask.png. The batch writes stem-layer.png and
        // stem-mask.png into the out folder, and the two are compared byte for byte.
        const Result single = Host(
            {"filter", "--image", PathOf(stem), "--script", (dir / "single.txt").string(), "--out",
             (dir / "layer.png").string(), "--mask-out", (dir / "mask.png").string(), "--batch"});
        ASSERT_EQ(single.code, 0) << single.err;
        EXPECT_EQ(Read(dir / "out" / (stem + "-layer.png")), Read(dir / "layer.png")) << stem;
        EXPECT_EQ(Read(dir / "out" / (stem + "-mask.png")), Read(dir / "mask.png")) << stem;
    }
    EXPECT_FALSE(fs::exists(dir / "out" / "bad-layer.png"));
    EXPECT_TRUE(StagingLeft(dir / "out").empty());
}

TEST_F(Batch, ASecondRunRedoesOnlyWhatIsMissingUnlessForced) {
    // After a full run, only p2's mask is removed. The second run must redo p2, although
    // p2-layer.png still exists, and skip the rest.
    ASSERT_EQ(RunBatch(dir / "out").code, 0);
    fs::remove(dir / "out" / "p2-mask.png");
    const fs::path report = dir / "r.jsonl";
    Result run = RunBatch(dir / "out", {"--report", report.string()});
    EXPECT_EQ(run.code, 0) << run.err;
    auto lines = Report(report);
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& [image, line] : lines)
        EXPECT_EQ(Field(line, "status"), image == PathOf("p2") ? "\"done\"" : "\"skipped\"")
            << line;
    // A skipped image still reports its mask.
    EXPECT_NE(Field(lines.at(PathOf("p0")), "kept"), "null");
    EXPECT_TRUE(fs::exists(dir / "out" / "p2-mask.png"));

    // --force redoes every image even though all outputs exist.
    run = RunBatch(dir / "out", {"--report", report.string(), "--force"});
    EXPECT_EQ(run.code, 0) << run.err;
    for (const auto& [image, line] : Report(report))
        EXPECT_EQ(Field(line, "status"), "\"done\"") << line;
}

TEST_F(Batch, ShardsTogetherMakeTheWholeRun) {
    const fs::path list = dir / "list.txt";
    std::string text;
    for (const std::string& image : Images())
        text += image + "\n";
    Write(list, text);
    ASSERT_EQ(RunBatch(dir / "whole", {"--report", (dir / "whole.jsonl").string()}).code, 0);
    std::map<std::string, std::string> sharded;
    // 99 is above any possible line count, so the first shard sets the minimum.
    size_t smallest = 99;
    for (const char* shard : {"1/3", "2/3", "3/3"}) {
        // The report's name takes the shard's first character, giving shard1, shard2 and shard3.
        const fs::path report = dir / (std::string("shard") + shard[0] + ".jsonl");
        const Result run =
            RunBatch(dir / "sharded",
                     {"--shard", shard, "--report", report.string(), "--list", list.string()},
                     {PathOf("p0")}); // also listed: taken once
        ASSERT_EQ(run.code, 0) << run.err;
        const auto lines = Report(report);
        smallest = std::min(smallest, lines.size());
        sharded.insert(lines.begin(), lines.end());
    }
    EXPECT_EQ(smallest, 1u); // 4 images in 3 shards: 2, 1, 1
    // Together the shard reports equal the whole run's report, line for line once timings are
    // removed.
    EXPECT_EQ(sharded, Report(dir / "whole.jsonl"));
    for (const auto& entry : fs::directory_iterator(dir / "whole"))
        EXPECT_EQ(Read(entry.path()), Read(dir / "sharded" / entry.path().filename()))
            << entry.path();
}

TEST_F(Batch, BadArgumentsStopBeforeAnyImage) {
    fs::create_directories(dir / "in" / "sub");
    fs::copy_file(dir / "in" / "p0.png", dir / "in" / "sub" / "p0.png");
    const std::string out = (dir / "out").string();
    const std::string job = (dir / "job.txt").string();
    // Each case has an argument error: a missing required option, an out-of-range shard or job
    // count, a rejected layer or mask pattern, two images with the same output name, a missing
    // script or an unknown option.
    const std::vector<std::vector<std::string>> cases = {
        {"batch", "--out-dir", out, PathOf("p0")},    // no script
        {"batch", "--script", job, PathOf("p0")},     // no out-dir
        {"batch", "--script", job, "--out-dir", out}, // no images
        {"batch", "--script", job, "--out-dir", out, "--shard", "3/2", PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, "--shard", "0/2", PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, "--jobs", "0", PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, "--layer", "{base}.png", PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, "--layer", "a/{stem}.png", PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, "--layer", "{stem}.png", "--mask",
         "{stem}.png", PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, PathOf("p0"),
         (dir / "in" / "sub" / "p0.png").string()}, // one output name for two images
        {"batch", "--script", (dir / "none.txt").string(), "--out-dir", out, PathOf("p0")},
        {"batch", "--script", job, "--out-dir", out, "--frobnicate", PathOf("p0")},
    };
    for (const auto& arguments : cases) {
        const Result run = Host(arguments);
        std::string line;
        for (const std::string& word : arguments)
            line += word + " ";
        EXPECT_EQ(run.code, 2) << line << "\n" << run.err;
        // rfind with position 0 only matches at the start, so this checks that standard error
        // begins with the host's name.
        EXPECT_EQ(run.err.rfind("selvage-host: ", 0), 0u) << line << "\n" << run.err;
    }
    // No case wrote an output for p0.
    EXPECT_FALSE(fs::exists(dir / "out" / "p0-layer.png"));
}

TEST_F(Batch, AMissingTrimapFailsOnlyItsImage) {
    // The missing trimap fails only p1, with exit 1, and the message names the trimap file.
    fs::remove(dir / "in" / "p1_trimap.png");
    const Result run = RunBatch(dir / "out", {"--report", (dir / "r.jsonl").string()});
    EXPECT_EQ(run.code, 1);
    const auto lines = Report(dir / "r.jsonl");
    EXPECT_EQ(Field(lines.at(PathOf("p1")), "status"), "\"failed\"");
    EXPECT_NE(Field(lines.at(PathOf("p1")), "message").find("p1_trimap.png"), std::string::npos);
    EXPECT_EQ(Field(lines.at(PathOf("p3")), "status"), "\"done\"");
}

TEST_F(Batch, EachImageMayHaveItsOwnScriptInASidecarFolder) {
    fs::create_directories(dir / "side");
    // The trimaps are moved to the sidecar folder, and only p0 to p2 get a script there. p3 must
    // fail, with a message naming its missing p3.txt.
    for (const std::string stem : {"p0", "p1", "p2", "p3"})
        fs::rename(dir / "in" / (stem + "_trimap.png"), dir / "side" / (stem + "_trimap.png"));
    for (const std::string stem : {"p0", "p1", "p2"})
        Write(dir / "side" / (stem + ".txt"), kJob);
    const Result run =
        Host({"batch", "--script-pattern", "{stem}.txt", "--sidecar-dir", (dir / "side").string(),
              "--out-dir", (dir / "out").string(), "--report", (dir / "r.jsonl").string(),
              PathOf("p0"), PathOf("p1"), PathOf("p2"), PathOf("p3")});
    EXPECT_EQ(run.code, 1) << run.err;
    const auto lines = Report(dir / "r.jsonl");
    EXPECT_EQ(Field(lines.at(PathOf("p3")), "status"), "\"failed\"");
    EXPECT_NE(Field(lines.at(PathOf("p3")), "message").find("p3.txt"), std::string::npos);
    for (const std::string stem : {"p0", "p1", "p2"})
        EXPECT_EQ(Field(lines.at(PathOf(stem)), "status"), "\"done\"") << stem;
}

TEST_F(Batch, AnInterruptedRunLeavesNoStagingFilesAndResumes) {
    // Images large enough that the batch is still running when it is interrupted.
    for (int i = 0; i < 4; ++i)
        WritePhoto(dir / "in", "p" + std::to_string(i), 400, 30 * i);
    // At 400 pixels wide, each image takes long enough that the interrupt lands in the middle of
    // the batch.
    const fs::path report = dir / "r.jsonl";
    std::vector<std::string> words = {kHost.string(), "batch",
                                      "--module",     kModule.string(),
                                      "--settings",   (dir / "config").string(),
                                      "--script",     (dir / "job.txt").string(),
                                      "--out-dir",    (dir / "out").string(),
                                      "--jobs",       "1",
                                      "--report",     report.string()};
    for (const std::string& image : Images())
        words.push_back(image);
    // argv points into words, which must stay alive until posix_spawn returns. posix_spawn needs
    // the list to end in a null pointer.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // The batch in a process group of its own, which then gets a Ctrl-C as a terminal sends it:
    // SIGINT to the batch and its children at once.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group id 0 makes the child lead a new group with its own pid. kill(-pid) then reaches the
    // batch and its children without signalling this test process.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    // Interrupt once the first image is done.
    for (int i = 0; i < 6000 && Read(report).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop waits at most 6000 x 10 ms, 60 seconds, for the first report line before sending
    // SIGINT to the whole group.
    kill(-pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // 130 is 128 plus SIGINT's number 2, the usual exit status for a run stopped by an interrupt.
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(StagingLeft(dir / "out").empty());
    size_t before = 0;
    for (const auto& [image, line] : Report(report))
        before += Field(line, "status") == "\"done\"";
    // The interrupt must fall after at least one image and before the last.
    EXPECT_GE(before, 1u);
    EXPECT_LT(before, 4u);

    const Result resumed = RunBatch(dir / "out", {"--report", report.string()});
    EXPECT_EQ(resumed.code, 0) << resumed.err;
    size_t skipped = 0;
    for (const auto& [image, line] : Report(report))
        skipped += Field(line, "status") == "\"skipped\"";
    // The resumed run skips exactly the images the interrupted run finished and redoes the rest.
    EXPECT_EQ(skipped, before);
}

} // namespace
