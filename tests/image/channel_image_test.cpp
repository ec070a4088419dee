// Channel images against our host's channels: unscaled and scaled reads byte for byte, writes,
// cancels and host errors.

#include "base/os_error.h"
#include "host/testing/test_host.h"
#include "hostapi/suite_error.h"
#include "image/channel_image.h"
#include "image/image_errors.h"
#include "image/tile_walk.h"
#include "image_printers.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Checks TReadChannelImage and TWriteChannelImage over the test host's channel ports, one port per
// plane in plane order, interleaved into the image's pixels. The fixture fills three colour planes
// with Pattern and builds ports through ScopedHostServices; each test compares locked or read
// pixels byte for byte with the channels. A lock reads from the host, a write lock writes back
// when it ends, only one lock is held at a time, and a lock is clipped to what the channel holds.
// Scaled reads use a reduced level, and host cancels or errors end the lock before they escape.
const IImageMode kRGB(mode::RGB);
const IImageMode kGray(mode::Grayscale);

// Plane p differs from plane p + 1 by 50 at every pixel, so a swapped plane shows.
uint8_t Pattern(int32_t plane, int32_t v, int32_t h) {
    return uint8_t(v * 7 + h * 3 + plane * 50);
}

class ChannelImageTest : public ::testing::Test {
protected:
    ChannelImageTest() {
        for (int32_t plane = 0; plane < 3; ++plane)
            Composite(plane).Fill([plane](int32_t v, int32_t h) { return Pattern(plane, v, h); });
    }
    hostapp::Channel& Composite(int32_t plane) {
        return *document.TargetLayer()->composite[size_t(plane)];
    }
    // One port per colour plane, in plane order, as a three-channel image expects.
    std::array<ChannelPort, 3> ReadPorts() {
        return {services.ReadPort(Composite(0)), services.ReadPort(Composite(1)),
                services.ReadPort(Composite(2))};
    }
    std::array<ChannelPort, 3> WritePorts() {
        return {services.WritePort(Composite(0)), services.WritePort(Composite(1)),
                services.WritePort(Composite(2))};
    }

    // 200 x 150 RGB in 64 x 64 tiles.
    hostapp::Document document = hostapp::MakeDocument(host::modeRGBColor, 200, 150, {64, 64});
    hostapp::Host host;
    hostapp::ScopedHostServices services{document, host};
};

