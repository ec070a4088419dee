// The library's exported entry points: one per plug-in, each building its plug-in object for
// the call. No exception ever leaves them.

#include "hostapi/pipl.h"
#include "plugin/make_work_path_selection.h"
#include "plugin/selvage_filter.h"
#include "plugin/selvage_selection.h"

#include <cstdint>

#if defined(_WIN32)
#include "platform/win32/win32_platform.h"
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        platform::SetModuleHandle(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
#endif

#if defined(_WIN32)
#define SELVAGE_ENTRY extern "C" void __cdecl
#else
#define SELVAGE_ENTRY extern "C" __attribute__((visibility("default"))) void
#endif

namespace {

template <class Plugin> void Run(int16_t selector, void* block, intptr_t* data, int16_t* result) {
    try {
        Plugin plugin;
        plugin.Main(selector, block, data, result);
    } catch (...) {
        if (result && selector != 0)
            *result = 1;
    }
}

} // namespace

SELVAGE_ENTRY SELVAGEFILTER(int16_t selector, void* block, intptr_t* data, int16_t* result) {
    Run<TSelvageFilter>(selector, block, data, result);
}

SELVAGE_ENTRY SELVAGESELECTION(int16_t selector, void* block, intptr_t* data, int16_t* result) {
    Run<TSelvageSelection>(selector, block, data, result);
}

SELVAGE_ENTRY MAKEWORKPATHSELECTION(int16_t selector, void* block, intptr_t* data,
                                    int16_t* result) {
    Run<TMakeWorkPathSelection>(selector, block, data, result);
}

#if !defined(_WIN32)
// A shared object has no resources: our host reads the property lists through this accessor.
// Returns 0 past the last list; the bytes stay valid for the life of the library.
extern "C" __attribute__((visibility("default"))) int SelvagePipl(int index, int* resourceId,
                                                                  const uint8_t** data, int* size) {
    static const auto lists = [] {
        std::vector<std::vector<uint8_t>> all;
        for (const pipl::PluginInfo& plugin : pipl::Plugins())
            all.push_back(pipl::Encode(plugin, pipl::NativeArchitecture()));
        return all;
    }();
    if (index < 0 || size_t(index) >= lists.size())
        return 0;
    *resourceId = pipl::Plugins()[size_t(index)].resourceId;
    *data = lists[size_t(index)].data();
    *size = int(lists[size_t(index)].size());
    return 1;
}
#endif
