#pragma once
// The few services our host takes from the operating system: the colour picker dialog and the
// transfer of a composed framebuffer to a device context. Windows has both
// (win32_system_services.cpp); natively there is no window system, so neither exists and the
// callers fall back to their scripted or offscreen behaviour.
//
// Host thread only.

#include "host/services/display.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hostapp::system {

// Shows the system colour dialog with a prompt and a starting colour. Returns nullopt when
// there is no such dialog; otherwise true with `rgb` set when the user pressed OK, false when
// cancelled.
std::optional<bool> PickColour(const std::string& prompt, uint8_t rgb[3]);

// Copies `area` (framebuffer coordinates) of the framebuffer to the device context at the same
// position. Returns false when there is no device to draw to.
bool Blit(const Framebuffer& framebuffer, const VRect& area, void* context);

} // namespace hostapp::system
