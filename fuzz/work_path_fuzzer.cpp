// libFuzzer target: arbitrary bytes as a work path's records.
//
// The first four bytes give the document's height and width (1 to 4096 each); the rest are the
// records. Reading either gives a path or throws std::runtime_error naming the first malformed
// record; a path read is drawn as SVG, whose size follows from the path alone.

#include "host/files/work_path.h"

#include <cstdlib>
#include <span>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const int32_t height = 1 + ((data[0] << 8 | data[1]) % 4096);
    const int32_t width = 1 + ((data[2] << 8 | data[3]) % 4096);
    try {
        const hostapp::WorkPath path =
            hostapp::ReadWorkPath(std::span<const uint8_t>(data + 4, size - 4), width, height);
        size_t knots = 0;
        for (const hostapp::PathSubpath& subpath : path.subpaths)
            knots += subpath.knots.size();
        if (knots > size / 26)
            std::abort(); // one record per knot at least
        (void)hostapp::WorkPathSvg(path, width, height);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
