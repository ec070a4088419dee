// Build-time tool: writes the PiPL resources of the Windows DLL from the plug-in's own table.
// Usage: pipl_gen x86|x64 OUTPUT_FOLDER  -> OUTPUT_FOLDER/pipl_<id>.bin for every plug-in.

#include "hostapi/pipl.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "x86") != 0 && std::strcmp(argv[1], "x64") != 0)) {
        std::fprintf(stderr, "usage: pipl_gen x86|x64 OUTPUT_FOLDER\n");
        return 2;
    }
    const auto architecture =
        std::strcmp(argv[1], "x86") == 0 ? pipl::Architecture::X86 : pipl::Architecture::X64;
    for (const pipl::PluginInfo& plugin : pipl::Plugins()) {
        const auto bytes = pipl::Encode(plugin, architecture);
        const std::string file =
            std::string(argv[2]) + "/pipl_" + std::to_string(plugin.resourceId) + ".bin";
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "pipl_gen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
