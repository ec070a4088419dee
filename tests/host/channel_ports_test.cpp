// The channel-ports suite of our host, as a plug-in calls it: reads and writes through the
// pixel memory description, clipping, levels and scaled reads, 1-bit ports.

#include "host/testing/test_host.h"
#include "hostapi/host_services.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using hostapp::ChannelView;

// A pixel value that differs for every position of a small document.
uint8_t Pattern(int32_t v, int32_t h) {
    return uint8_t(v * 16 + h);
}

// An 8-bit pixel memory description that can be passed where the suite wants a pointer.
struct Desc {
    PixelMemoryDesc desc;
    operator const PixelMemoryDesc*() const { return &desc; }
};

Desc Bytes8(uint8_t* data, int32_t rowBytes, int32_t colBytes = 1, int32_t offset = 0) {
    return Desc{{data, rowBytes * 8, colBytes * 8, offset * 8, 8}};
}

// Every test runs with tiles of several shapes, down to single pixels, so that requests start
// and end at every position within a tile.
class ChannelPorts : public ::testing::TestWithParam<VPoint> {
protected:
    ChannelPorts() : doc(hostapp::MakeDocument(host::modeGrayScale, 13, 11, GetParam())) {
        Gray().Fill(Pattern);
    }
    hostapp::Channel& Gray() { return *doc.TargetLayer()->composite[0]; }
    hostapp::Document doc;
};

TEST_P(ChannelPorts, ReadsClipToTheBoundsAndKeepTheMemoryLayoutOfTheRequest) {
    hostapp::ScopedHostServices services(doc);
    TChannelPorts ports;
    const ChannelPort port = services.DocumentInfo()->targetCompositeChannels->port;

    struct Case {
        VRect asked;
        VRect filled;
    };
    const Case cases[] = {
        {{0, 0, 11, 13}, {0, 0, 11, 13}},     // everything, across every tile edge
        {{3, 4, 5, 6}, {3, 4, 5, 6}},         // a 2x2 block on a tile corner
        {{-2, -3, 2, 2}, {0, 0, 2, 2}},       // sticks out above and left
        {{9, 11, 14, 20}, {9, 11, 11, 13}},   // sticks out below and right
        {{20, 20, 25, 25}, {20, 20, 20, 20}}, // entirely outside: nothing
    };
    for (const Case& c : cases) {
        const int32_t w = c.asked.right - c.asked.left, h = c.asked.bottom - c.asked.top;
        std::vector<uint8_t> memory(size_t(w * h), 0xEE);
        VRect rect = c.asked;
        ASSERT_EQ(ports->ReadPixelsFromLevel(port, 0, &rect, Bytes8(memory.data(), w)), 0);
        EXPECT_EQ(rect, c.filled);
        for (int32_t v = c.asked.top; v < c.asked.bottom; ++v)
            for (int32_t x = c.asked.left; x < c.asked.right; ++x) {
                const bool inside = v >= c.filled.top && v < c.filled.bottom &&
                                    x >= c.filled.left && x < c.filled.right;
                EXPECT_EQ(memory[size_t((v - c.asked.top) * w + (x - c.asked.left))],
                          inside ? Pattern(v, x) : 0xEE)
                    << "at " << v << "," << x;
            }
    }
}

TEST_P(ChannelPorts, InterleavedStridesAndOffsetsPlaceEverySample) {
    hostapp::ScopedHostServices services(doc);
    TChannelPorts ports;
    const ChannelPort port = services.DocumentInfo()->targetCompositeChannels->port;
    // Plane 2 of a 3-byte pixel, rows padded to 50 bytes.
    std::vector<uint8_t> memory(50 * 11, 0);
    VRect rect{0, 0, 11, 13};
    ASSERT_EQ(ports->ReadPixelsFromLevel(port, 0, &rect, Bytes8(memory.data(), 50, 3, 2)), 0);
    for (int32_t v = 0; v < 11; ++v)
        for (int32_t h = 0; h < 13; ++h) {
            EXPECT_EQ(memory[size_t(v * 50 + h * 3 + 2)], Pattern(v, h));
            EXPECT_EQ(memory[size_t(v * 50 + h * 3)], 0);
        }
}

