#pragma once
// The drawing context of a view without a window system.
//
// The display service draws into a platform context: on Windows a device context, natively an
// opaque pointer whose pixels the host keeps for itself. A headless view that wants the drawn
// pixels back passes a TOffscreenDevice as its context: the host recognises it by its leading
// tag and copies every composed rectangle into the device's pixels (RGBA, alpha 255), clipped
// to the device. Any other native context stays opaque.
//
// Both sides of the interface are built from this header, natively and in the same process.

#include <cstdint>

namespace host {

struct TOffscreenDevice {
    static constexpr uint32_t kTag = 0x53764F44; // 'SvOD'

    uint32_t tag = kTag;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0; // bytes from one row to the next, at least width * 4
    uint8_t* rgba = nullptr;
};

// The device behind a native platform context, or null when the context is not one.
inline TOffscreenDevice* AsOffscreenDevice(void* context) {
    auto* device = static_cast<TOffscreenDevice*>(context);
    return device && device->tag == TOffscreenDevice::kTag && device->rgba ? device : nullptr;
}

} // namespace host
