/*
 * Runs the batch command. It parses the options, gathers, deduplicates and shards the image names,
 * and works out each image's outputs, session script and memory estimate. It then runs this
 * executable's filter command in one child process per image. RunBatch finishes all of that
 * preparation before any child starts, so bad input exits with 2 and nothing runs. BatchRun then
 * starts children while both the --jobs limit and the available memory allow, polls them every 50
 * ms, and records each outcome in counters, the JSON-lines report and the terminal. An interrupt
 * stops new starts, terminates the running children and waits for them to end.
 */
#include "host/cli/batch_command.h"

#include "host/cli/child_process.h"
#include "host/cli/progress_line.h"
#include "host/files/input_error.h"
#include "host/files/png_io.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#if !defined(_WIN32)
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#endif

namespace hostapp {

namespace fs = std::filesystem;

// A job's peak resident memory, measured with the release build on RGB photos with a trimap
// (the trimap job of the README): 35 MB at 2 megapixels, 338 MB at 24, about 14 bytes a pixel
// and 7 MB of program. The estimate leaves room for longer sessions (undo steps, brush strokes).
constexpr uint64_t kJobBytesPerPixel = 20;
// Example: a 2,000,000-pixel image is estimated at 33,554,432 + 40,000,000 = 73,554,432 bytes. An
// image whose header cannot be read counts as 0 pixels and gets the base alone.
constexpr uint64_t kJobBaseBytes = uint64_t(32) << 20;

uint64_t BatchJobMemory(uint64_t pixels) {
    return kJobBaseBytes + pixels * kJobBytesPerPixel;
}

std::string BatchHelp() {
    return "selvage-host batch [IMAGE.png...] [--list FILE|-] (--script JOB.txt |\n"
           "    --script-pattern PATTERN) --out-dir DIR [--layer PATTERN] [--mask PATTERN]\n"
           "    [--sidecar-dir DIR] [--jobs N] [--shard K/N] [--force] [--report FILE]\n"
           "    [--settings DIR] [--module FILE]\n"
           "  Runs filter on every image (the arguments and the lines of --list, '-' for\n"
           "  standard input), each in its own selvage-host process, --jobs at once (default:\n"
           "  the number of cores) and only as many as the available memory holds. Patterns\n"
           "  take {stem} (the image's name without its extension) and {name}: --layer\n"
           "  (default {stem}-layer.png) and --mask (default {stem}-mask.png) name the outputs\n"
           "  in --out-dir; in the session script, an area line's file with a pattern (e.g.\n"
           "  'area trimap {stem}_trimap.png') and --script-pattern's file are found beside\n"
           "  each image, or in --sidecar-dir. An image whose outputs exist is skipped unless\n"
           "  --force. --shard K/N (1 <= K <= N) runs the images i of the sorted list with\n"
           "  i mod N = K - 1. --report writes one JSON line per image: image, status (done,\n"
           "  skipped, failed, interrupted), exit, message, seconds, and the fractions of the\n"
           "  mask kept (255), dropped (0) and soft. Ctrl-C starts no new image and ends the\n"
           "  running ones; run again to resume. Exit: 0 all done, 1 an image failed, 2 bad\n"
           "  arguments, 130 interrupted."
#if defined(_WIN32)
           " Not available on Windows."
#endif
           "\n";
}

#if defined(_WIN32)

// This build refuses every argument list with the bad-arguments exit.
int RunBatch(const std::vector<std::string>&, std::ostream&, std::ostream& err, const fs::path&) {
    err << "selvage-host: batch: not supported on this platform; run filter once per image\n";
    return 2;
}

#else

namespace {

// 130 follows the shell convention for an exit by SIGINT (128 + 2).
constexpr int kAllDone = 0, kSomeFailed = 1, kBadArguments = 2, kInterrupted = 130;

struct BatchOptions {
    std::vector<std::string> images;
    std::optional<std::string> list;
    std::optional<fs::path> script;
    std::optional<std::string> scriptPattern;
    std::optional<fs::path> sidecarDir;
    fs::path outDir;
    std::string layerPattern = "{stem}-layer.png";
    std::string maskPattern = "{stem}-mask.png";
    // Stays 0 only until ParseBatch fills it from --jobs or the core count. shard is 1-based, from
    // 1 to shards.
    int jobs = 0;
    int shard = 1, shards = 1;
    bool force = false;
    std::optional<fs::path> report;
    std::optional<std::string> settings;
    std::optional<std::string> module;
};

// stoi throws on text that is not a number or is out of range, and that counts as nothing read.
// Any unread rest is refused too, so "12abc" (2 of 5 characters used) fails, as does a value
// outside [low, high].
int WholeNumber(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    size_t used = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || value < low || value > high)
        throw InputError(option, "must be a whole number from " + std::to_string(low) + " to " +
                                     std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

int CoreCount() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf returns -1 when it cannot tell, which gives one job. The cap of 256 is the same as
    // the upper bound of --jobs.
    return cores > 0 ? int(std::min<long>(cores, 256)) : 1;
}

BatchOptions ParseBatch(const std::vector<std::string>& arguments) {
    static const std::set<std::string> valued = {
        "--list", "--script", "--script-pattern", "--sidecar-dir", "--out-dir",  "--layer",
        "--mask", "--jobs",   "--shard",          "--report",      "--settings", "--module"};
    BatchOptions options;
    std::set<std::string> seen;
    std::optional<std::string> jobs, shard;
    bool onlyImages = false;
    // Starts at 1, so the first argument is never treated as an image or an option.
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // A word that does not start with '-', a lone "-", and every word after "--" are image
        // names.
        if (onlyImages || name.rfind("-", 0) != 0 || name == "-") {
            if (name.empty())
                throw InputError("batch", "an empty image name");
            options.images.push_back(name);
            continue;
        }
        if (name == "--") {
            onlyImages = true;
            continue;
        }
        std::optional<std::string> value;
        // Splits at the first '=': "--shard=2/4" gives the name "--shard" and the value "2/4".
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "--force") {
            if (value)
                throw InputError(name, "takes no value");
            options.force = true;
            continue;
        }
        if (!valued.count(name))
            throw InputError(name, "unknown option for batch (see selvage-host batch --help)");
        if (!value) {
            if (i + 1 >= arguments.size())
                throw InputError(name, "needs a value");
            // The next argument is taken as the value even if it starts with '-', so "--layer
            // -x.png" is accepted.
            value = arguments[++i];
        }
        if (value->empty())
            throw InputError(name, "needs a value, not an empty one");
        // Each valued option may appear at most once, whether it was given as "--name value" or as
        // "--name=value".
        if (!seen.insert(name).second)
            throw InputError(name, "given twice");
        const std::string& v = *value;
        if (name == "--list")
            options.list = v;
        else if (name == "--script")
            options.script = PathFromText(v);
        else if (name == "--script-pattern")
            options.scriptPattern = v;
        else if (name == "--sidecar-dir")
            options.sidecarDir = PathFromText(v);
        else if (name == "--out-dir")
            options.outDir = PathFromText(v);
        else if (name == "--layer")
            options.layerPattern = v;
        else if (name == "--mask")
            options.maskPattern = v;
        else if (name == "--jobs")
            jobs = v;
        else if (name == "--shard")
            shard = v;
        else if (name == "--report")
            options.report = PathFromText(v);
        else if (name == "--settings")
            options.settings = v;
        else
            options.module = v;
    }
    // Exactly one of --script and --script-pattern must be given: both or neither is refused.
    if (options.script.has_value() == options.scriptPattern.has_value())
        throw InputError("batch", "give either --script or --script-pattern");
    if (options.outDir.empty())
        throw InputError("--out-dir", "is required");
    options.jobs = jobs ? WholeNumber("--jobs", *jobs, 1, 256) : CoreCount();
    if (shard) {
        const size_t slash = shard->find('/');
        if (slash == std::string::npos)
            throw InputError("--shard", "must be K/N, not \"" + *shard + "\"");
        // N is parsed first so that it can bound K. "2/4" gives shard 2 of 4. "5/4" fails the
        // range check, and "/4" leaves K empty and fails as well.
        options.shards = WholeNumber("--shard", shard->substr(slash + 1), 1, 1 << 20);
        options.shard = WholeNumber("--shard", shard->substr(0, slash), 1, options.shards);
    }
    return options;
}

