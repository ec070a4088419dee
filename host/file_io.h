#pragma once
// Whole-file reads and all-or-nothing writes.
//
// ReadFileBytes throws InputError naming the file when it is missing, unreadable or a folder.
// StagedFiles writes each output under a temporary name beside its destination and renames all
// of them only when Commit() is called; destroyed without a commit, it removes the temporary
// files, so a failed run leaves nothing behind (and never a half-written file).
//
// Host thread only.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hostapp {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& file);

class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Writes the bytes to a temporary file beside `file`; throws InputError naming `file` when
    // that fails (a missing folder, no permission, a full disk).
    void Stage(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
    // Renames every staged file onto its destination (replacing what is there).
    void Commit();

private:
    struct Entry {
        std::filesystem::path temporary;
        std::filesystem::path destination;
    };
    std::vector<Entry> entries_;
};

} // namespace hostapp
