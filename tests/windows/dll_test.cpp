// Checks of the built Windows DLLs: PE machine, exported names and the PiPL resources, which
// must equal the plug-in's own table byte for byte. The DLLs come from the win32 and win64
// presets; the test is skipped (with a line saying so) when they have not been built.

#include "hostapi/pipl.h"
#include "windows/pe_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct DllCase {
    const char* environment; // variable naming the DLL
    const char* defaultPath; // relative to the source tree
    uint16_t machine;
    pipl::Architecture architecture;
};

const DllCase kDlls[] = {
    {"SELVAGE_DLL32", "build/win32/win/Selvage.8bf", 0x14C, pipl::Architecture::X86},
    {"SELVAGE_DLL64", "build/win64/win/Selvage64.8bf", 0x8664, pipl::Architecture::X64},
};

std::filesystem::path DllPath(const DllCase& c) {
    if (const char* p = std::getenv(c.environment); p && *p)
        return p;
    return std::filesystem::path(SELVAGE_SOURCE_DIR) / c.defaultPath;
}

class Dll : public testing::TestWithParam<DllCase> {};

TEST_P(Dll, MachineExportsAndPropertyLists) {
    const DllCase& c = GetParam();
    const auto path = DllPath(c);
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " has not been built (cmake --preset win32/win64)";
    std::string error;
    const auto file = pe::Read(path, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->machine, c.machine);
    EXPECT_TRUE(file->isDll);
    EXPECT_EQ(file->isPe32Plus, c.machine == 0x8664);

    auto exports = file->exports;
    std::sort(exports.begin(), exports.end());
    EXPECT_EQ(exports, (std::vector<std::string>{"HostWndProc", "MAKEWORKPATHSELECTION",
                                                 "SELVAGEFILTER", "SELVAGESELECTION"}));

    ASSERT_TRUE(file->namedTypeResources.contains("PIPL"));
    const auto& lists = file->namedTypeResources.at("PIPL");
    ASSERT_EQ(lists.size(), 3u);
    for (const pipl::PluginInfo& plugin : pipl::Plugins()) {
        SCOPED_TRACE(plugin.resourceId);
        ASSERT_TRUE(lists.contains(uint32_t(plugin.resourceId)));
        EXPECT_EQ(lists.at(uint32_t(plugin.resourceId)), pipl::Encode(plugin, c.architecture));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Dll, testing::ValuesIn(kDlls), [](const auto& info) {
    return info.param.machine == 0x14C ? std::string("x86") : std::string("x64");
});

} // namespace
