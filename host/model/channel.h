#pragma once
// Channel: one plane of a host document, as our host keeps it.
//
// Storage. The base level is cut into tiles on a grid anchored at the document origin (tile
// (i, j) covers rows i*th .. i*th+th-1 and columns j*tw .. j*tw+tw-1, clipped to the bounds: a
// tile at an edge holds only the pixels inside, row by row); a tile nobody has written holds no
// memory and reads as the channel's constant. Tiles are shared between the two states
// below and copied on the first write (copy-on-write), so a pending state costs only what was
// written.
//
// Two states. A channel has its original contents (what read ports see) and, once a write port
// wrote to it, pending contents (what write ports see). Commit makes the pending contents the
// original ones; Discard drops them: this is how the host keeps or throws away what a plug-in
// wrote during a call. Scratch channels made by "new port" are `direct`: writes land at once.
//
// Levels. Level k (k >= 1) halves level k-1 in both directions; each of its pixels is the
// rounded mean of the up-to-four pixels it covers: (sum + n/2) / n. Levels are built when a
// read first needs them and rebuilt only over the area writes made stale. Level bounds are the
// base bounds divided by 2^k, rounding the top-left down and the bottom-right up. Levels always
// hold 8-bit values; a 1-bit channel enters them as 0 (set) and 255 (clear).
//
// 1-bit channels store 0 (clear) or 1 (set) per pixel; pixel_memory.h gives the conversions.
//
// Ownership: the document (or the port registry, for scratch channels) owns a channel. Not
// thread-safe; the host thread only.

#include "hostapi/host_api.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hostapp {

// Which state of a channel a port sees: read ports the original contents, write ports (and reads
// through them) what has been written.
enum class ChannelView { Original, Written };

class Channel {
public:
    // `depth` is 1 or 8; `tileSize` any positive size; every pixel starts at `initial`.
    Channel(VRect bounds, int32_t depth, VPoint tileSize, uint8_t initial = 0);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // What the channel's description tells the plug-in.
    std::string name;
    int16_t type = host::ctUnspecified;
    bool target = false;
    bool shown = true;

    const VRect& Bounds() const { return bounds_; }
    int32_t Depth() const { return depth_; }
    VPoint TileSize() const { return tileSize_; }
    int32_t Width() const { return bounds_.right - bounds_.left; }
    int32_t Height() const { return bounds_.bottom - bounds_.top; }

    // Writes land in the original contents at once (scratch ports).
    void SetDirect(bool direct) { direct_ = direct; }
    bool IsDirect() const { return direct_; }

    // Levels: 0 is the base level.
    int32_t CountLevels() const { return levelCount_; }
    VRect LevelBounds(int32_t level) const;
    int32_t LevelDepth(int32_t level) const { return level == 0 ? depth_ : 8; }

    // Port operations. Each returns 0 or an error code (a channel-port error, or the suite's bad
    // parameter code for a level out of range). The memory describes `rect` as asked: its first
    // sample is the pixel at rect's top-left, and only the part inside the bounds is touched.
    // `rect` comes back as the part actually read or written (possibly empty).
    int32_t Read(ChannelView view, int32_t level, VRect& rect, const PixelMemoryDesc& memory);
    // A scaled read: `rect` is in the destination coordinates of `scaling`; every destination
    // pixel takes the pixel of the chosen level (ScaledSourceLevel) under its centre.
    int32_t ReadScaled(ChannelView view, VRect& rect, const PSScaling& scaling,
                       const PixelMemoryDesc& memory);
    // Into the pending contents (or the original ones when direct).
    int32_t Write(VRect& rect, const PixelMemoryDesc& memory);

    // The level a scaled read takes its pixels from: the smallest one that is still at least as
    // fine as the destination in both directions. -1 for an empty rectangle.
    int32_t ScaledSourceLevel(const PSScaling& scaling) const;

    // Pending contents.
    bool HasPendingWrites() const { return pending_ != nullptr; }
    void Commit();
    void Discard();

    // Host-side access at the base level (not through ports). Values are 0..255, or 0/1 for a
    // 1-bit channel. Fill, SetBytes and SetUniform replace the original contents and drop
    // pending writes.
    uint8_t At(int32_t v, int32_t h, ChannelView view = ChannelView::Written) const;
    void Fill(const std::function<uint8_t(int32_t v, int32_t h)>& value);
    // Row-major bytes over the bounds; throws std::invalid_argument when the size is wrong.
    void SetBytes(std::span<const uint8_t> bytes);
    // Samples from interleaved memory: pixel (v, h) of the bounds at
    // samples[(v - top) * rowBytes + (h - left) * step] (step 1 to 4 is the quick case).
    void SetInterleaved(const uint8_t* samples, size_t rowBytes, size_t step);
    void SetUniform(uint8_t value);
    std::vector<uint8_t> Bytes(ChannelView view = ChannelView::Written) const;

    // Tiles holding memory in a state (uniform tiles hold none).
    size_t AllocatedTiles(ChannelView view = ChannelView::Written) const;
    // Bytes those tiles hold: never more than the pixels they cover.
    size_t AllocatedBytes(ChannelView view = ChannelView::Written) const;

private:
    struct Store;
    struct Level;

    Store& StoreFor(ChannelView view);
    const Store& StoreFor(ChannelView view) const;
    Store& WritableStore();

    // Raw samples of `count` pixels of one row of a level, from column `left` (all inside the
    // level's bounds). Base rows of 1-bit channels come as 0/1, everything else as 8-bit values.
    void FetchRow(const Store& store, int32_t level, int32_t row, int32_t left, int32_t count,
                  uint8_t* out) const;
    // The same, but always 8-bit values.
    void FetchRow8(const Store& store, int32_t level, int32_t row, int32_t left, int32_t count,
                   uint8_t* out) const;
    // Brings level `level` up to date over `area` (level coordinates).
    void EnsureLevel(Store& store, int32_t level, const VRect& area) const;
    void MarkWritten(Store& store, const VRect& base) const;

    using Tile = std::vector<uint8_t>;
    size_t TileIndex(int32_t tileRow, int32_t tileColumn) const;
    // The pixels tile (tileRow, tileColumn) covers (the grid cell clipped to the bounds), and
    // where in the tile's bytes pixel (v, h) is stored.
    VRect TileArea(int32_t tileRow, int32_t tileColumn) const;
    size_t TileOffset(int32_t tileRow, int32_t tileColumn, int32_t v, int32_t h) const;

    VRect bounds_;
    int32_t depth_;
    VPoint tileSize_;
    int32_t levelCount_ = 1;
    // Tile grid: first tile row and column, and the counts covering the bounds.
    int32_t tileTop_ = 0, tileLeft_ = 0, tileRows_ = 0, tileColumns_ = 0;
    bool direct_ = false;
    std::unique_ptr<Store> original_;
    std::unique_ptr<Store> pending_;
};

// Integer division rounding toward minus infinity and plus infinity (b > 0).
constexpr int64_t FloorDiv(int64_t a, int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
constexpr int64_t CeilDiv(int64_t a, int64_t b) {
    return -FloorDiv(-a, b);
}

VRect Intersect(const VRect& a, const VRect& b);
VRect Union(const VRect& a, const VRect& b);
inline bool IsEmpty(const VRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace hostapp
