#pragma once
// Host result codes turned into exceptions where they are received.
//
// CheckHostError: 0 passes; -128 throws XCancel; -108 throws std::bad_alloc; any other code
// throws XPlugInError, which stores the system error code matching the host code (or the host
// code itself when there is none).

#include "base/os_error.h"

#include <cstdint>

class XPlugInError : public XOSError {
public:
    explicit XPlugInError(int16_t hostCode);
    int16_t HostCode() const noexcept { return hostCode_; }

    // The system error code the host code stands for, or the host code when none does.
    static uint32_t SystemCodeFor(int16_t hostCode);

private:
    int16_t hostCode_;
};

void CheckHostError(int16_t hostCode);
