/*
 * Copies a window's client area as drawn into a DIB, turns each pixel into opaque RGBA in a
 * Framebuffer and hands that to the PNG snapshot writer, whose reason on failure becomes the
 * result.
 */
#include "ui/win32/window_picture.h"

#include "ui/png_file.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {

std::optional<std::string> SaveClientArea(HWND window, const std::filesystem::path& file) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right, height = client.bottom;
    if (width < 1 || height < 1)
        return "the window has no pixels";
    const TWindowDc dc(window);
    const TDib picture(dc.Get(), width, height);
    if (!picture.Bits())
        return "no memory for the picture";
    BitBlt(picture.DC(), 0, 0, width, height, dc.Get(), 0, 0, SRCCOPY);
    // Finishes the queued BitBlt before the bits are read straight from memory.
    GdiFlush();
    Framebuffer pixels(VPoint{height, width});
    const uint32_t* source = picture.Bits(); // 0x00RRGGBB
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            const uint32_t p = source[size_t(v) * width + h];
            // 0x00336699 gives red 0x33, green 0x66, blue 0x99, with alpha always 0xFF.
            pixels.Set(VPoint{v, h}, Rgba{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 0xFF});
        }
    return WritePngSnapshot(pixels, file);
}

} // namespace ui::win32
