/*
 * Converts a 16-bit host result into a system error code through a fixed table, and throws the
 * exception that matches the host code.
 */
#include "hostapi/plugin_error.h"

#include <new>

uint32_t XPlugInError::SystemCodeFor(int16_t hostCode) {
    struct Pair {
        int16_t host;
        uint32_t system;
    };
    static constexpr Pair kTable[] = {
        {-128, 1223}, {-19, 30},  {-20, 29},   {-23, 110}, {-34, 39}, {-36, 1117},
        {-43, 2},     {-46, 108}, {-45, 6009}, {-50, 87},  {-108, 8}, {-109, 6},
    };
    // A linear search; an unlisted code such as -1 comes back as 0xFFFFFFFF.
    for (const Pair& pair : kTable)
        if (pair.host == hostCode)
            return pair.system;
    // Not listed: the host code itself, as the 32-bit pattern of the signed value.
    return uint32_t(int32_t(hostCode));
}

XPlugInError::XPlugInError(int16_t hostCode)
    : XOSError(SystemCodeFor(hostCode)), hostCode_(hostCode) {}

// -128 and -108 are handled before the default, so they never become XPlugInError.
void CheckHostError(int16_t hostCode) {
    switch (hostCode) {
    case 0:
        return;
    case -128:
        throw XCancel();
    case -108:
        throw std::bad_alloc();
    default:
        throw XPlugInError(hostCode);
    }
}
