#pragma once
// FBinaryFile: a file of raw bytes, opened for reading or for reading and writing, with the
// few operations the preferences store needs (read, write, seek, size, cut at the position).
//
// Opening for reading and writing creates the file when it is missing and never truncates an
// existing one: callers write over what is there and cut the file where their data ends, so a
// file is never left empty by a failure between opening and writing.
//
// Every failure throws XFileError with a system error code (2 not found, 5 access denied, 39
// disk full, 29 write fault, 30 read fault, ...) and a text that names the file. A short read
// is not a failure: Read returns the bytes it got.
//
// Ownership: the object owns the open file and closes it when destroyed (errors on that
// close are ignored; call Flush to see them). Move-only. One thread at a time.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

class FBinaryFile {
public:
    enum class Access { Read, ReadWrite };

    FBinaryFile(const std::filesystem::path& path, Access access);
    // Takes over an open stream (it must allow what the caller will do with it); `name` is
    // used in error texts.
    FBinaryFile(std::FILE* adopted, std::string name);
    ~FBinaryFile();
    FBinaryFile(FBinaryFile&& other) noexcept;
    FBinaryFile& operator=(FBinaryFile&& other) noexcept;
    FBinaryFile(const FBinaryFile&) = delete;
    FBinaryFile& operator=(const FBinaryFile&) = delete;

    // Reads up to `size` bytes at the position; returns how many were read (fewer at the end).
    size_t Read(void* data, size_t size);
    // Writes all `size` bytes at the position.
    void Write(const void* data, size_t size);
    void Seek(uint64_t position);
    uint64_t Position();
    uint64_t Size();
    // Cuts the file at the current position: everything after it is removed.
    void CutHere();
    // Hands buffered data to the system; reports a failure (disk full) as XFileError.
    void Flush();

    const std::string& Name() const { return name_; }

private:
    enum class LastOp { None, Read, Write };
    [[noreturn]] void Fail(uint32_t code) const;
    [[noreturn]] void FailFromErrno(uint32_t fallback) const;
    void Switch(LastOp next);
    void Close() noexcept;

    std::FILE* file_ = nullptr;
    std::string name_;
    LastOp last_ = LastOp::None;
    // The size, known until the next write or cut (reading records asks for it each time).
    std::optional<uint64_t> size_;
};
