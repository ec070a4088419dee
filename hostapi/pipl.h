#pragma once
// The plug-in property lists by which a host finds the library's three plug-ins.
//
// One table describes them; Encode turns an entry into the exact bytes of a PiPL resource.
// The Windows builds embed those bytes as resources 16000-16002 (win/pipl_gen.cpp writes them
// at build time from this same code); the native library hands them out through an exported
// accessor, since a shared object has no resources for our host to read.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace pipl {

// Which code property names the entry point: 'wx86' in the 32-bit DLL, '8664' in the 64-bit
// one (and natively).
enum class Architecture { X86, X64 };

struct PluginInfo {
    int resourceId;
    uint32_t kind;        // '8BFM' filter or '8BSM' selection
    const char* name;     // menu name
    const char* category; // menu category
    uint32_t version;     // interface version, major << 16 | minor
    const char* entryPoint;
    bool hasFilterCaseInfo;
};

const std::span<const PluginInfo> Plugins();

// The resource bytes of one plug-in's property list.
std::vector<uint8_t> Encode(const PluginInfo& plugin, Architecture architecture);

// The architecture this build runs as.
constexpr Architecture NativeArchitecture() {
    return sizeof(void*) == 8 ? Architecture::X64 : Architecture::X86;
}

// A parsed property of a PiPL resource (what a host reads back).
struct Property {
    uint32_t vendor;
    uint32_t key;
    int32_t id;
    std::vector<uint8_t> data; // padded as stored
};

// Reads a PiPL resource; returns false when the bytes are not a well-formed list.
bool Decode(std::span<const uint8_t> bytes, std::vector<Property>& properties);

} // namespace pipl