TEST_P(ChannelPorts, TilesHoldOnlyThePixelsInsideTheBounds) {
    // Filled, every tile holds memory; together exactly the 13 x 11 pixels, whatever the grid.
    EXPECT_EQ(Gray().AllocatedBytes(ChannelView::Original), 13u * 11u);
    // A write at the far corner copies only that edge tile.
    hostapp::Channel fresh(VRect{0, 0, 11, 13}, 8, GetParam());
    uint8_t value = 9;
    VRect corner{10, 12, 11, 13};
    ASSERT_EQ(fresh.Write(corner, Bytes8(&value, 1).desc), 0);
    const VPoint tile = GetParam();
    const size_t rows = size_t(11 - (10 / tile.v) * tile.v),
                 columns = size_t(13 - (12 / tile.h) * tile.h);
    EXPECT_EQ(fresh.AllocatedBytes(),
              std::min<size_t>(rows, size_t(tile.v)) * std::min<size_t>(columns, size_t(tile.h)));
    EXPECT_EQ(fresh.At(10, 12), 9);
}

TEST_P(ChannelPorts, WritesReachOnlyTheWritePortUntilCommitted) {
    hostapp::ScopedHostServices services(doc);
    TChannelPorts ports;
    const ReadChannelDesc* desc = services.DocumentInfo()->targetCompositeChannels;
    std::vector<uint8_t> block(4 * 3, 7);
    VRect rect{2, 10, 5, 14}; // one column outside on the right
    ASSERT_EQ(ports->WritePixelsToBaseLevel(desc->writePort, &rect, Bytes8(block.data(), 4)), 0);
    EXPECT_EQ(rect, (VRect{2, 10, 5, 13}));

    uint8_t seen = 0;
    VRect one{3, 11, 4, 12};
    ports->ReadPixelsFromLevel(desc->writePort, 0, &one, Bytes8(&seen, 1));
    EXPECT_EQ(seen, 7);
    one = VRect{3, 11, 4, 12};
    ports->ReadPixelsFromLevel(desc->port, 0, &one, Bytes8(&seen, 1));
    EXPECT_EQ(seen, Pattern(3, 11));

    // A read port does not write.
    rect = VRect{0, 0, 1, 1};
    EXPECT_NE(ports->WritePixelsToBaseLevel(desc->port, &rect, Bytes8(block.data(), 1)), 0);

    services.Discard();
    EXPECT_EQ(Gray().At(3, 11), Pattern(3, 11));
}

TEST_P(ChannelPorts, LevelsHalveByRoundedMeansAndFollowWrites) {
    hostapp::Document small = hostapp::MakeDocument(host::modeGrayScale, 3, 3, GetParam());
    small.TargetLayer()->composite[0]->SetBytes(
        std::vector<uint8_t>{0, 1, 10, 2, 2, 20, 100, 101, 0});
    hostapp::ScopedHostServices services(small);
    TChannelPorts ports;
    const ReadChannelDesc* desc = services.DocumentInfo()->targetCompositeChannels;
    int32_t levels = 0;
    ports->CountLevels(desc->port, &levels);
    EXPECT_EQ(levels, 3); // 3x3, 2x2, 1x1

    VRect bounds;
    ports->GetDataBounds(desc->port, 1, &bounds);
    EXPECT_EQ(bounds, (VRect{0, 0, 2, 2}));
    uint8_t level1[4];
    VRect rect = bounds;
    ASSERT_EQ(ports->ReadPixelsFromLevel(desc->port, 1, &rect, Bytes8(level1, 2)), 0);
    // (0+1+2+2+2)/4 = 1.25 -> 1 ; (10+20+1)/2 -> 15 ; (100+101+1)/2 -> 101 ; 0
    EXPECT_EQ(std::vector<uint8_t>(level1, level1 + 4), (std::vector<uint8_t>{1, 15, 101, 0}));

    // A write through the write port makes the written state's levels stale, not the original.
    uint8_t ink = 200;
    VRect dot{2, 2, 3, 3};
    ports->WritePixelsToBaseLevel(desc->writePort, &dot, Bytes8(&ink, 1));
    uint8_t corner = 0;
    rect = VRect{1, 1, 2, 2};
    ports->ReadPixelsFromLevel(desc->writePort, 1, &rect, Bytes8(&corner, 1));
    EXPECT_EQ(corner, 200);
    rect = VRect{1, 1, 2, 2};
    ports->ReadPixelsFromLevel(desc->port, 1, &rect, Bytes8(&corner, 1));
    EXPECT_EQ(corner, 0);
}

