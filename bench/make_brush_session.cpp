// Writes a brush session for timing whole scripted runs of selvage-host: FOLDER/picture.png and
// FOLDER/session.txt (host/testing/brush_session.h), e.g. a 600 x 400 picture and a magic-brush
// stroke of 1000 drags:
//   make_brush_session FOLDER 600 400 1000
// bench/scripted_session.sh times the run.

#include "host/files/file_io.h"
#include "host/testing/brush_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_brush_session FOLDER WIDTH HEIGHT DRAGS\n");
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]), drags = std::atoi(argv[4]);
    if (width < 32 || height < 32 || width > 10000 || height > 10000 || drags < 1 ||
        drags > 100000) {
        std::fprintf(stderr, "make_brush_session: sizes 32 to 10000, drags 1 to 100000\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    const hostapp::BrushSession session = hostapp::MakeBrushSession(width, height, drags);
    const std::vector<uint8_t> png = hostapp::EncodePng(session.picture);
    std::ofstream(folder / "picture.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(folder / "session.txt", std::ios::binary) << session.script;
    return 0;
}