// The pattern with {stem} and {name} of the image; any other brace is refused.
std::string Expand(const std::string& pattern, const fs::path& image, const std::string& option) {
    // Example: for the image "dir/cat.png", "{stem}-mask.png" gives "cat-mask.png" and
    // "{name}.txt" gives "cat.png.txt". compare with a count of 6 near the end of the pattern
    // compares only the remaining characters. Any other brace, as in "{x}", throws.
    const std::string stem = PathText(image.stem()), name = PathText(image.filename());
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern.compare(i, 6, "{stem}") == 0) {
            text += stem;
            i += 6;
        } else if (pattern.compare(i, 6, "{name}") == 0) {
            text += name;
            i += 6;
        } else if (pattern[i] == '{' || pattern[i] == '}') {
            throw InputError(option, "\"" + pattern + "\": patterns take {stem} and {name} only");
        } else {
            text += pattern[i++];
        }
    }
    return text;
}

bool HasPattern(const std::string& text) {
    // Any '{' counts, so a stray brace reaches Expand and is refused there.
    return text.find('{') != std::string::npos;
}

// An output's name from its pattern: a plain file name.
fs::path OutputName(const std::string& pattern, const fs::path& image, const std::string& option) {
    const fs::path name = PathFromText(Expand(pattern, image, option));
    // Refuses results with a folder part, such as "{stem}/x.png" or "../{stem}.png", so every
    // output lands directly in --out-dir.
    if (name.empty() || name.has_parent_path() || name == "." || name == "..")
        throw InputError(option, "\"" + pattern + "\" must make a plain file name, not \"" +
                                     PathText(name) + "\"");
    return name;
}

