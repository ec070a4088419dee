#pragma once
// FloodFill: the 4-connected flood of the bucket fill, the wand and the fill with highlight.
//
//   TFloodResult r = FloodFill(bounds, tileSize, seed, test, &progress);
//
// The filled set is the 4-connected region (neighbours share an edge) of pixels that pass the
// test and are joined to the seed through such pixels; the seed itself must pass, or nothing
// is filled. The result is a one-bit bitmap over `bounds` on the document-wide tile grid of
// `tileSize`, set where a pixel was filled, with the count and bounding box of the region.
//
// How it works. The bounds are handled tile by tile. Every tile has a work list of seed spans
// (a row and a column range inside the tile); the tiles with work wait in a queue. A tile taken
// from the queue is locked once (the visited and filled bitmaps, and whatever the test loads
// for it) and a scanline seed fill runs inside it on an explicit stack: from each seed pixel
// not yet visited, the run of passing pixels is grown left and right, filled, and the same
// column range of the rows above and below is pushed as new seeds. A run that reaches the
// tile's left or right edge seeds the neighbouring pixel in the tile beside it, and a pushed
// row outside the tile goes into the work list of the tile above or below. Nothing recurses,
// so no mask, however it winds, can exhaust the call stack; the stacks and lists are heap
// vectors that hold at most a few spans per filled run.
//
// Each pixel is tested once: its visited bit (a one-bit tiled bitmap over the bounds, all clear
// at the start) is set before the test, and a visited pixel is never tested again, whether it
// passed or failed. The cost is linear in the filled area plus its border, and the filled set
// does not depend on the order in which spans are taken.
//
// The test is a type with
//   void BeginTile(const XRect& tile);   // load what Passes needs for this tile
//   bool Passes(int32_t v, int32_t h);   // the pixel at document (v, h), inside the tile
//   void EndTile();                      // the tile's visit is over
// A tile may be visited several times (a region that leaves a tile and comes back); each
// visit is bracketed by BeginTile and EndTile.
//
// After each tile visit the progress report (when given) is polled with the number of pixels
// filled so far; a cancel raises XCancel (1223) and the partial result is discarded.
//
// Host thread only when the test reads host images; otherwise any thread.

#include "base/progress_report.h"
#include "image/bitmap_lock.h"
#include "image/tiled_bitmap.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
concept FloodTest = requires(T test, const XRect& tile, int32_t v, int32_t h) {
    test.BeginTile(tile);
    { test.Passes(v, h) } -> std::convertible_to<bool>;
    test.EndTile();
};

struct TFloodResult {
    std::unique_ptr<ITiledBitmap> filled; // set where a pixel was filled; null: nothing filled
    int64_t count = 0;                    // filled pixels
    XRect box;                            // their bounding box (empty when none)

    bool IsEmpty() const { return count == 0; }
};

namespace flood_detail {

struct TSpan {
    int32_t v;
    int32_t left;
    int32_t right; // exclusive
};

// The per-tile work lists and the queue of tiles that have work.
class TFloodWork {
public:
    explicit TFloodWork(const TTileGrid& grid);

    void Push(VPoint at, const TSpan& span) { Push(grid_.IndexOf(at), span); }
    void Push(size_t tile, const TSpan& span);
    // Takes the next tile with work and moves its spans into `spans`; false when none is left.
    bool Next(size_t& tile, std::vector<TSpan>& spans);

private:
    const TTileGrid& grid_;
    std::vector<std::vector<TSpan>> lists_;
    std::vector<uint8_t> queued_;
    std::vector<size_t> queue_;
};

// Bit access within a locked tile row (pixel x counted from the piece's left edge).
inline bool GetBit(const uint32_t* row, int32_t firstBit, int32_t x) {
    const int32_t b = firstBit + x;
    return (row[b >> 5] & bits::kMasks[size_t(b & 31)]) != 0;
}
inline void SetBit(uint32_t* row, int32_t firstBit, int32_t x) {
    const int32_t b = firstBit + x;
    row[b >> 5] |= bits::kMasks[size_t(b & 31)];
}
// Sets the bits of pixels [from, to) of a row.
void SetBits(uint32_t* row, int32_t firstBit, int32_t from, int32_t to);

} // namespace flood_detail

