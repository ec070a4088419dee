#pragma once
// A small reader of Windows PE files for the checks of our DLLs: the machine, the exported
// names and the resources of a given type. It reads the file as bytes and trusts nothing in it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pe {

struct File {
    uint16_t machine = 0; // 0x14C i386, 0x8664 x86-64
    bool isDll = false;
    bool isPe32Plus = false;
    std::vector<std::string> exports;
    // Resources of named types (upper-cased type name) by numeric id.
    std::map<std::string, std::map<uint32_t, std::vector<uint8_t>>> namedTypeResources;
    // Resources of numbered types (1 cursor images, 12 cursor groups, ...) by numeric id.
    std::map<uint32_t, std::map<uint32_t, std::vector<uint8_t>>> numberedTypeResources;
};

// Reads a PE file; nullopt with `error` set when it is not a well-formed one.
std::optional<File> Read(const std::filesystem::path& path, std::string& error);

} // namespace pe