std::vector<std::string> ReadList(const std::string& list) {
    std::vector<std::string> lines;
    std::ifstream file;
    std::istream* in = &std::cin;
    // "-" reads standard input. Any other value is a file that must open.
    if (list != "-") {
        file.open(PathFromText(list));
        if (!file)
            throw InputError("--list", list + ": cannot be read");
        in = &file;
    }
    for (std::string line; std::getline(*in, line);) {
        // A trailing CR from a file with CRLF line ends is removed. Blank lines are skipped, and
        // other whitespace stays part of the name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The images of this shard: every image once, sorted, then every Nth from the Kth.
std::vector<fs::path> ShardImages(const BatchOptions& options) {
    std::vector<std::string> all = options.images;
    if (options.list) {
        const std::vector<std::string> listed = ReadList(*options.list);
        all.insert(all.end(), listed.begin(), listed.end());
    }
    if (all.empty())
        throw InputError("batch", "no images given (arguments or --list)");
    // Sorting and then removing duplicates makes a name given both as an argument and in the list
    // count once. It also makes the choice of shard independent of the order the names were given
    // in. The comparison is on the text, so "a.png" and "./a.png" are two images. Example: with 5
    // images, --shard 2/2 takes the sorted indexes 1 and 3.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<fs::path> images;
    for (size_t i = 0; i < all.size(); ++i)
        if (int(i % size_t(options.shards)) == options.shard - 1)
            images.push_back(PathFromText(all[i]));
    return images;
}

// The pixels a PNG's header announces; 0 when it cannot be read (the job will say why).
uint64_t PngPixels(const fs::path& image) {
    std::ifstream in(image, std::ios::binary);
    unsigned char header[24] = {};
    // In the PNG format the IHDR chunk follows the 8-byte signature and the 4-byte chunk length.
    // Its width and height are big-endian at bytes 16 and 20. Two 32-bit factors cannot overflow
    // the 64-bit product.
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) ||
        std::string(reinterpret_cast<char*>(header) + 12, 4) != "IHDR")
        return 0;
    auto be32 = [&](int at) {
        return uint64_t(header[at]) << 24 | uint64_t(header[at + 1]) << 16 |
               uint64_t(header[at + 2]) << 8 | uint64_t(header[at + 3]);
    };
    return be32(16) * be32(20);
}

// The memory this machine can give to new work (MemAvailable), or unlimited when unknown.
uint64_t AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    // Each /proc/meminfo line is a key, a number and a unit; getline throws away the rest of the
    // line. When the file or the key is missing, the memory budget never holds a job back.
    while (in >> key >> kilobytes) {
        std::getline(in, unit);
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    }
    return UINT64_MAX;
}

