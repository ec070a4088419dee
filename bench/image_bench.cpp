// Throughput of the image storage layer on a 6000 x 4000 document, next to memcpy of the same
// bytes: whole passes tile by tile over a 3-channel channel image and a buffer image,
// replicate-padded reads of 256 x 256 rectangles, and lock/set/unlock of every bitmap tile.
//
// Run: build/release/bench/image_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only

#include "host/testing/test_host.h"
#include "image/buffer_image.h"
#include "image/channel_image.h"
#include "image/tile_walk.h"
#include "image/tiled_bitmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr VPoint kTile{128, 128};
constexpr VRect kBounds{0, 0, kHeight, kWidth};
constexpr size_t kRgbBytes = size_t(kWidth) * kHeight * 3;

// One host, document and set of images for the whole program.
struct Environment {
    Environment() {
        for (int32_t plane = 0; plane < 3; ++plane)
            document.TargetLayer()->composite[size_t(plane)]->Fill(
                [plane](int32_t v, int32_t h) { return uint8_t(v * 3 + h * 5 + plane * 70); });
        for (int32_t plane = 0; plane < 3; ++plane)
            ports[size_t(plane)] =
                services.ReadPort(*document.TargetLayer()->composite[size_t(plane)]);
        // Every tile of the buffer image holds pixels.
        buffer = std::make_unique<TBufferImage>(IImageMode(mode::RGB), kBounds, kTile);
        ForEachTileWrite(*buffer, kBounds, [](TImageWriteLock& lock) {
            for (TPixelRow row : lock.Rows())
                for (int32_t x = 0; x < row.width * 3; ++x)
                    row.data[x] = uint8_t(row.position.h + x + row.position.v);
        });
    }

    hostapp::Document document = hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, kTile);
    hostapp::ScopedHostServices services{document};
    std::array<ChannelPort, 3> ports{};
    std::unique_ptr<TBufferImage> buffer;
    std::vector<uint8_t> destination = std::vector<uint8_t>(kRgbBytes, 1);
    std::vector<uint8_t> source = std::vector<uint8_t>(kRgbBytes, 2);
};

Environment& Env() {
    static Environment environment;
    return environment;
}

// Copies every locked piece into the document-sized destination: the pass a whole-image
// operation makes.
void CopyPass(IOfflineImage& image, std::vector<uint8_t>& destination) {
    const size_t rowBytes = size_t(kWidth) * 3;
    ForEachTileRead(image, kBounds, [&](const TImageReadLock& lock) {
        for (TConstPixelRow row : lock.Rows())
            std::memcpy(destination.data() + size_t(row.position.v) * rowBytes +
                            size_t(row.position.h) * 3,
                        row.data, row.Bytes().size());
    });
}

void BM_MemcpyDocument(benchmark::State& state) {
    Environment& env = Env();
    for (auto _ : state) {
        std::memcpy(env.destination.data(), env.source.data(), kRgbBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRgbBytes));
}
BENCHMARK(BM_MemcpyDocument)->Unit(benchmark::kMillisecond);

void BM_ChannelImageTilePass(benchmark::State& state) {
    Environment& env = Env();
    TReadChannelImage image(IImageMode(mode::RGB), env.ports, kBounds);
    for (auto _ : state) {
        CopyPass(image, env.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRgbBytes));
}
BENCHMARK(BM_ChannelImageTilePass)->Unit(benchmark::kMillisecond);

void BM_BufferImageTilePass(benchmark::State& state) {
    Environment& env = Env();
    for (auto _ : state) {
        CopyPass(*env.buffer, env.destination);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRgbBytes));
}
BENCHMARK(BM_BufferImageTilePass)->Unit(benchmark::kMillisecond);

// In place: every byte of every tile read and written through write locks.
void BM_BufferImageTileInvert(benchmark::State& state) {
    Environment& env = Env();
    for (auto _ : state) {
        ForEachTileWrite(*env.buffer, kBounds, [](TImageWriteLock& lock) {
            for (TPixelRow row : lock.Rows())
                for (uint8_t& byte : row.Bytes())
                    byte = uint8_t(~byte);
        });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kRgbBytes));
}
BENCHMARK(BM_BufferImageTileInvert)->Unit(benchmark::kMillisecond);

