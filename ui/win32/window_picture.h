#pragma once
// A window's client area as it is drawn, written as a PNG file (the snapshot writer of the
// headless views). Host thread only.

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

namespace ui::win32 {

// Returns a one-line reason when the picture cannot be taken or written.
std::optional<std::string> SaveClientArea(HWND window, const std::filesystem::path& file);

} // namespace ui::win32