TEST_F(ChannelImageTest, UnscaledReadInterleavesThePlanesExactly) {
    // TileSize follows the host channel's 64 x 64 tiles, and building the image acquires the
    // channel-ports suite once.
    TReadChannelImage image(kRGB, ReadPorts(), document.Bounds());
    EXPECT_EQ(image.TileSize(), (VPoint{64, 64}));
    EXPECT_EQ(host.SuiteUses(host::kChannelPortsSuiteName, host::kChannelPortsSuiteVersion3), 1);
    int pieces = 0;
    // Rows 10 to 149 and columns 10 to 199 cross tile rows at 64 and 128 and tile columns at 64,
    // 128 and 192, giving 3 × 4 pieces.
    ForEachTileRead(image, VRect{10, 10, 150, 200}, [&](const TImageReadLock& lock) {
        ++pieces;
        // Memory is held only while a lock is: its pixels times three bytes, falling back to 0
        // once every piece is released.
        EXPECT_EQ(image.MemoryUsed(), size_t(lock.Rect().PixelCount()) * 3);
        for (TConstPixelRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x)
                for (int32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(row.Pixel(x)[c], Pattern(c, row.position.v, row.position.h + x))
                        << c << " at " << row.position.v << ", " << row.position.h + x;
    });
    EXPECT_EQ(pieces, 3 * 4);
    EXPECT_FALSE(image.IsLocked());
    EXPECT_EQ(image.MemoryUsed(), 0u);
}

TEST_F(ChannelImageTest, WriteReachesTheWrittenStateOfTheChannels) {
    {
        TWriteChannelImage image(kRGB, WritePorts(), document.Bounds());
        // Each write lock holds the channels' current values, so inverting green changes it while
        // red and blue are written back unchanged.
        ForEachTileWrite(image, VRect{0, 0, 100, 100}, [](TImageWriteLock& lock) {
            for (TPixelRow row : lock.Rows())
                for (int32_t x = 0; x < row.width; ++x)
                    row.Pixel(x)[1] = uint8_t(255 - row.Pixel(x)[1]); // invert green
        });
    }
    // (63, 64) lies across a tile column; (100, 5) is one row below the written area.
    for (const VPoint p : {VPoint{0, 0}, VPoint{99, 99}, VPoint{63, 64}, VPoint{100, 5}}) {
        const bool inside = p.v < 100 && p.h < 100;
        const uint8_t green = Pattern(1, p.v, p.h);
        EXPECT_EQ(Composite(1).At(p.v, p.h), inside ? uint8_t(255 - green) : green);
        EXPECT_EQ(Composite(0).At(p.v, p.h), Pattern(0, p.v, p.h)) << "rewritten as it was";
        // The Original view keeps the value from before the write.
        EXPECT_EQ(Composite(1).At(p.v, p.h, hostapp::ChannelView::Original), green);
    }
}

TEST_F(ChannelImageTest, ALockOfAnImageLargerThanItsChannelCoversTheChannelOnly) {
    // An image larger than the document: the host fills only the part inside its channels.
    const std::array<ChannelPort, 1> port{services.WritePort(Composite(2))};
    // A one-plane grayscale image reaching 10 pixels above and to the left of the channel.
    TWriteChannelImage image(kGray, port, VRect{-10, -10, 150, 200});
    {
        TImageWriteLock lock(image, VRect{-10, -10, 5, 5});
        // The lock shrinks to (0, 0)–(5, 5), the part that the channel covers.
        EXPECT_EQ(lock.Rect(), XRect(0, 0, 5, 5));
        EXPECT_EQ(lock.Row(0).Pixel(0)[0], Pattern(2, 0, 0));
        EXPECT_EQ(lock.Row(4).Pixel(4)[0], Pattern(2, 4, 4));
        lock.Row(4).Pixel(4)[0] = 1;
    }
    EXPECT_EQ(Composite(2).At(4, 4), 1);
    EXPECT_EQ(Composite(2).At(0, 0), Pattern(2, 0, 0));
}

TEST_F(ChannelImageTest, ScaledReadShowsTheSourceAtTheScale) {
    // Two-by-two blocks of one value, so the half-size level holds exactly the block values.
    const auto block = [](int32_t v, int32_t h) { return uint8_t((v / 2) * 11 + (h / 2) * 5); };
    Composite(0).Fill(block);
    const std::array<ChannelPort, 1> port{services.ReadPort(Composite(0))};
    // Source rows 20 to 149 and columns 40 to 199 at 0.5 give bounds {10, 20, 75, 100}, each edge
    // halved; level 1 is the half-size level.
    TReadChannelImage image(kGray, port, VRect{20, 40, 150, 200}, 0.5);
    EXPECT_EQ(image.Bounds(), (VRect{10, 20, 75, 100}));
    EXPECT_EQ(image.SourceRect(), (VRect{20, 40, 150, 200}));
    EXPECT_EQ(image.Level(), 1);
    std::vector<uint8_t> pixels(size_t(image.Bounds().PixelCount()));
    image.Read(image.Bounds(), TPixelCursor{pixels.data(), 1, image.Bounds().Width()}, pad::Strict);
    for (int32_t y = 10; y < 75; ++y)
        for (int32_t x = 20; x < 100; ++x)
            ASSERT_EQ(pixels[size_t((y - 10) * 80 + x - 20)], block(2 * y, 2 * x))
                << y << ", " << x;

    // Scale 1 reads unscaled: the same bytes the host's channel holds.
    TReadChannelImage same(kGray, port, VRect{0, 0, 10, 10}, 1.0);
    // Scale 1 uses level 0, and Row(1).Pixel(1) of a lock at (3, 4) is source pixel (4, 5).
    EXPECT_EQ(same.Level(), 0);
    const TImageReadLock lock(same, VRect{3, 4, 5, 6});
    EXPECT_EQ(lock.Row(1).Pixel(1)[0], block(4, 5));
}

TEST(TReadChannelImage, ScaledBoundsRoundDownWithSlack) {
    struct Case {
        VRect source;
        double scale;
        VRect expected;
    };
    // Edges are multiplied by the scale and rounded down. {1, 3, 301, 203} at 0.5 gives 0.5, 1.5,
    // 150.5 and 101.5, hence {0, 1, 150, 101}; negative edges round down too, so −1.5 becomes −2.
    const Case cases[] = {
        {{0, 0, 300, 200}, 0.5, {0, 0, 150, 100}},
        {{1, 3, 301, 203}, 0.5, {0, 1, 150, 101}},
        // 49 × (1/49) is 0.9999999999999999 in doubles: the slack makes it 1.
        {{49, 49, 98, 98}, 1.0 / 49, {1, 1, 2, 2}},
        {{-10, -3, 10, 3}, 0.5, {-5, -2, 5, 1}},
        {{0, 0, 10, 10}, 3.0, {0, 0, 30, 30}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TReadChannelImage::ScaledBounds(c.source, c.scale), c.expected)
            << ::testing::PrintToString(c.source) << " × " << c.scale;
    // 2^30 × 4 is 2^32, too large for the coordinates, so it is refused.
    EXPECT_THROW(TReadChannelImage::ScaledBounds(VRect{0, 0, 1 << 30, 1}, 4.0), std::out_of_range);
}

TEST_F(ChannelImageTest, CancelWhileReadingEndsTheLock) {
    TReadChannelImage image(kRGB, ReadPorts(), document.Bounds());
    // The fault hits the second plane's read, after the first plane has already been read into the
    // lock.
    host.faults.reads = {.at = host.PortReads() + 2, .code = hostapp::kCancel}; // second plane
    try {
        image.Lock(VRect{0, 0, 64, 64}, false);
        FAIL() << "no cancel";
    } catch (const XCancel& cancel) {
        EXPECT_EQ(cancel.Code(), 1223u);
    }
    // The lock is ended and its memory freed before the cancel escapes, so a new lock succeeds at
    // once.
    EXPECT_FALSE(image.IsLocked());
    EXPECT_EQ(image.MemoryUsed(), 0u);
    EXPECT_NO_THROW(TImageReadLock(image, VRect{0, 0, 64, 64}));

    // Other host errors come as suite errors, also with the lock ended.
    host.faults.reads = {.at = host.PortReads() + 1, .code = host::kSPBadParameterError};
    EXPECT_THROW(image.Lock(VRect{0, 0, 64, 64}, false), suites::generic_exception);
    EXPECT_FALSE(image.IsLocked());
}

TEST_F(ChannelImageTest, CancelWhileWritingEndsTheLock) {
    TWriteChannelImage image(kRGB, WritePorts(), document.Bounds());
    TImageWriteLock lock(image, VRect{0, 0, 64, 64});
    // The fault is on the first port write, which happens at Unlock; the cancel still ends the
    // lock.
    host.faults.writes = {.at = host.PortWrites() + 1, .code = hostapp::kCancel};
    EXPECT_THROW(lock.Unlock(), XCancel);
    EXPECT_FALSE(image.IsLocked());
    EXPECT_NO_THROW(TImageWriteLock(image, VRect{0, 0, 64, 64}));
}

TEST_F(ChannelImageTest, OneLockAtATime) {
    TReadChannelImage image(kRGB, ReadPorts(), document.Bounds());
    const TImageReadLock first(image, VRect{0, 0, 10, 10});
    // A second lock is refused while the first is held.
    EXPECT_THROW(image.Lock(VRect{20, 20, 30, 30}, false), XLock);
    EXPECT_THROW(image.Lock(VRect{300, 300, 310, 310}, false), XLock) << "outside the bounds";
    const std::array<ChannelPort, 2> twoPorts{ReadPorts()[0], ReadPorts()[1]};
    // Two ports for an RGB image are refused: the number of ports must match the mode's channels.
    EXPECT_THROW(TReadChannelImage(kRGB, twoPorts, document.Bounds()), std::invalid_argument);
}

// A channel smaller than the image: a lock covers what the host holds, so pixels inside the
// channel are read and written exactly and nothing is written beyond it.
TEST_F(ChannelImageTest, ALockOverAChannelSmallerThanTheImageCoversWhatTheHostHolds) {
    // 100 rows by 150 columns, smaller than the 150 x 200 document; pixel (v, h) holds v + h.
    hostapp::Channel small(VRect{0, 0, 100, 150}, 8, {64, 64});
    small.Fill([](int32_t v, int32_t h) { return uint8_t(v + h); });
    const ChannelPort port = services.WritePort(small);
    TWriteChannelImage image(kGray, std::span(&port, 1), document.Bounds());
    const struct {
        VRect asked;
        XRect held;
    } cases[] = {
        {{64, 64, 128, 128}, XRect(64, 64, 100, 128)}, // across the bottom edge
        {{0, 128, 64, 192}, XRect(0, 128, 64, 150)},   // across the right edge
        {{100, 150, 150, 200}, XRect()},               // wholly beyond the channel
    };
    // Rows past 100 and columns past 150 are cut off, and a request wholly beyond the channel
    // gives an empty lock with no rows.
    for (const auto& c : cases) {
        TImageWriteLock lock(image, c.asked);
        EXPECT_EQ(lock.Rect(), c.held);
        for (TPixelRow row : lock.Rows())
            for (int32_t x = 0; x < row.width; ++x) {
                // Every held pixel must read its channel value before it is overwritten with 7.
                EXPECT_EQ(row.Pixel(x)[0], uint8_t(row.position.v + row.position.h + x));
                row.Pixel(x)[0] = 7;
            }
    }
    const std::vector<uint8_t> bytes = small.Bytes();
    for (int32_t v = 0; v < 100; ++v)
        for (int32_t h = 0; h < 150; ++h) {
            // The 7s appear only in the two clipped areas: rows 64–99 at columns 64–127, and rows
            // 0–63 at columns 128–149.
            const bool written = (v >= 64 && h >= 64 && h < 128) || (v < 64 && h >= 128);
            ASSERT_EQ(bytes[size_t(v * 150 + h)], written ? 7 : uint8_t(v + h)) << v << "," << h;
        }
    // A padded read gives what the channel holds and 0 beyond it.
    std::vector<uint8_t> read(size_t(20 * 20), 99);
    // The rectangle lies inside the image but crosses the channel's bottom and right edges, so
    // pad::Strict does not throw: the image bounds are the document's.
    image.Read({90, 140, 110, 160}, TPixelCursor{read.data(), 1, 20}, pad::Strict);
    EXPECT_EQ(read[0], uint8_t(90 + 140));
    EXPECT_EQ(read[size_t(9 * 20 + 9)], uint8_t(99 + 149));
    EXPECT_EQ(read[size_t(10 * 20)], 0);     // (100, 140): below the channel
    EXPECT_EQ(read[size_t(9 * 20 + 10)], 0); // (99, 150): right of it
}

} // namespace