// 256 x 256 rectangles on a grid that starts 128 pixels outside the top-left corner, so the
// edge rectangles are half outside and get replicated edges.
void ReplicateReads(benchmark::State& state, IOfflineImage& image) {
    std::vector<uint8_t> block(256 * 256 * 3);
    const TPixelCursor to{block.data(), 3, 256 * 3};
    int64_t reads = 0;
    for (auto _ : state) {
        for (int32_t top = -128; top < kHeight; top += 256)
            for (int32_t left = -128; left < kWidth; left += 256) {
                image.Read(VRect{top, left, top + 256, left + 256}, to, pad::Replicate);
                ++reads;
            }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(reads * int64_t(block.size()));
    state.counters["reads/s"] = benchmark::Counter(double(reads), benchmark::Counter::kIsRate);
}

void BM_BufferImageReplicateRead256(benchmark::State& state) {
    ReplicateReads(state, *Env().buffer);
}
BENCHMARK(BM_BufferImageReplicateRead256)->Unit(benchmark::kMillisecond);

void BM_ChannelImageReplicateRead256(benchmark::State& state) {
    Environment& env = Env();
    TReadChannelImage image(IImageMode(mode::RGB), env.ports, kBounds);
    ReplicateReads(state, image);
}
BENCHMARK(BM_ChannelImageReplicateRead256)->Unit(benchmark::kMillisecond);

// Memcpy of one document's worth of one-bit pixels (3,000,000 bytes), for the bitmap ratio.
void BM_MemcpyBitmap(benchmark::State& state) {
    const size_t bytes = size_t(kWidth) * kHeight / 8;
    std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyBitmap)->Unit(benchmark::kMillisecond);

// Lock (with create), set a pattern pixel by pixel through rows, unlock: every tile. The
// pattern keeps the tiles mixed, so after the first pass they stay allocated.
void BM_BitmapLockSetUnlockEveryTile(benchmark::State& state) {
    ITiledBitmap bitmap(kBounds, kTile, false);
    for (auto _ : state) {
        ForEachTileWrite(bitmap, kBounds, [](TBitmapWriteLock& lock) {
            for (TBitRow row : lock.Rows())
                for (int32_t x = 0; x < row.width; ++x)
                    row.Put(x, ((row.position.h + x) ^ row.position.v) & 1);
        });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight / 8);
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BitmapLockSetUnlockEveryTile)->Unit(benchmark::kMillisecond);

// The lock/unlock cost itself: each locked row is written a word at a time (a checker pattern,
// so tiles stay mixed).
void BM_BitmapLockWordSetUnlockEveryTile(benchmark::State& state) {
    ITiledBitmap bitmap(kBounds, kTile, false);
    for (auto _ : state) {
        ForEachTileWrite(bitmap, kBounds, [](TBitmapWriteLock& lock) {
            for (TBitRow row : lock.Rows()) {
                const uint32_t pattern = (row.position.v & 1) ? 0x55555555u : 0xAAAAAAAAu;
                std::fill_n(row.words, (row.firstBit + row.width + 31) / 32, pattern);
            }
        });
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight / 8);
}
BENCHMARK(BM_BitmapLockWordSetUnlockEveryTile)->Unit(benchmark::kMillisecond);

// The same walk setting every pixel, so each unlock finds a uniform tile and frees it and
// every lock allocates again: the worst case of the tile life cycle.
void BM_BitmapFillAndFreeEveryTile(benchmark::State& state) {
    ITiledBitmap bitmap(kBounds, kTile, false);
    bool value = true;
    for (auto _ : state) {
        ForEachTileWrite(bitmap, kBounds, [value](TBitmapWriteLock& lock) {
            for (TBitRow row : lock.Rows())
                for (int32_t x = 0; x < row.width; ++x)
                    row.Put(x, value);
        });
        value = !value;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth) * kHeight / 8);
}
BENCHMARK(BM_BitmapFillAndFreeEveryTile)->Unit(benchmark::kMillisecond);

} // namespace
