#pragma once
// The PNG files of session scripts: a headless view's pixels written as a snapshot (RGB, 8
// bits; the file is written beside its final name and renamed into place, so a failed write
// never leaves half a picture under that name), and gray pictures read for the areas.

#include "ui/framebuffer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Returns a one-line reason when the file cannot be written (memory for the encoding included).
std::optional<std::string> WritePngSnapshot(const Framebuffer& pixels,
                                            const std::filesystem::path& file);

// A picture as one gray byte per pixel, row by row.
struct TGrayPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> gray;
};

// Reads a PNG of any colour type at up to 8 bits as gray (colours by their luminance; an alpha
// channel is ignored), through png/png_codec.h, which refuses damaged files. Files larger than
// `maxPixels` are refused before their pixels are decoded. Throws std::runtime_error with a
// one-line reason, std::bad_alloc when memory runs out.
TGrayPicture ReadGrayPng(const std::filesystem::path& file, int64_t maxPixels);

} // namespace ui