TEST_P(ChannelPorts, ScaledReadsSampleTheLevelUnderEachPixelCentre) {
    hostapp::Document big = hostapp::MakeDocument(host::modeGrayScale, 64, 64, GetParam());
    big.TargetLayer()->composite[0]->Fill(
        [](int32_t v, int32_t h) { return uint8_t(v < 32 && h < 32 ? 200 : 40); });
    hostapp::ScopedHostServices services(big);
    TChannelPorts ports;
    const ChannelPort port = services.DocumentInfo()->targetCompositeChannels->port;

    struct Case {
        int32_t size;  // destination is size x size for the whole 64 x 64 image
        int32_t level; // the level the host reads from
    };
    for (const Case c : {Case{64, 0}, Case{32, 1}, Case{20, 1}, Case{8, 3}, Case{128, 0}}) {
        PSScaling scaling{{0, 0, 64, 64}, {0, 0, c.size, c.size}};
        int32_t level = -1;
        VRect source, scalingBounds;
        VRect all{0, 0, c.size, c.size};
        ASSERT_EQ(ports->FindSourceForScaledRead(port, &all, &scaling, 8, &level, &source,
                                                 &scalingBounds),
                  0);
        EXPECT_EQ(level, c.level) << c.size;
        std::vector<uint8_t> memory(size_t(c.size * c.size));
        VRect rect = all;
        ASSERT_EQ(ports->ReadScaledPixels(port, &rect, &scaling, Bytes8(memory.data(), c.size)), 0);
        EXPECT_EQ(rect, all);
        // The top-left quarter is 200, the rest 40, at any of these scales: the quarter's edge
        // lies on pixel edges of every level used, so no level pixel mixes the two.
        for (int32_t v = 0; v < c.size; ++v)
            for (int32_t h = 0; h < c.size; ++h) {
                const bool quarter =
                    (2 * v + 1) * 64 / (2 * c.size) < 32 && (2 * h + 1) * 64 / (2 * c.size) < 32;
                EXPECT_EQ(memory[size_t(v * c.size + h)], quarter ? 200 : 40)
                    << "size " << c.size << " at " << v << "," << h;
            }
    }
    // A single pixel for the whole image is the last level: the mean of everything.
    PSScaling scaling{{0, 0, 64, 64}, {0, 0, 1, 1}};
    VRect rect{0, 0, 1, 1};
    uint8_t mean = 0;
    ASSERT_EQ(ports->ReadScaledPixels(port, &rect, &scaling, Bytes8(&mean, 1)), 0);
    EXPECT_EQ(mean, (200 + 3 * 40) / 4);
}

INSTANTIATE_TEST_SUITE_P(TileSizes, ChannelPorts,
                         ::testing::Values(VPoint{4, 5}, VPoint{1, 1}, VPoint{3, 13},
                                           VPoint{128, 128}),
                         [](const auto& info) {
                             return std::to_string(info.param.v) + "x" +
                                    std::to_string(info.param.h);
                         });

