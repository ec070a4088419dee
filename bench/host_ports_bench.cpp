// Our host's channel ports: reads and writes of a 6000 x 4000 document through the pixel memory
// description, tile by tile (128 x 128, as the plug-in's images lock them), with 1, 3 and 4
// planes interleaved in the caller's memory, next to memcpy of the same number of bytes between
// two whole-image buffers.

#include "host/testing/test_host.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int32_t kWidth = 6000, kHeight = 4000, kTile = 128;

int32_t ModeFor(int planes) {
    return planes == 1   ? host::modeGrayScale
           : planes == 3 ? host::modeRGBColor
                         : host::modeCMYKColor;
}

struct Fixture {
    hostapp::Document document;
    hostapp::Host host;
    std::unique_ptr<hostapp::ScopedHostServices> services;
    const PSChannelPortsSuite3* ports = nullptr;
    std::vector<uint8_t> memory;

    explicit Fixture(int planes)
        : document(hostapp::MakeDocument(ModeFor(planes), kWidth, kHeight, {kTile, kTile})) {
        int c = 0;
        for (auto& channel : document.TargetLayer()->composite) {
            ++c;
            channel->Fill([c](int32_t v, int32_t h) { return uint8_t(v * 7 + h * 3 + c); });
        }
        services = std::make_unique<hostapp::ScopedHostServices>(document, host);
        const void* suite = nullptr;
        services->Record().sSPBasic->AcquireSuite(host::kChannelPortsSuiteName, 3, &suite);
        ports = static_cast<const PSChannelPortsSuite3*>(suite);
        memory.resize(size_t(kTile) * size_t(kTile) * size_t(planes));
    }
};

// One document at a time: the host's services are process-wide, so only the newest host
// answers the ports.
Fixture& Get(int planes) {
    static std::unique_ptr<Fixture> fixture;
    static int current = 0;
    if (current != planes) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(planes);
        current = planes;
    }
    return *fixture;
}

// Moves the whole image one tile at a time, as the plug-in's channel images do: every plane of
// a tile into its byte of the interleaved pixels of one tile-sized buffer.
template <bool Write> void Transfer(Fixture& f, int planes) {
    std::vector<const ReadChannelDesc*> channels;
    for (const ReadChannelDesc* c = f.services->DocumentInfo()->targetCompositeChannels; c;
         c = c->next)
        channels.push_back(c);
    const int32_t rowBytes = kTile * planes;
    for (int32_t top = 0; top < kHeight; top += kTile)
        for (int32_t left = 0; left < kWidth; left += kTile)
            for (int p = 0; p < planes; ++p) {
                VRect rect{top, left, std::min(top + kTile, kHeight),
                           std::min(left + kTile, kWidth)};
                PixelMemoryDesc desc{f.memory.data() + size_t(p), rowBytes * 8, planes * 8, 0, 8};
                if constexpr (Write)
                    f.ports->WritePixelsToBaseLevel(channels[size_t(p)]->writePort, &rect, &desc);
                else
                    f.ports->ReadPixelsFromLevel(channels[size_t(p)]->port, 0, &rect, &desc);
            }
}

void PortRead(benchmark::State& state) {
    const int planes = int(state.range(0));
    Fixture& f = Get(planes);
    for (auto _ : state) {
        Transfer<false>(f, planes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * planes);
}

void PortWrite(benchmark::State& state) {
    const int planes = int(state.range(0));
    Fixture& f = Get(planes);
    Transfer<false>(f, planes);
    Transfer<true>(f, planes); // the first write copies every tile once; measure the steady state
    for (auto _ : state) {
        Transfer<true>(f, planes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kWidth * kHeight * planes);
}

void Memcpy(benchmark::State& state) {
    const size_t bytes = size_t(kWidth) * size_t(kHeight) * size_t(state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes, 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

BENCHMARK(PortRead)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(PortWrite)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
