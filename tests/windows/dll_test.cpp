// Checks of the built Windows DLLs: PE machine, exported names, the PiPL resources, which
// must equal the plug-in's own table byte for byte, and a cursor for every tool cursor number. The
// DLLs come from the win32 and win64 presets; the test is skipped (with a line saying so) when they
// have not been built.

#include "framework/cursor.h"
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

// Every cursor number the tools set that is not a system cursor (framework/cursor.h): the
// precise cursors, then by tool. Listed here rather than taken from the generator, so that a
// cursor the generator forgets fails.
constexpr int kToolCursors[] = {
    3200, 3201,                                     // Caps Lock: crosshair, eyedropper's
    3230, 3231, 3250, 3251,                         // keep and drop eyedroppers
    3260, 3261, 3262, 3271, 3272, 3311, 3312,       // magic brush, brush, airbrush
    3280, 3281, 3282, 3291, 3292, 3301, 3302,       // magic fill, bucket fill, wand
    3315, 3316, 3320, 3321, 3322, 3515,             // hand, navigator, zoom
    3331, 3332, 3360,                               // chisel, blur
    3341, 3342, 3343, 3350, 3351, 3352,             // keep and drop highlighters
    3375, 3401, 3402, 3403, 3404, 3405, 3407, 3408, // pen
    3409, 3513, 3514,                               // pen: Alt on the last anchor, closed paths
    3376, 3501, 3502, 3504, 3507, 3508,             // magic pen
};

uint32_t U16(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? uint32_t(b[at] | b[at + 1] << 8) : 0xFFFFFFFF;
}
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? U16(b, at) | U16(b, at + 2) << 16 : 0xFFFFFFFF;
}

// Each number is a cursor group (type 12) naming one 32 × 32 monochrome cursor image (type 1)
// with its hot spot on the image.
TEST_P(Dll, HoldsACursorForEveryToolCursorNumber) {
    const auto path = DllPath(GetParam());
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " has not been built (cmake --preset win32/win64)";
    std::string error;
    const auto file = pe::Read(path, error);
    ASSERT_TRUE(file) << error;
    ASSERT_TRUE(file->numberedTypeResources.contains(12));
    ASSERT_TRUE(file->numberedTypeResources.contains(1));
    const auto& groups = file->numberedTypeResources.at(12);
    const auto& images = file->numberedTypeResources.at(1);
    for (const int number : kToolCursors) {
        SCOPED_TRACE(number);
        ASSERT_FALSE(cursors::IsSystemCursor(number));
        ASSERT_TRUE(groups.contains(uint32_t(number)));
        const auto& group = groups.at(uint32_t(number));
        ASSERT_EQ(U16(group, 2), 2u); // cursors
        ASSERT_EQ(U16(group, 4), 1u); // one image
        EXPECT_EQ(U16(group, 6), 32u);
        EXPECT_EQ(U16(group, 8), 64u); // both masks
        const uint32_t image = U16(group, 18);
        ASSERT_TRUE(images.contains(image));
        const auto& bytes = images.at(image);
        EXPECT_LT(U16(bytes, 0), 32u); // hot spot
        EXPECT_LT(U16(bytes, 2), 32u);
        EXPECT_EQ(U32(bytes, 4), 40u); // BITMAPINFOHEADER
        EXPECT_EQ(U32(bytes, 8), 32u); // width
        EXPECT_EQ(U16(bytes, 18), 1u); // one bit per pixel
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Dll, testing::ValuesIn(kDlls), [](const auto& info) {
    return info.param.machine == 0x14C ? std::string("x86") : std::string("x64");
});

} // namespace
