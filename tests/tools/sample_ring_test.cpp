// The pointer sample ring and the sampler thread: markers, the full ring, and a producer and a
// consumer running at once (this target also runs under ThreadSanitizer).

#include "platform/headless/headless_platform.h"
#include "tools/brush/mouse_sampler.h"
#include "tools/brush/sample_ring.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using Entry = TSampleRing::TEntry;

// Every entry after the read position up to the write position, in order.
std::vector<Entry> Drain(TSampleRing& ring) {
    std::vector<Entry> entries;
    const int32_t end = ring.WritePosition();
    for (int32_t i = ring.ReadPosition(); i != end;) {
        i = TSampleRing::Next(i);
        entries.push_back(ring.Entry(i));
    }
    ring.SetReadPosition(end);
    return entries;
}

TEST(SampleRing, StrokesAreSeparatedByMarkersThatCarryShift) {
    TSampleRing ring;
    ring.RecordDown(1, 2, false);
    ring.RecordDown(3, 4, false);
    ring.RecordUp(3, 4);
    ring.RecordUp(9, 9); // already up: nothing
    ring.RecordDown(5, 6, true);
    const std::vector<Entry> entries = Drain(ring);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].v, 1);
    EXPECT_EQ(entries[1].h, 4);
    EXPECT_EQ(entries[2].h, 4);
    EXPECT_TRUE(entries[3].IsMarker());
    EXPECT_TRUE(entries[3].Shift()); // Shift as the button went down again
    EXPECT_EQ(entries[4].v, 5);
}

TEST(SampleRing, AFullRingDropsPointsButNeverTheMarker) {
    TSampleRing ring;
    for (int i = 0; i < 3 * TSampleRing::kSize; ++i)
        ring.RecordDown(int16_t(i % 1000), 7, false);
    ring.RecordUp(1, 1);
    std::vector<Entry> entries = Drain(ring);
    ASSERT_EQ(entries.size(), size_t(TSampleRing::kSize - 1));
    EXPECT_TRUE(entries.back().IsMarker());
    EXPECT_EQ(entries[entries.size() - 2].v, 1);
    // The ring goes on after the consumer caught up.
    ring.RecordDown(4, 4, false);
    entries = Drain(ring);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].v, 4);
}

TEST(SampleRing, ProducerAndConsumerRunTogether) {
    // Strokes of 20 points; the consumer is slower than the producer now and then, so the ring
    // fills and points are dropped, but every stroke that got a point in ends with its marker.
    TSampleRing ring;
    constexpr int kStrokes = 400, kPoints = 20;
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int s = 0; s < kStrokes; ++s) {
            for (int p = 0; p < kPoints; ++p)
                ring.RecordDown(int16_t(s), int16_t(p), s % 2 == 1);
            ring.RecordUp(int16_t(s), int16_t(kPoints));
        }
        done = true;
    });
    int markers = 0, lastStroke = -1, lastPoint = -1, strokes = 0;
    bool markerSinceLastPoint = false, sound = true;
    const auto check = [&](const Entry& e) {
        if (e.IsMarker()) {
            sound = sound && !markerSinceLastPoint; // never two markers in a row
            markerSinceLastPoint = true;
            ++markers;
            return;
        }
        if (e.v != lastStroke) {
            // A new stroke only after the previous one's marker, and strokes in order.
            sound = sound && e.v > lastStroke && (lastStroke < 0 || markerSinceLastPoint);
            ++strokes;
        } else {
            sound = sound && !markerSinceLastPoint && e.h >= lastPoint;
        }
        lastStroke = e.v;
        lastPoint = e.h;
        markerSinceLastPoint = false;
    };
    while (!done) {
        for (const Entry& e : Drain(ring))
            check(e);
        std::this_thread::yield();
    }
    producer.join();
    for (const Entry& e : Drain(ring))
        check(e);
    EXPECT_TRUE(sound);
    EXPECT_GT(strokes, 0);
    EXPECT_EQ(markers, strokes);
    EXPECT_TRUE(markerSinceLastPoint);
}

TEST(MouseSampler, RecordsTheClickThePathAndTheButtonGoingUp) {
    platform::HeadlessPlatform system;
    TSampleRing ring;
    system.QueuePointerSample({10, 20, true, false});
    system.QueuePointerSample({12, 20, true, false});
    {
        // The click itself is recorded before the thread runs: a click shorter than a sampling
        // period still paints. The offset maps the screen to the view.
        TMouseSampler sampler(ring, system, VPoint{-10, 0}, VPoint{0, 20}, true);
        while (system.PointerSamplesTaken() < 3)
            std::this_thread::yield();
    }
    const std::vector<Entry> entries = Drain(ring);
    ASSERT_GE(entries.size(), 5u);
    EXPECT_EQ(entries[0].v, 0);
    EXPECT_EQ(entries[1].v, 0);
    EXPECT_EQ(entries[2].v, 2);
    EXPECT_EQ(entries[3].v, 2); // the last sample again, with the button up
    EXPECT_TRUE(entries[4].IsMarker());
    EXPECT_EQ(entries.size(), 5u);
}

TEST(MouseSampler, TheLastSampleEndsTheStrokeEvenWithTheButtonStillDown) {
    platform::HeadlessPlatform system;
    TSampleRing ring;
    for (int i = 0; i < 4000; ++i)
        system.QueuePointerSample({5, 5, true, false}); // never released while sampling
    { TMouseSampler sampler(ring, system, VPoint{0, 0}, VPoint{5, 5}, false); }
    const std::vector<Entry> entries = Drain(ring);
    ASSERT_FALSE(entries.empty());
    EXPECT_TRUE(entries.back().IsMarker());
}

} // namespace
