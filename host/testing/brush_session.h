#pragma once
// A brush session to replay through selvage-host: a picture of a soft-edged, textured subject on
// a graded background, and a session script that samples keep colours on the subject and drop
// colours on the background with the eyedroppers, then paints one long magic-brush stroke of
// `drags` mouse moves around the subject's edge, and applies.
//
// Tests replay it to check that a script gives the same result every time; the benchmarks time
// it. Everything is made from the arguments alone.
//
// Plain functions; any thread.

#include "host/files/png_io.h"

#include <string>

namespace hostapp {

struct BrushSession {
    Image picture;      // RGB, width x height
    std::string script; // the session script (docs/session-scripts.md)
};

// `width` and `height` at least 32; `drags` at least 1.
BrushSession MakeBrushSession(int32_t width, int32_t height, int drags);

} // namespace hostapp
