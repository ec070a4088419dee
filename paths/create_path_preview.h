#pragma once
// The preview pictures of the make-work-path dialog: bitmap 4000 + 10 i + j shows choke stop i
// (0, 25, 50, 75, 100 %) and tolerance stop j (0, 25, ..., 200 %).
//
// Each picture is drawn by the real trace: a small soft-edged flower (its edge fades over
// 4 pixels) is shown enlarged as a grey ramp, traced at the stop's level and tolerance, and the
// path is drawn over it with its knots. A tight choke pulls the outline into the core; a high
// tolerance leaves fewer knots and straighter sides.
//
// The build writes the 45 pictures as 8-bit Windows bitmap files for the dialog's resources
// (win/preview_gen.cpp). Pure functions; any thread.

#include <cstdint>
#include <vector>

inline constexpr int kPreviewWidth = 96;
inline constexpr int kPreviewHeight = 72;

// A bottom-up 8-bit palettised bitmap file (BITMAPFILEHEADER + BITMAPINFOHEADER + palette +
// pixels) for choke stop `chokeIndex` (0..4) and tolerance stop `toleranceIndex` (0..8).
std::vector<uint8_t> CreatePathPreviewBitmap(int chokeIndex, int toleranceIndex);