template <FloodTest Test>
TFloodResult FloodFill(const XRect& bounds, VPoint tileSize, VPoint seed, Test& test,
                       framework::TProgressReport* progress = nullptr) {
    using flood_detail::TSpan;
    TFloodResult result;
    if (!bounds.Contains(seed))
        return result;
    ITiledBitmap visited(bounds, tileSize, false);
    auto filled = std::make_unique<ITiledBitmap>(bounds, tileSize, false);
    const TTileGrid& grid = visited.Grid();
    flood_detail::TFloodWork work(grid);
    work.Push(seed, TSpan{seed.v, seed.h, seed.h + 1});

    int32_t boxTop = bounds.bottom, boxLeft = bounds.right, boxBottom = bounds.top,
            boxRight = bounds.left;
    std::vector<TSpan> stack;
    size_t index = 0;
    while (work.Next(index, stack)) {
        const XRect tile = grid.TileRect(index);
        TBitmapWriteLock seen(visited, tile);
        TBitmapWriteLock fill(*filled, tile);
        const TBitCursor sc = seen.Cursor(), fc = fill.Cursor();
        test.BeginTile(tile);
        while (!stack.empty()) {
            const TSpan span = stack.back();
            stack.pop_back();
            const int32_t v = span.v;
            uint32_t* seenRow = sc.word + ptrdiff_t(v - tile.top) * sc.stride;
            const auto isSeen = [&](int32_t h) {
                return flood_detail::GetBit(seenRow, sc.bit, h - tile.left);
            };
            const auto see = [&](int32_t h) {
                flood_detail::SetBit(seenRow, sc.bit, h - tile.left);
            };
            int32_t x = span.left;
            while (x < span.right) {
                if (isSeen(x)) {
                    ++x;
                    continue;
                }
                see(x);
                if (!test.Passes(v, x)) {
                    ++x;
                    continue;
                }
                int32_t a = x;
                while (a > tile.left && !isSeen(a - 1)) {
                    see(a - 1);
                    if (!test.Passes(v, a - 1))
                        break;
                    --a;
                }
                int32_t b = x + 1;
                while (b < tile.right && !isSeen(b)) {
                    see(b);
                    if (!test.Passes(v, b))
                        break;
                    ++b;
                }
                flood_detail::SetBits(fc.word + ptrdiff_t(v - tile.top) * fc.stride, fc.bit,
                                      a - tile.left, b - tile.left);
                result.count += b - a;
                boxTop = std::min(boxTop, v);
                boxBottom = std::max(boxBottom, v + 1);
                boxLeft = std::min(boxLeft, a);
                boxRight = std::max(boxRight, b);
                // The run's ends at the tile's edge seed the tiles beside it.
                if (a == tile.left && a > bounds.left)
                    work.Push(VPoint{v, a - 1}, TSpan{v, a - 1, a});
                if (b == tile.right && b < bounds.right)
                    work.Push(VPoint{v, b}, TSpan{v, b, b + 1});
                // The rows above and below, over the run's columns.
                for (const int32_t row : {v - 1, v + 1}) {
                    if (row < bounds.top || row >= bounds.bottom)
                        continue;
                    if (row >= tile.top && row < tile.bottom)
                        stack.push_back(TSpan{row, a, b});
                    else
                        work.Push(VPoint{row, a}, TSpan{row, a, b});
                }
                x = b;
            }
        }
        test.EndTile();
        if (progress)
            progress->UpdateOrThrow(result.count);
    }
    if (result.count == 0)
        return result;
    result.filled = std::move(filled);
    result.box = XRect(boxTop, boxLeft, boxBottom, boxRight);
    return result;
}
