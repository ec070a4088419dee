#pragma once
// PNG files in and out of our host, through the PNG codec (png/png_codec.h, which says what it
// reads and how it refuses a file).
//
// ReadPng throws InputError naming the file for a missing or unreadable file and for everything
// the codec refuses, with the codec's words; images over the limits below are refused from
// their header, before anything is allocated for the pixels, and files over kMaxPngBytes are
// not read to the end. Running out of memory throws std::bad_alloc. ReadPngRows hands the image
// over row by row (png::DecodeRows). EncodePng makes the bytes of an 8-bit PNG with 1 to 4
// channels.
//
// Plain functions; any thread.

#include "png/png_codec.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hostapp {

// The largest image the host opens: at most 16777216 pixels on a side and 536870912 pixels
// (512 Mi) in all, from a file of at most 2 GiB - 1 bytes.
constexpr int64_t kMaxImageSide = int64_t(1) << 24;
constexpr int64_t kMaxImagePixels = int64_t(1) << 29;
constexpr size_t kMaxPngBytes = size_t(INT32_MAX);

using Image = png::Image;
using PngRowSink = png::RowSink;

Image ReadPng(const std::filesystem::path& file);
void ReadPngRows(const std::filesystem::path& file, const PngRowSink& sink);
Image DecodePng(const std::vector<uint8_t>& bytes, const std::filesystem::path& file);
std::vector<uint8_t> EncodePng(const Image& image);

} // namespace hostapp