// A temporary folder for the jobs' scripts and error logs, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        // mkdtemp replaces the trailing XXXXXX in place, which is why the name is a mutable string
        // and not the path itself.
        std::string name = PathText(fs::temp_directory_path() / "selvage-batch-XXXXXX");
        if (!mkdtemp(name.data()))
            throw InputError("batch", "cannot make a temporary folder in " +
                                          PathText(fs::temp_directory_path()));
        path_ = name;
    }
    ~ScratchFolder() {
        // Errors are ignored, so the destructor never throws.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// SIGINT, SIGTERM and SIGHUP set a flag for the run's loop while the batch runs; the previous
// handlers come back afterwards. The loop then asks the running children to end with SIGTERM
// (a Ctrl-C on the terminal has reached them already) and waits for them: a child removes its
// staging files when a signal ends it.
volatile std::sig_atomic_t gInterrupt = 0;

void OnInterrupt(int signal) {
    // Only stores the signal number in a sig_atomic_t. The loop in Run reads it between polls.
    gInterrupt = signal;
}

class InterruptFlag {
public:
    InterruptFlag() {
        // Cleared first, so a signal caught during an earlier run in this process does not count.
        gInterrupt = 0;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // A signal the caller chose to ignore stays ignored, here and in the children.
        for (size_t i = 0; i < std::size(kSignals); ++i)
            if (sigaction(kSignals[i], nullptr, &previous_[i]) == 0 &&
                previous_[i].sa_handler != SIG_IGN)
                sigaction(kSignals[i], &action, nullptr);
    }
    ~InterruptFlag() {
        // All three saved handlers are put back, including those this constructor left unchanged.
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &previous_[i], nullptr);
    }
    InterruptFlag(const InterruptFlag&) = delete;
    InterruptFlag& operator=(const InterruptFlag&) = delete;
    bool Raised() const { return gInterrupt != 0; }

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3]{};
};

struct Job {
    fs::path image;
    fs::path layer, mask;
    fs::path script;   // the script the child runs
    std::string error; // a reason the job cannot start (a missing area file)
    // BatchJobMemory of the pixel count from the PNG header. The total over running jobs is
    // compared with the available memory.
    uint64_t memory = 0;
};

// The session script for one image: area lines whose file has a pattern get the image's file,
// found beside the image or in the sidecar folder, as an absolute path. Returns the script to
// run, written to the scratch folder when it changed.
fs::path ScriptFor(const BatchOptions& options, Job& job, size_t index, const fs::path& scratch) {
    // Both sidecar lookups and relative area files resolve against this folder.
    const fs::path folder = options.sidecarDir ? *options.sidecarDir : job.image.parent_path();
    fs::path source = options.script ? *options.script : fs::path();
    if (options.scriptPattern) {
        source =
            folder / PathFromText(Expand(*options.scriptPattern, job.image, "--script-pattern"));
        std::error_code error;
        // A missing per-image script fails only this image: the error is recorded in the job and
        // nothing throws.
        if (!fs::is_regular_file(source, error))
            job.error = PathText(source) + ": no such session script";
    }
    if (!job.error.empty())
        return source;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        job.error = PathText(source) + ": the session script cannot be read";
        return source;
    }
    std::ostringstream resolved;
    bool changed = false;
    // The file is read in binary mode, so a CR stays at the end of each line and is written back
    // out unchanged.
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        std::istringstream words(line);
        std::string verb, kind;
        // Extraction skips leading whitespace, so indented lines match too. `file` is the rest of
        // the line after the kind. Example: "area trimap {stem}_trimap.png" with the image
        // "/p/cat.png" and no sidecar folder becomes "area trimap /p/cat_trimap.png".
        words >> verb >> kind;
        std::string file;
        std::getline(words >> std::ws, file);
        if (start != std::string::npos && verb == "area" && HasPattern(file)) {
            const bool crlf = !file.empty() && file.back() == '\r';
            if (crlf)
                file.pop_back();
            fs::path path = PathFromText(Expand(file, job.image, "area " + kind));
            if (path.is_relative())
                path = folder / path;
            // A relative folder, for example from the image "pics/cat.png", is completed against
            // the current directory here.
            path = fs::absolute(path);
            std::error_code error;
            // Only the first missing area file is reported, but every area line is still
            // rewritten.
            if (!fs::is_regular_file(path, error) && job.error.empty())
                job.error = PathText(path) + ": no such " + kind + " file";
            line = "area " + kind + " " + PathText(path) + (crlf ? "\r" : "");
            changed = true;
        }
        resolved << line << '\n';
    }
    // A script with no pattern lines runs from its own file, so no copy is written.
    if (!changed)
        return source;
    // Named by the job index, so two images with the same stem do not overwrite each other's
    // script.
    const fs::path script = scratch / ("job-" + std::to_string(index) + ".txt");
    std::ofstream(script, std::ios::binary) << resolved.str();
    return script;
}

