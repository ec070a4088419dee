/*
 * Holds the one installed end-tracking handler in a file-level function pointer. EndTracking calls
 * the handler when one is set and otherwise does nothing.
 */
#include "history/end_tracking.h"

#include <utility>

namespace framework {

namespace {
EndTrackingHandler endTrackingHandler = nullptr;
} // namespace

EndTrackingHandler SetEndTrackingHandler(EndTrackingHandler handler) {
    return std::exchange(endTrackingHandler, handler);
}

void EndTracking() {
    if (endTrackingHandler)
        endTrackingHandler();
}

} // namespace framework
