/*
 * The text comes from the platform's message for the code.
 */
#include "base/os_error.h"

#include "platform/platform.h"

XOSError::XOSError(uint32_t code)
    : std::runtime_error(platform::Platform().SystemErrorText(code)), code_(code) {}