// The one script every image runs must be there before anything starts.
void CheckScript(const fs::path& script) {
    std::error_code error;
    // Checked once before any image starts, so a missing shared script exits with 2 instead of
    // failing every image.
    if (!fs::is_regular_file(script, error))
        throw InputError("--script", PathText(script) + ": no such file");
    if (!std::ifstream(script))
        throw InputError("--script", PathText(script) + ": cannot be read");
}

// What a report line tells of one image.
struct Outcome {
    std::string status; // done, skipped, failed, interrupted
    // Empty when no child ran for the image: it was skipped, failed before starting, or its child
    // could not be started.
    std::optional<ChildExit> exit;
    std::string message;
    double seconds = 0;
    std::optional<std::array<double, 3>> fractions; // kept, dropped, soft
};

std::string JsonString(const std::string& text) {
    std::string json = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\')
            json += '\\', json += char(c);
        else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            json += escaped;
        } else
            json += char(c);
    }
    return json + "\"";
}

std::string Number(double value, const char* format) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Why an image did not get done: how its child ended, and what it said last.
std::string Reason(const Outcome& outcome) {
    if (!outcome.exit)
        return outcome.message;
    const std::string exit = outcome.exit->Text();
    // Finish puts the exit text into the message when the child wrote nothing, and that case is
    // not printed twice.
    return outcome.message == exit ? exit : exit + ": " + outcome.message;
}

std::string ReportLine(const Job& job, const Outcome& outcome) {
    std::string line = "{\"image\":" + JsonString(PathText(job.image)) +
                       ",\"status\":" + JsonString(outcome.status) + ",\"exit\":";
    // A child ended by a signal is reported as 128 plus the signal's number, as shells do: SIGTERM
    // (15) gives 143.
    if (!outcome.exit)
        line += "null";
    else if (outcome.exit->signal)
        line += std::to_string(128 + outcome.exit->signal);
    else
        line += std::to_string(outcome.exit->code);
    line += ",\"message\":" + JsonString(outcome.message) +
            ",\"seconds\":" + Number(outcome.seconds, "%.3f");
    const char* names[] = {"kept", "dropped", "soft"};
    for (int i = 0; i < 3; ++i)
        line += std::string(",\"") + names[i] +
                "\":" + (outcome.fractions ? Number((*outcome.fractions)[i], "%.6f") : "null");
    return line + "}";
}

