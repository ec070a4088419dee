// Natively our host runs without a window system: no colour dialog, no device contexts.
#if !defined(_WIN32)

#include "host/system_services.h"

namespace hostapp::system {

std::optional<bool> PickColour(const std::string&, uint8_t[3]) {
    return std::nullopt;
}

bool Blit(const Framebuffer&, const VRect&, void*) {
    return false;
}

} // namespace hostapp::system

#endif
