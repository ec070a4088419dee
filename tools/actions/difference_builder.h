#pragma once
// The construction every difference-buffer action shares: walk the buffer tile by tile, let
// the action's rule compute the new pixels from the current ones, and keep current XOR new.
//
//   struct MyRule {
//       bool BeginTile(const XRect& tile);   // load sources; false: the tile stays as it is
//       void Row(const TRuleRow& row);       // row.result[i] = new value of row.current[i]
//   };
//   BuildDifference(currentImage, difference, captionIndex, rule);
//
// For each tile of the difference buffer (its own tile grid, the target's):
//  1. the rule's BeginTile may load its sources for the tile (TTileSource below) and say the
//     tile cannot change, which skips it (its difference stays 0);
//  2. the current pixels of the tile are locked for reading, and for each row the rule writes
//     the new pixels into a scratch tile; the target itself is never written;
//  3. the scratch becomes current XOR new; a tile that comes out as one value per channel is
//     stored as a tile constant (no pixel memory, nothing allocated), any other tile is
//     written into the difference buffer;
//  4. progress advances by the tile's pixels; Escape raises XCancel (1223).
// The progress report shows string 1210 + captionIndex.
//
// The rule sees rows of interleaved pixels with the target's channel count; inner loops stay
// in the rule and tile bookkeeping stays here. The difference buffer must start all 0 and be
// covered by the current image's bounds.
//
// Rules whose rows can be computed on any thread (ParallelDifferenceRule) keep what they load
// for a tile in a tile state of their own instead of in themselves:
//
//   struct MyRule {
//       struct TTile { ... };                                  // default-constructible
//       bool BeginTile(const XRect& tile, TTile& state);        // host thread, loads sources
//       void Row(const TRuleRow& row, TTile& state, int32_t worker) const;  // any thread
//       void PrepareWorkers(int32_t threads);                   // optional, host thread, first
//       void EndTile(TTile& state);                              // optional, host thread, last
//   };
//
// Their tiles go through a piece pass (base/piece_pass.h): BeginTile and the current pixels are
// read on the host thread in tile order, the rows and the difference computed on every
// processor (Row of one tile on one thread; `worker` names the thread, for scratch the rule
// keeps per thread after PrepareWorkers), and the difference stored, EndTile called, progress
// reported and Escape tested on the host thread in tile order. A Row may change only its tile
// state and its worker's scratch, so the difference is the same for any number of threads. A
// cancel or an error stops every thread before it leaves BuildDifference.
//
// Host thread only.

#include "base/piece_pass.h"
#include "base/progress_report.h"
#include "image/buffer_image.h"
#include "image/image_lock.h"
#include "image/tile_walk.h"

#include <concepts>
#include <cstdint>
#include <utility>
#include <vector>

// One row of a tile as a rule sees it.
struct TRuleRow {
    const uint8_t* current; // `width` pixels of `channels` bytes, interleaved
    uint8_t* result;        // the rule writes the new pixels here, same layout
    int32_t width;
    int32_t channels;
    VPoint position; // document position of pixel 0
    int32_t index;   // row within the tile (0 at the tile's top)
};

template <class R>
concept ParallelDifferenceRule = requires(R rule, const R& constRule, const XRect& tile,
                                          typename R::TTile& state, const TRuleRow& row,
                                          int32_t worker) {
    { rule.BeginTile(tile, state) } -> std::convertible_to<bool>;
    constRule.Row(row, state, worker);
};

template <class R>
concept DifferenceRule = requires(R rule, const XRect& tile, const TRuleRow& row) {
    { rule.BeginTile(tile) } -> std::convertible_to<bool>;
    rule.Row(row);
};

namespace difference_detail {

// The scratch tile: new pixels, then the difference.
class TScratchTile {
public:
    void Prepare(const XRect& tile, int32_t channels);
    uint8_t* Row(int32_t i) { return bytes_.data() + size_t(i) * size_t(rowBytes_); }
    int32_t RowBytes() const { return rowBytes_; }
    // Turns the scratch into current XOR new and stores it in `difference` over the tile.
    void StoreDifference(const TImageReadLock& current, TBufferImage& difference);

