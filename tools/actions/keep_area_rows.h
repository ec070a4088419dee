#pragma once
// TKeepAreaRows: which pixels of a tile lie in the keep area (what the keep highlighter
// marks), for the actions that must leave those pixels alone (airbrush, blur, chisel, Choke).
//
//   TKeepAreaRows keep;
//   keep.Load(tile);                      // false: no pixel of the tile is kept
//   if (keep.Kept(v, h)) ...              // document coordinates inside the tile
//
// Load on the host thread; Kept on any thread. The keep area must not change while a tile is
// in use.

#include "image/tiled_bitmap.h"

#include <optional>

class TKeepAreaRows {
public:
    // Reads the keep area over `tile`. Returns whether any pixel of it may be kept.
    bool Load(const XRect& tile);
    bool Kept(int32_t v, int32_t h) const;

private:
    std::optional<TBitTile> bits_;
    bool all_ = false;
};
