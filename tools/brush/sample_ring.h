#pragma once
// TSampleRing: the pointer samples of the brush family's strokes, passed from the sampler's
// thread (the producer, tools/brush/mouse_sampler.h) to the host thread (the consumer, the brush
// engine) without locks.
//
// 2400 entries of two signed 16-bit view coordinates (h, v). An entry with h = −32768 is a
// pen-up marker: the button went up there; its v says whether Shift was held when the button
// next went down (1) or not (0). Three positions walk the ring downward, wrapping from entry
// 0 to entry 2399: the write position (the newest entry), the read position (the entry the
// consumer stands on) and the read end (the write position the consumer took at the start of a
// trace). The consumer reads only entries from its read position down to its read end.
//
// Memory order. The producer stores an entry completely and then publishes the write position
// (release); the consumer takes the write position once (acquire) and reads only up to it.
// The consumer publishes its read position (release) so that the producer knows which entries
// are free. The one entry the producer changes after publishing it is the newest marker, whose
// Shift value it sets when the button goes down; the consumer reads a marker's Shift value only
// once the entry after it is published, so it always sees the final value. Entries are atomic
// words, so no read ever tears.
//
// A full ring. Samples with the button down are dropped when fewer than three entries are
// free, so there is always room for the last point and the marker of the button going up: the
// marker is never lost, and no entry the consumer may be reading is overwritten.
//
// Lifetime: one process-wide ring (SampleRing()); Reset between sessions, while no sampler runs.

#include <array>
#include <atomic>
#include <cstdint>

class TSampleRing {
public:
    static constexpr int32_t kSize = 2400;
    static constexpr int16_t kPenUp = -32768;

    struct TEntry {
        int16_t h = 0;
        int16_t v = 0;
        bool IsMarker() const { return h == kPenUp; }
        bool Shift() const { return v != 0; }
    };

    TSampleRing() { Reset(); }
    TSampleRing(const TSampleRing&) = delete;
    TSampleRing& operator=(const TSampleRing&) = delete;

    // Host thread, no producer running: the read position and the read end move to the write
    // position, and the entry there becomes a pen-up marker with Shift 0.
    void Reset();

    // A coordinate as the ring holds it: clamped to ±32767 (−32768 marks pen lifts).
    static int16_t Coordinate(int64_t value) {
        return int16_t(value < -32767 ? -32767 : value > 32767 ? 32767 : value);
    }

    // ---- Producer (one thread at a time) ----
    // A sample with the button down at view point (v, h). If the newest entry is a marker, it
    // takes `shift`. The point is dropped when the ring is nearly full.
    void RecordDown(int16_t v, int16_t h, bool shift);
    // A sample with the button up: unless the newest entry is a marker already, the point and
    // then a marker (Shift 0) are stored.
    void RecordUp(int16_t v, int16_t h);

    // ---- Consumer (host thread) ----
    // The newest entry's position (acquire).
    int32_t WritePosition() const { return write_.load(std::memory_order_acquire); }
    int32_t ReadPosition() const { return read_.load(std::memory_order_relaxed); }
    void SetReadPosition(int32_t position) { read_.store(position, std::memory_order_release); }
    TEntry Entry(int32_t position) const {
        return Unpack(entries_[size_t(position)].load(std::memory_order_relaxed));
    }
    // The position after `position` in walking order (one down, wrapping).
    static constexpr int32_t Next(int32_t position) {
        return position == 0 ? kSize - 1 : position - 1;
    }

private:
    static uint32_t Pack(TEntry e) {
        return uint32_t(uint16_t(e.h)) | uint32_t(uint16_t(e.v)) << 16;
    }
    static TEntry Unpack(uint32_t word) {
        return TEntry{int16_t(uint16_t(word & 0xFFFF)), int16_t(uint16_t(word >> 16))};
    }
    // Entries free for the producer.
    int32_t Free() const;
    void Store(TEntry entry);

    std::array<std::atomic<uint32_t>, kSize> entries_{};
    std::atomic<int32_t> write_{0};
    std::atomic<int32_t> read_{0};
};

// The ring of the session's strokes.
TSampleRing& SampleRing();
