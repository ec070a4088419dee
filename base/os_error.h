#pragma once
// The system's exceptions that carry a Windows system error code.
//
// XOSError is a standard runtime error plus a 32-bit system error code; its text is the
// operating system's message for that code. XFileError, XCancel and XPlugInError derive from it
// (XGeometryError, image/geometry_error.h, too). A cancel is XCancel with code 1223.

#include <cstdint>
#include <stdexcept>
#include <string>

class XOSError : public std::runtime_error {
public:
    explicit XOSError(uint32_t code);
    XOSError(uint32_t code, const std::string& text) : std::runtime_error(text), code_(code) {}
    uint32_t Code() const noexcept { return code_; }

private:
    uint32_t code_;
};

// A file could not be read or written; the code is the host or system code of the failure
// (the preferences reader uses the host codes -50 and -39).
class XFileError : public XOSError {
public:
    using XOSError::XOSError;
};

// The user cancelled a long operation (Escape) or the host reported a cancel.
class XCancel : public XOSError {
public:
    static constexpr uint32_t kCode = 1223; // ERROR_CANCELLED
    XCancel() : XOSError(kCode) {}
};
