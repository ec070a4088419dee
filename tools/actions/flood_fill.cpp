/*
 * Keeps per-tile span lists with a LIFO queue of the tiles that hold work, and sets runs of bits
 * in locked bitmap rows.
 */
#include "tools/actions/flood_fill.h"

namespace flood_detail {

TFloodWork::TFloodWork(const TTileGrid& grid)
    : grid_(grid), lists_(grid.TileCount()), queued_(grid.TileCount(), 0) {}

void TFloodWork::Push(size_t tile, const TSpan& span) {
    lists_[tile].push_back(span);
    // The flag keeps a tile in the queue once; later spans only join its list.
    if (!queued_[tile]) {
        queued_[tile] = 1;
        queue_.push_back(tile);
    }
}

bool TFloodWork::Next(size_t& tile, std::vector<TSpan>& spans) {
    if (queue_.empty())
        return false;
    tile = queue_.back();
    queue_.pop_back();
    queued_[tile] = 0;
    spans.clear();
    spans.swap(lists_[tile]);
    return true;
}

void SetBits(uint32_t* row, int32_t firstBit, int32_t from, int32_t to) {
    int32_t b = firstBit + from;
    const int32_t end = firstBit + to;
    // Single bits up to a word boundary, whole words, then the tail: firstBit 3, from 0, to 40
    // sets bits 3–31, then 32–42.
    while (b < end && (b & 31) != 0) {
        row[b >> 5] |= bits::kMasks[size_t(b & 31)];
        ++b;
    }
    while (end - b >= 32) {
        row[b >> 5] = 0xFFFFFFFFu;
        b += 32;
    }
    while (b < end) {
        row[b >> 5] |= bits::kMasks[size_t(b & 31)];
        ++b;
    }
}

} // namespace flood_detail
