/*
 * Reads whole files and stages writes under temporary names, renaming them onto their destinations
 * only on Commit; the destructor removes any temporary still recorded.
 */
#include "host/file_io.h"

#include "host/input_error.h"

#include <cstdio>
#include <fstream>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace hostapp {

namespace {

std::string Name(const std::filesystem::path& file) {
    return PathText(file);
}

int ProcessId() {
#if defined(_WIN32)
    return int(GetCurrentProcessId());
#else
    return int(getpid());
#endif
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(_WIN32)
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    std::error_code error;
    // Renaming replaces an existing destination, as MOVEFILE_REPLACE_EXISTING does on Windows.
    std::filesystem::rename(from, to, error);
    return !error;
#endif
}

} // namespace

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file) {
    std::error_code error;
    // Missing files and folders get their own messages before opening, so the thrown InputError
    // says why.
    if (!std::filesystem::exists(file, error))
        throw InputError(Name(file), "no such file");
    if (std::filesystem::is_directory(file, error))
        throw InputError(Name(file), "is a folder, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw InputError(Name(file), "cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad())
        throw InputError(Name(file), "cannot be read");
    return bytes;
}

StagedFiles::~StagedFiles() {
    for (const Entry& entry : entries_) {
        std::error_code error;
        std::filesystem::remove(entry.temporary, error);
    }
}

void StagedFiles::Stage(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::path temporary = file;
    // The process id keeps concurrent runs apart and the index keeps one run's outputs apart, so
    // out.png becomes out.png.part-4242-0.
    temporary += ".part-" + std::to_string(ProcessId()) + "-" + std::to_string(entries_.size());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw InputError(Name(file),
                             "cannot be written (check the folder exists and is writable)");
        // Recorded before writing, so a failed write still leaves the temporary for the destructor
        // to remove.
        entries_.push_back({temporary, file});
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.flush();
        if (!out)
            throw InputError(Name(file), "could not be written completely (is the disk full?)");
    }
}

void StagedFiles::Commit() {
    // Entries are cleared only after every rename succeeds; on a throw the destructor removes the
    // temporaries still present.
    for (const Entry& entry : entries_)
        if (!ReplaceFile(entry.temporary, entry.destination))
            throw InputError(Name(entry.destination), "cannot be replaced");
    entries_.clear();
}

} // namespace hostapp
