// Writes a batch of photos with trimaps for timing selvage-host batch: COUNT pictures of the
// bundled cat (samples/chelsea.png) scaled to between MIN and MAX megapixels, NAME.png and
// NAME_trimap.png, the trimap made from samples/chelsea-selection.png: white well inside the
// cat, black well outside, grey along the edge. Each picture is tinted a little differently.
//   make_batch_images FOLDER COUNT MIN_MP MAX_MP
// bench/batch_throughput.sh runs the batch on them.

#include "host/files/png_io.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

void Write(const std::filesystem::path& file, const hostapp::Image& image) {
    const std::vector<uint8_t> png = hostapp::EncodePng(image);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: make_batch_images FOLDER COUNT MIN_MP MAX_MP\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const double low = std::atof(argv[3]), high = std::atof(argv[4]);
    if (count < 1 || count > 10000 || low < 0.01 || high < low || high > 100) {
        std::fprintf(stderr, "make_batch_images: 1 to 10000 images of 0.01 to 100 MP\n");
        return 2;
    }
    const std::filesystem::path samples = std::filesystem::path(SELVAGE_SAMPLES);
    const hostapp::Image cat = hostapp::ReadPng(samples / "chelsea.png");
    const hostapp::Image selection = hostapp::ReadPng(samples / "chelsea-selection.png");
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    auto inside = [&](int x, int y) {
        x = std::clamp(x, 0, selection.width - 1);
        y = std::clamp(y, 0, selection.height - 1);
        return selection.pixels[(size_t(y) * size_t(selection.width) + size_t(x)) *
                                size_t(selection.channels)] >= 128;
    };
    for (int i = 0; i < count; ++i) {
        const double megapixels = count == 1 ? low : low + (high - low) * i / (count - 1);
        const double scale = std::sqrt(megapixels * 1e6 / (double(cat.width) * cat.height));
        const int width = int(cat.width * scale), height = int(cat.height * scale);
        hostapp::Image photo{width, height, 3, {}}, trimap{width, height, 1, {}};
        photo.pixels.reserve(size_t(width) * size_t(height) * 3);
        trimap.pixels.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int sx = int(x / scale), sy = int(y / scale);
                const uint8_t* rgb = &cat.pixels[(size_t(sy) * size_t(cat.width) + size_t(sx)) *
                                                 size_t(cat.channels)];
                for (int c = 0; c < 3; ++c)
                    photo.pixels.push_back(
                        uint8_t(std::clamp(rgb[c] + (c == i % 3 ? i % 7 : 0), 0, 255)));
                const bool here = inside(sx, sy);
                bool edge = false;
                for (int d : {-3, 3})
                    edge = edge || inside(sx + d, sy) != here || inside(sx, sy + d) != here;
                trimap.pixels.push_back(edge ? 128 : here ? 255 : 0);
            }
        char name[32];
        std::snprintf(name, sizeof name, "cat%03d", i);
        Write(folder / (std::string(name) + ".png"), photo);
        Write(folder / (std::string(name) + "_trimap.png"), trimap);
    }
    return 0;
}
