#pragma once
// Guarded<Callback>: a callback our host hands a plug-in, made safe to call from C.
//
// A plug-in calls our services from its own frames, often compiled against its own C++ runtime
// (each Windows module carries one), so an exception leaving a service would unwind through
// code that cannot handle it. Every procedure the host puts into a record or suite table is
// therefore Guarded<&Service::Function>::Call: it runs the function and turns whatever it
// throws into the answer the interface has for failure, by result type:
//  - OSErr: memFullErr (-108) when memory ran out, otherwise errPlugInHostInsufficient (-30900,
//    "the host could not provide the service");
//  - SPErr: memFullErr when memory ran out, otherwise kSPLogicError;
//  - pointers, handles, sizes and Boolean answers: null / 0 / false ("no such thing");
//  - nothing for procedures without a result.
// Sizes share their C type (int32) with SPErr; their guard is Guarded<&F, Failure::Zero>.
//
// Stateless; any thread the callback itself may run on.

#include "hostapi/host_api.h"

#include <new>
#include <type_traits>

namespace hostapp {

enum class Failure { ErrorCode, Zero };

namespace detail {

template <class Result, Failure failure> struct FailureAnswer {
    static Result OutOfMemory() { return Result{}; }
    static Result Other() { return Result{}; }
};
template <> struct FailureAnswer<OSErr, Failure::ErrorCode> {
    static OSErr OutOfMemory() { return host::memFullErr; }
    static OSErr Other() { return host::errPlugInHostInsufficient; }
};
template <> struct FailureAnswer<SPErr, Failure::ErrorCode> {
    static SPErr OutOfMemory() { return host::memFullErr; }
    static SPErr Other() { return host::kSPLogicError; }
};

} // namespace detail

template <auto Callback, Failure failure = Failure::ErrorCode> struct Guarded;

template <class Result, class... Arguments, Result (*Callback)(Arguments...), Failure failure>
struct Guarded<Callback, failure> {
    static Result Call(Arguments... arguments) noexcept {
        using Answer = detail::FailureAnswer<Result, failure>;
        try {
            return Callback(arguments...);
        } catch (const std::bad_alloc&) {
            if constexpr (!std::is_void_v<Result>)
                return Answer::OutOfMemory();
        } catch (...) {
            if constexpr (!std::is_void_v<Result>)
                return Answer::Other();
        }
    }
};

} // namespace hostapp