    // The same in two steps: the difference against the current rows (`current` row i at
    // current + i × RowBytes()), on any thread; then storing it, on the host thread.
    void MakeDifference(const uint8_t* current);
    void Store(TBufferImage& difference);

private:
    std::vector<uint8_t> bytes_;
    XRect tile_;
    int32_t channels_ = 0;
    int32_t rowBytes_ = 0;
    bool zero_ = true;
    bool uniform_ = false;
    TPixelValue value_;
};

// The current pixels of `tile` into `bytes`, row after row.
void CopyCurrent(const IOfflineImage& current, const XRect& tile, std::vector<uint8_t>& bytes);

} // namespace difference_detail

template <DifferenceRule Rule>
void BuildDifference(IOfflineImage& current, TBufferImage& difference, int captionIndex,
                     Rule& rule) {
    const int32_t channels = difference.BytesPerPixel();
    framework::TProgressReport progress(captionIndex, 0, difference.Bounds().PixelCount());
    difference_detail::TScratchTile scratch;
    int64_t done = 0;
    ForEachTile(difference, difference.Bounds(), [&](const XRect& tile) {
        if (rule.BeginTile(tile)) {
            const TImageReadLock lock(current, tile);
            scratch.Prepare(tile, channels);
            for (int32_t i = 0; i < tile.Height(); ++i) {
                const TConstPixelRow in = lock.Row(i);
                rule.Row(TRuleRow{in.data, scratch.Row(i), in.width, channels, in.position, i});
            }
            scratch.StoreDifference(lock, difference);
        }
        done += tile.PixelCount();
        progress.UpdateOrThrow(done);
    });
}

template <ParallelDifferenceRule Rule>
void BuildDifference(IOfflineImage& current, TBufferImage& difference, int captionIndex, Rule& rule,
                     const TPiecePass& pass = TPiecePass()) {
    const int32_t channels = difference.BytesPerPixel();
    framework::TProgressReport progress(captionIndex, 0, difference.Bounds().PixelCount());
    std::vector<XRect> tiles;
    ForEachTile(difference, difference.Bounds(), [&](const XRect& tile) { tiles.push_back(tile); });
    if constexpr (requires { rule.PrepareWorkers(int32_t(1)); })
        rule.PrepareWorkers(int32_t(std::min(size_t(pass.Threads()), tiles.size())));
    struct TSlot {
        typename Rule::TTile state;
        bool active = false;
        std::vector<uint8_t> current;
        difference_detail::TScratchTile scratch;
    };
    std::vector<TSlot> slots(pass.Window());
    int64_t done = 0;
    pass.Run(
        tiles.size(),
        [&](size_t i) {
            TSlot& slot = slots[i % slots.size()];
            slot.active = rule.BeginTile(tiles[i], slot.state);
            if (!slot.active)
                return;
            difference_detail::CopyCurrent(current, tiles[i], slot.current);
            slot.scratch.Prepare(tiles[i], channels);
        },
        [&](size_t i, int32_t worker) {
            TSlot& slot = slots[i % slots.size()];
            if (!slot.active)
                return;
            const XRect& tile = tiles[i];
            const size_t rowBytes = size_t(slot.scratch.RowBytes());
            for (int32_t r = 0; r < tile.Height(); ++r)
                std::as_const(rule).Row(TRuleRow{slot.current.data() + size_t(r) * rowBytes,
                                                 slot.scratch.Row(r), tile.Width(), channels,
                                                 VPoint{tile.top + r, tile.left}, r},
                                        slot.state, worker);
            slot.scratch.MakeDifference(slot.current.data());
        },
        [&](size_t i) {
            TSlot& slot = slots[i % slots.size()];
            if (slot.active) {
                slot.scratch.Store(difference);
                if constexpr (requires { rule.EndTile(slot.state); })
                    rule.EndTile(slot.state);
            }
            done += tiles[i].PixelCount();
            progress.UpdateOrThrow(done);
        });
}

// A source image read over each tile of the walk, 0 outside its bounds: the coverage buffer of
// a stroke, the host's input colours. One channel or more; rows are interleaved like the
// source.
class TTileSource {
public:
    explicit TTileSource(IOfflineImage& image) : image_(image) {}

    // Reads the source over `tile`. Returns false when every pixel of the tile is 0 (a buffer
    // tile known to be uniform 0 is not even read).
    bool Load(const XRect& tile);
    const uint8_t* Row(int32_t i) const { return bytes_.data() + size_t(i) * size_t(rowBytes_); }

private:
    IOfflineImage& image_;
    std::vector<uint8_t> bytes_;
    int32_t rowBytes_ = 0;
};
