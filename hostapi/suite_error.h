#pragma once
// Errors of the host's suites (the channel ports), turned into exceptions by CheckSuiteError:
// 0 passes; -148 (and -108, which some hosts use for the same) throws suites::bad_alloc;
// 'STOP' or 'stop' throws suites::user_canceled; any other code throws
// suites::generic_exception with the code's text.

#include <cstdint>
#include <new>
#include <stdexcept>

namespace suites {

class bad_alloc : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "Out of memory"; }
};

class generic_exception : public std::runtime_error {
public:
    explicit generic_exception(int32_t code);
    int32_t Code() const noexcept { return code_; }

    // The fixed text of a suite error code.
    static const char* TextFor(int32_t code);

private:
    int32_t code_;
};

class user_canceled : public generic_exception {
public:
    user_canceled() : generic_exception(0x73746F70 /* 'stop' */) {}
};

} // namespace suites

void CheckSuiteError(int32_t code);

// CheckSuiteError for a channel-port transfer: the host's cancel becomes XCancel (1223), the
// cancel every long operation of the plug-in raises, so callers need to catch only one kind.
void CheckPortResult(int32_t code);

// A suite function the host left out (null) is an unimplemented suite.
template <class F> F RequireSuiteFunction(F function) {
    if (!function)
        throw suites::generic_exception(0x21494D50 /* '!IMP' */);
    return function;
}
