#pragma once
// Writing a headless view's pixels as a PNG file (RGB, 8 bits), for a session script's
// snapshots. The file is written beside its final name and renamed into place, so a failed
// write never leaves half a picture under that name.

#include "ui/headless/framebuffer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace ui {

// Returns a one-line reason when the file cannot be written.
std::optional<std::string> WritePngSnapshot(const Framebuffer& pixels,
                                            const std::filesystem::path& file);

} // namespace ui
