/*
 * Maps suite result codes to the exceptions of the suites namespace, gives fixed texts for known
 * four-character codes, and narrows a channel-port cancel to XCancel.
 */
#include "hostapi/suite_error.h"

#include "base/os_error.h"
#include "hostapi/host_api.h"

namespace suites {

const char* generic_exception::TextFor(int32_t code) {
    switch (code) {
    // Codes are compared as the signed 32-bit value of the four characters.
    case int32_t(FourCC("!IMP")):
        return "Suite is unimplemented";
    case int32_t(FourCC("BkRg")):
        return "Block size out of range";
    case int32_t(FourCC("Parm")):
        return "Bad parameter";
    case int32_t(FourCC("fbar")):
        return "Logic error";
    case int32_t(FourCC("intr")):
        return "Operation interrupted";
    case int32_t(FourCC("stop")):
        return "User canceled";
    default:
        return "Unknown suite error";
    }
}

generic_exception::generic_exception(int32_t code)
    : std::runtime_error(TextFor(code)), code_(code) {}

} // namespace suites

void CheckSuiteError(int32_t code) {
    if (code == 0)
        return;
    // Memory is tested before cancel. An 'STOP' code still surfaces as user_canceled, which
    // carries the 'stop' code and its text.
    if (code == host::kSPOutOfMemoryError || code == host::memFullErr)
        throw suites::bad_alloc();
    if (code == int32_t(FourCC("STOP")) || code == int32_t(FourCC("stop")))
        throw suites::user_canceled();
    throw suites::generic_exception(code);
}

void CheckPortResult(int32_t code) {
    try {
        CheckSuiteError(code);
    } catch (const suites::user_canceled&) {
        throw XCancel();
    }
}
