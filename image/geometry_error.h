#pragma once
// XGeometryError: a region operation (create, combine, set, offset, read the box) failed. It
// carries the operating system's error code for the failure (natively, where regions are
// computed in our own process, a failed allocation is reported as code 8, not enough memory).

#include "base/os_error.h"

#include <cstdint>

class XGeometryError : public XOSError {
public:
    static constexpr uint32_t kOutOfMemory = 8; // ERROR_NOT_ENOUGH_MEMORY
    explicit XGeometryError(uint32_t code) : XOSError(code) {}
};