TEST(NewPorts, OneBitPortsReadAsZeroWhereSetAndTakeBitAddressedMemory) {
    hostapp::Document doc = hostapp::MakeDocument(host::modeRGBColor, 20, 10, {8, 8});
    hostapp::ScopedHostServices services(doc);
    TChannelPorts ports;
    ChannelPort area = nullptr;
    const VRect bounds{0, 0, 10, 20};
    ASSERT_EQ(ports->New(&area, &bounds, 1, 0), 0);
    int32_t depth = 0;
    ports->GetDepth(area, 0, &depth);
    EXPECT_EQ(depth, 1);

    // Bits 3.. of each 4-byte row: columns 5..14 of rows 2..3 set in a checker of pairs.
    std::vector<uint8_t> bits(8, 0);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i)
            if ((i / 2 + row) % 2 == 0) {
                const int bit = 3 + row * 32 + i;
                bits[size_t(bit / 8)] |= uint8_t(0x80 >> (bit % 8));
            }
    VRect rect{2, 5, 4, 15};
    PixelMemoryDesc source{bits.data(), 32, 1, 3, 1};
    ASSERT_EQ(ports->WritePixelsToBaseLevel(area, &rect, &source), 0);

    std::vector<uint8_t> bytes(20 * 10);
    rect = bounds;
    ASSERT_EQ(ports->ReadPixelsFromLevel(area, 0, &rect, Bytes8(bytes.data(), 20)), 0);
    for (int32_t v = 0; v < 10; ++v)
        for (int32_t h = 0; h < 20; ++h) {
            const bool set =
                v >= 2 && v < 4 && h >= 5 && h < 15 && ((h - 5) / 2 + (v - 2)) % 2 == 0;
            EXPECT_EQ(bytes[size_t(v * 20 + h)], set ? 0 : 255) << v << "," << h;
        }

    // And back at depth 1, into a different bit offset.
    std::vector<uint8_t> again(8, 0);
    rect = VRect{2, 5, 4, 15};
    PixelMemoryDesc target{again.data(), 32, 1, 3, 1};
    ASSERT_EQ(ports->ReadPixelsFromLevel(area, 0, &rect, &target), 0);
    EXPECT_EQ(again, bits);

    // Scaled to half size, a 2 x 2 block holding two set pixels reads as their mean at 8 bits.
    PSScaling half{bounds, {0, 0, 5, 10}};
    std::vector<uint8_t> small(5 * 10);
    rect = VRect{0, 0, 5, 10};
    ASSERT_EQ(ports->ReadScaledPixels(area, &rect, &half, Bytes8(small.data(), 10)), 0);
    EXPECT_EQ(small[size_t(1 * 10 + 3)], 128); // rows 2-3, columns 6-7: two of four set
    EXPECT_EQ(small[size_t(1 * 10 + 2)], 191); // rows 2-3, columns 4-5: one of four set
    EXPECT_EQ(small[size_t(0 * 10 + 3)], 255); // nothing set

    EXPECT_EQ(services.GetHost().ScratchPorts(), 1);
    ASSERT_EQ(ports->Dispose(&area), 0);
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(services.GetHost().ScratchPorts(), 0);
}

TEST(SuiteBasics, TheChannelPortsSuiteIsAcquiredOnceAndReleasedWithTheLastUser) {
    hostapp::Document doc = hostapp::MakeDocument(host::modeGrayScale, 4, 4);
    hostapp::Host host;
    {
        hostapp::ScopedHostServices services(doc, host);
        {
            TChannelPorts a;
            TChannelPorts b;
            EXPECT_EQ(host.SuiteUses(host::kChannelPortsSuiteName, 3), 1);
        }
        EXPECT_EQ(host.SuiteUses(host::kChannelPortsSuiteName, 3), 0);
    }
    EXPECT_EQ(host.SuiteAcquisitions(host::kChannelPortsSuiteName, 3), 1);
}

} // namespace
