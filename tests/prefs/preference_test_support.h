#pragma once
// Helpers for tests of the preferences store: a temporary folder of real files, byte builders
// for record files, and a headless platform whose application-data folder is the temporary
// folder.

#include "platform/headless/headless_platform.h"
#include "prefs/preference_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace preftest {

using Bytes = std::vector<uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("selvage-prefs-" + std::to_string(random()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes U32(uint32_t v) {
    Bytes b(4);
    PutU32(b.data(), v);
    return b;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes Text(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// One record: magic, tag, length, data.
inline Bytes Record(uint32_t tag, const Bytes& data) {
    return U32(kPreferenceMagic) + U32(tag) + U32(uint32_t(data.size())) + data;
}

inline Bytes Header(std::string_view version = "Selvage 4.0.1") {
    return Record(kHeaderTag, Text(version));
}

// A headless platform installed for the test, with the application-data folder in `folder`.
class ScopedHeadless {
public:
    explicit ScopedHeadless(const std::filesystem::path& folder)
        : platform_(folder), scope_(platform_) {}
    platform::HeadlessPlatform& operator*() { return platform_; }
    platform::HeadlessPlatform* operator->() { return &platform_; }

private:
    platform::HeadlessPlatform platform_;
    platform::ScopedPlatform scope_;
};

} // namespace preftest
