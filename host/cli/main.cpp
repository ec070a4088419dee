// selvage-host: our host of the plug-in interface on the command line (host/cli/command_line.h).

#include "host/cli/command_line.h"

#include <cstdio>
#include <iostream>
#include <new>

namespace {

// Whatever escapes the command line (only running out of memory while the arguments are read
// can) is one line and exit 2, never an abort.
template <class Body> int Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fputs("selvage-host: out of memory; nothing was written\n", stderr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "selvage-host: %s; nothing was written\n", error.what());
    }
    return 2;
}

} // namespace

#if defined(_WIN32)
#include "host/win32/win32_host_window.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    return Guarded([&] {
        std::vector<std::string> arguments;
        for (int i = 1; i < argc; ++i) {
            const int size =
                WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
            std::string text(size_t(size > 0 ? size - 1 : 0), '\0');
            WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), size, nullptr, nullptr);
            arguments.push_back(text);
        }
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        const hostapp::HostMainWindow window;
        return hostapp::RunCommandLine(arguments, std::cout, std::cerr,
                                       std::filesystem::path(path));
    });
}
#else
int main(int argc, char** argv) {
    return Guarded([&] {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        std::error_code error;
        std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
        if (error)
            executable = argv[0];
        return hostapp::RunCommandLine(arguments, std::cout, std::cerr, executable);
    });
}
#endif
