// selvage-host: our host of the plug-in interface on the command line (host/command_line.h).

#include "host/command_line.h"

#include <iostream>

#if defined(_WIN32)
#include "host/win32_host_window.h"

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(size_t(size > 0 ? size - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, text.data(), size, nullptr, nullptr);
        arguments.push_back(text);
    }
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const hostapp::HostMainWindow window;
    return hostapp::RunCommandLine(arguments, std::cout, std::cerr, std::filesystem::path(path));
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::error_code error;
    std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", error);
    if (error)
        executable = argv[0];
    return hostapp::RunCommandLine(arguments, std::cout, std::cerr, executable);
}
#endif
