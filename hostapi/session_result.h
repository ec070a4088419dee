#pragma once
// A result the plug-in returns to our own host (a convention between the two, not part of the
// host interface): the session script named by SELVAGE_SESSION_SCRIPT could not be read, so the
// session never started and the document is unchanged. The plug-in has already shown the
// one-line reason ("line N: reason"); selvage-host turns this result into its bad-input exit
// code. Positive, like every result whose error the plug-in has reported itself.

#include <cstdint>

namespace host {
inline constexpr int16_t kSessionScriptRejected = 1111;
} // namespace host