// The fractions of the mask at 255, at 0 and between.
std::optional<std::array<double, 3>> MaskFractions(const fs::path& mask) {
    try {
        const Image image = ReadPng(mask);
        uint64_t kept = 0, dropped = 0, total = 0;
        // Only the first channel of each pixel counts. Example: the values 255, 255, 0 and 128
        // give kept 0.5, dropped 0.25 and soft 0.25. A mask that cannot be read, or has no pixels,
        // gives null fractions.
        for (size_t i = 0; i < image.pixels.size(); i += size_t(image.channels)) {
            const uint8_t value = image.pixels[i];
            kept += value == 255;
            dropped += value == 0;
            ++total;
        }
        if (total == 0)
            return std::nullopt;
        const double n = double(total);
        return std::array<double, 3>{kept / n, dropped / n, double(total - kept - dropped) / n};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool OutputsExist(const Job& job) {
    std::error_code error;
    // Both outputs must already exist for an image to be skipped.
    return fs::is_regular_file(job.layer, error) && fs::is_regular_file(job.mask, error);
}

std::string Duration(double seconds) {
    // Rounds to the nearest second: 65.4 gives "1:05" and 3725 gives "1:02:05".
    const long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BatchRun {
public:
    // The progress line is drawn only when the error stream is std::cerr.
    BatchRun(const BatchOptions& options, std::vector<Job> jobs, const fs::path& executable,
             const fs::path& scratch, std::ostream& out, std::ostream& err)
        : options_(options), jobs_(std::move(jobs)), executable_(executable), scratch_(scratch),
          out_(out), err_(err), terminal_(&err == &std::cerr) {}

    int Run() {
        if (options_.report) {
            // Truncated, so the report covers only this run.
            report_.open(*options_.report, std::ios::binary | std::ios::trunc);
            if (!report_)
                throw InputError("--report", PathText(*options_.report) + ": cannot be written");
        }
        std::vector<size_t> pending;
        for (size_t i = 0; i < jobs_.size(); ++i) {
            // The outputs are checked before the script error, so an image whose outputs exist is
            // skipped even if its area file is missing. The fractions are read from the existing
            // mask.
            if (!options_.force && OutputsExist(jobs_[i]))
                Record(jobs_[i],
                       Outcome{"skipped", {}, "outputs exist", 0, MaskFractions(jobs_[i].mask)});
            else if (!jobs_[i].error.empty())
                Record(jobs_[i], Outcome{"failed", {}, jobs_[i].error, 0, {}});
            else
                pending.push_back(i);
        }
        // The count of images that will actually run, used for the remaining-time estimate.
        toRun_ = pending.size();
        // Read once, before any child starts.
        const uint64_t budget = AvailableMemory();
        const InterruptFlag interrupt;
        std::vector<Running> running;
        size_t next = 0;
        bool stopping = false;
        while (next < pending.size() || !running.empty()) {
            // Each running child is terminated once, on the first interrupt. Later interrupts only
            // keep the loop waiting for the children to end.
            if (interrupt.Raised() && !stopping) {
                stopping = true;
                for (Running& job : running)
                    job.child->Terminate();
            }
            // A job starts when it fits the budget beside the running ones, or when nothing is
            // running, so an image larger than the whole budget still runs on its own. Example:
            // with a 8 GB budget and 5 GB estimated for the running jobs, a 4 GB job waits.
            while (
                !stopping && next < pending.size() && int(running.size()) < options_.jobs &&
                (running.empty() || MemoryInUse(running) + jobs_[pending[next]].memory <= budget))
                Start(pending[next++], running);
            bool ended = false;
            // r is not advanced after an erase, because the next child has moved into slot r.
            for (size_t r = 0; r < running.size();) {
                if (const auto exit = running[r].child->Poll()) {
                    Finish(running[r], *exit, stopping);
                    running.erase(running.begin() + std::ptrdiff_t(r));
                    ended = true;
                } else {
                    ++r;
                }
            }
            // Once stopping, nothing new starts, so without this break the loop would spin forever
            // once the children are gone.
            if (stopping && next < pending.size() && running.empty())
                break;
            ShowProgress();
            // The 50 ms pause is skipped after a child ends, so its replacement starts on the next
            // pass.
            if (!ended) {
                const timespec pause{0, 50'000'000};
                nanosleep(&pause, nullptr);
            }
        }
        progress_.Finish();
        // Images still pending when the loop broke off are counted as not started.
        for (size_t i = next; i < pending.size(); ++i)
            ++notStarted_;
        out_ << "batch: " << jobs_.size() << " images: " << done_ << " done, " << skipped_
             << " skipped, " << failed_ << " failed";
        if (interrupted_ || notStarted_)
            out_ << ", " << interrupted_ << " interrupted, " << notStarted_ << " not started";
        out_ << " in " << Duration(SecondsSince(start_)) << "\n";
        for (const std::string& failure : failures_)
            err_ << "selvage-host: batch: failed: " << failure << "\n";
        // An interrupt decides the exit code even when some images also failed.
        if (stopping)
            return kInterrupted;
        return failed_ ? kSomeFailed : kAllDone;
    }

private:
    struct Running {
        size_t job;
        std::unique_ptr<ChildProcess> child;
        fs::path errorLog;
        Clock::time_point started;
    };

    // A sum of the estimates, not of the memory the children actually use.
    uint64_t MemoryInUse(const std::vector<Running>& running) const {
        uint64_t total = 0;
        for (const Running& job : running)
            total += jobs_[job.job].memory;
        return total;
    }

    void Start(size_t index, std::vector<Running>& running) {
        const Job& job = jobs_[index];
        std::vector<std::string> arguments = {"filter",
                                              "--image",
                                              PathText(job.image),
                                              "--script",
                                              PathText(job.script),
                                              "--out",
                                              PathText(job.layer),
                                              "--mask-out",
                                              PathText(job.mask),
                                              "--batch"};
        if (options_.settings)
            arguments.insert(arguments.end(), {"--settings", *options_.settings});
        if (options_.module)
            arguments.insert(arguments.end(), {"--module", *options_.module});
        // Each child writes its errors to its own log in the scratch folder, named by the job
        // index. Finish reads the last line of that log.
        const fs::path log = scratch_ / ("job-" + std::to_string(index) + ".err");
        try {
            running.push_back({index, std::make_unique<ChildProcess>(executable_, arguments, log),
                               log, Clock::now()});
        } catch (const std::runtime_error& error) {
            Record(job, Outcome{"failed", {}, error.what(), 0, {}});
            ++finishedRuns_;
        }
    }

    void Finish(const Running& running, const ChildExit& exit, bool stopping) {
        const Job& job = jobs_[running.job];
        Outcome outcome;
        outcome.exit = exit;
        outcome.seconds = SecondsSince(running.started);
        outcome.message = LastLineOf(running.errorLog);
        if (exit.Succeeded()) {
            outcome.status = "done";
            outcome.fractions = MaskFractions(job.mask);
        } else {
            // A child that ends successfully during an interrupt still counts as done. Any other
            // ending is counted as interrupted once stopping has begun.
            outcome.status = stopping ? "interrupted" : "failed";
            if (outcome.message.empty())
                outcome.message = exit.Text();
        }
        ++finishedRuns_;
        Record(job, outcome);
    }

    // Any status other than done, skipped or interrupted counts as a failure and is listed again
    // after the summary.
    void Record(const Job& job, const Outcome& outcome) {
        ++recorded_;
        if (outcome.status == "done")
            ++done_;
        else if (outcome.status == "skipped")
            ++skipped_;
        else if (outcome.status == "interrupted")
            ++interrupted_;
        else {
            ++failed_;
            failures_.push_back(PathText(job.image) + ": " + Reason(outcome));
        }
        if (report_.is_open()) {
            report_ << ReportLine(job, outcome) << '\n';
            // Flushed after each line, so an interrupted run's report holds every image recorded
            // so far.
            report_.flush();
        }
        // Without a terminal, one plain line for every image that ran; on a terminal, a line
        // above the progress for every image that failed.
        const bool drawing = terminal_ && progress_.Active();
        // Ends the progress line before the failure is printed, so the drawn line and the message
        // do not mix.
        if (drawing && outcome.status == "failed")
            progress_.Finish();
        // Without a progress line, every image that ran gets a line. With one, only failures get a
        // line. Skipped images are never printed one by one.
        if ((!drawing && outcome.status != "skipped") || (drawing && outcome.status == "failed")) {
            err_ << "batch: " << recorded_ << "/" << jobs_.size() << " " << outcome.status << " "
                 << PathText(job.image);
            if (outcome.status != "done")
                err_ << ": " << Reason(outcome);
            else
                err_ << " (" << Number(outcome.seconds, "%.1f") << " s)";
            err_ << "\n";
        }
    }

    // "batch: 7/20 images (2 skipped, 1 failed), 0.41/s, 0:32 left", at most four times a second.
    void ShowProgress() {
        if (!terminal_ || !progress_.Active())
            return;
        // Redraws when 250 ms have passed or a new outcome was recorded. lastRecorded_ starts at
        // SIZE_MAX, so the first call always draws.
        if (Clock::now() - lastShown_ < std::chrono::milliseconds(250) &&
            recorded_ == lastRecorded_)
            return;
        lastShown_ = Clock::now();
        lastRecorded_ = recorded_;
        const double elapsed = SecondsSince(start_);
        std::string text =
            "batch: " + std::to_string(recorded_) + "/" + std::to_string(jobs_.size()) + " images";
        if (skipped_ || failed_)
            text += " (" + std::to_string(skipped_) + " skipped, " + std::to_string(failed_) +
                    " failed)";
        if (finishedRuns_ > 0 && elapsed > 0) {
            // The rate counts only runs that ended or could not start, so skipped images do not
            // inflate it. Example: 10 runs ended in 25 s gives 0.40/s; with 20 to run, the
            // remaining 10 take 25 s, shown as "0:25 left".
            const double rate = double(finishedRuns_) / elapsed;
            text += ", " + Number(rate, "%.2f") + "/s, " +
                    Duration(double(toRun_ - finishedRuns_) / rate) + " left";
        }
        progress_.Show(text);
    }

    // A reference: RunBatch's options must outlive the run.
    const BatchOptions& options_;
    std::vector<Job> jobs_;
    fs::path executable_;
    fs::path scratch_;
    std::ostream& out_;
    std::ostream& err_;
    bool terminal_;
    ProgressLine progress_;
    std::ofstream report_;
    // Set when the run is built, so the summary's time also covers the skip checks and the report
    // file.
    Clock::time_point start_ = Clock::now();
    size_t toRun_ = 0, finishedRuns_ = 0, recorded_ = 0, lastRecorded_ = SIZE_MAX;
    Clock::time_point lastShown_;
    size_t done_ = 0, skipped_ = 0, failed_ = 0, interrupted_ = 0, notStarted_ = 0;
    std::vector<std::string> failures_;
};

} // namespace

int RunBatch(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
             const fs::path& executable) {
    // Made only after the options and the output folder check out, and removed when RunBatch
    // returns. That is after Run has waited for every child.
    std::optional<ScratchFolder> scratch;
    BatchOptions options;
    std::vector<Job> jobs;
    try {
        options = ParseBatch(arguments);
        const std::vector<fs::path> images = ShardImages(options);
        std::error_code error;
        // The error is ignored here; the is_directory check below decides whether the output
        // folder can be used.
        fs::create_directories(options.outDir, error);
        if (!fs::is_directory(options.outDir, error))
            throw InputError("--out-dir", PathText(options.outDir) + ": cannot be made");
        if (options.script)
            CheckScript(*options.script);
        scratch.emplace();
        // Refuses any output name claimed twice before anything runs. Example: "a/cat.png" and
        // "b/cat.png" both give "cat-layer.png". Equal --layer and --mask patterns make a single
        // image claim one name twice.
        std::map<fs::path, fs::path> owners; // output -> image
        for (size_t i = 0; i < images.size(); ++i) {
            Job job;
            job.image = images[i];
            job.layer = options.outDir / OutputName(options.layerPattern, job.image, "--layer");
            job.mask = options.outDir / OutputName(options.maskPattern, job.image, "--mask");
            for (const fs::path& output : {job.layer, job.mask})
                if (const auto [it, fresh] = owners.emplace(output, job.image); !fresh)
                    throw InputError(PathText(output), "is the output of both " +
                                                           PathText(it->second) + " and " +
                                                           PathText(job.image));
            job.script = ScriptFor(options, job, i, scratch->Path());
            job.memory = BatchJobMemory(PngPixels(job.image));
            jobs.push_back(std::move(job));
        }
    } catch (const InputError& problem) {
        err << "selvage-host: " << problem.what() << "\n";
        return kBadArguments;
    } catch (const fs::filesystem_error& problem) {
        err << "selvage-host: batch: " << problem.what() << "\n";
        return kBadArguments;
    }
    BatchRun run(options, std::move(jobs), executable, scratch->Path(), out, err);
    try {
        // Run throws InputError only when the report cannot be written, which happens before any
        // child starts.
        return run.Run();
    } catch (const InputError& problem) {
        err << "selvage-host: " << problem.what() << "\n";
        return kBadArguments;
    }
}

#endif

} // namespace hostapp
