#pragma once
// A result the plug-in returns to our own host (a convention between the two, not part of the
// host interface): the session script named by kSessionScriptVariable could not be read, so the
// session never started and the document is unchanged. The plug-in has already shown the
// one-line reason ("line N: reason"); selvage-host turns this result into its bad-input exit
// code. Positive, like every result whose error the plug-in has reported itself.

#include <cstdint>

namespace host {
// The environment variable through which our host names the session script to replay: the
// script's path, set for the duration of the call.
inline constexpr char kSessionScriptVariable[] = "SELVAGE_SESSION_SCRIPT";
inline constexpr int16_t kSessionScriptRejected = 1111;
} // namespace host
