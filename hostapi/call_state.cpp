/*
 * Returns the single process-wide call state, built on first use.
 */
#include "hostapi/call_state.h"

TCallState& CallState() {
    static TCallState state;
    return state;
}
