// Natively our host runs without a window system: no colour dialog, and device contexts only
// as offscreen devices (hostapi/offscreen_device.h).
#if !defined(_WIN32)

#include "host/services/system_services.h"
#include "hostapi/offscreen_device.h"

#include <algorithm>
#include <cstring>

namespace hostapp::system {

// The prompt and colour are ignored, and the colour is left unchanged.
std::optional<bool> PickColour(const std::string&, uint8_t[3]) {
    return std::nullopt;
}

// Only offscreen devices are drawn to; any other context returns false.
bool Blit(const Framebuffer& framebuffer, const VRect& area, void* context) {
    host::TOffscreenDevice* device = host::AsOffscreenDevice(context);
    if (!device)
        return false;
    // The copy covers the area clipped to the device and to the framebuffer, with top and left
    // floored at 0. Rows 10 to 20 on a device 15 rows high copy rows 10 to 14.
    const int32_t top = std::max({area.top, 0}), left = std::max({area.left, 0});
    const int32_t bottom = std::min({area.bottom, device->height, framebuffer.height});
    const int32_t right = std::min({area.right, device->width, framebuffer.width});
    // An empty clipped area still counts as success.
    if (top >= bottom || left >= right)
        return true;
    const size_t bytes = size_t(right - left) * 4;
    for (int32_t row = top; row < bottom; ++row)
        std::memcpy(device->rgba + size_t(row) * size_t(device->rowBytes) + size_t(left) * 4,
                    framebuffer.Pixel(row, left), bytes);
    return true;
}

} // namespace hostapp::system

#endif
