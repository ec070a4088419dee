/*
 * Keeps one pixel plane as a grid of tiles, with lazily built half-size levels over it, and copies
 * pixels between that storage and caller memory described by a MemoryLayout. There are two stores
 * of tiles. Reads go through StoreFor to the original or the pending store. Write goes through
 * WritableStore, which creates the pending store on first use with the original's tile pointers,
 * and copies a shared tile before changing it. Each write then calls MarkWritten, which widens the
 * dirty rectangle of every level already built. Each read calls EnsureLevel before copying, so a
 * level is rebuilt from the one below only over the stale area. Commit or Discard ends the pending
 * state.
 */
#include "host/model/channel.h"

#include "host/model/pixel_memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace hostapp {

// Returns the overlap, or for disjoint inputs a zero-size rectangle at the overlap's top-left. For
// example, {0,0,10,10} and {20,20,30,30} give {20,20,20,20}. Callers then get widths of zero
// rather than negative ones.
VRect Intersect(const VRect& a, const VRect& b) {
    VRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
            std::min(a.right, b.right)};
    if (IsEmpty(r))
        return VRect{r.top, r.left, r.top, r.left};
    return r;
}

// Empty operands are skipped, so a cleared dirty rectangle does not stretch the result. For
// example, VRect{} joined with {4,4,6,6} gives {4,4,6,6}.
VRect Union(const VRect& a, const VRect& b) {
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return VRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right)};
}

namespace {

// Rounds the top-left down and the bottom-right up, so the result covers every level pixel that
// any base pixel of `r` falls in. For example, rows 3..9 at level 1 become FloorDiv(3,2)=1 ..
// CeilDiv(9,2)=5.
VRect ScaleDown(const VRect& r, int32_t level) {
    const int64_t f = int64_t(1) << level;
    return VRect{int32_t(FloorDiv(r.top, f)), int32_t(FloorDiv(r.left, f)),
                 int32_t(CeilDiv(r.bottom, f)), int32_t(CeilDiv(r.right, f))};
}

// How many rows ahead a base-level read asks for the tile rows it will copy.
constexpr int32_t kPrefetchRows = 4;

// Callers pass tile areas, which are non-empty for every cell of the grid because each cell
// overlaps the bounds.
size_t PixelCount(const VRect& r) {
    return size_t(r.bottom - r.top) * size_t(r.right - r.left);
}

} // namespace

// One reduced level. `dirty` is the part of `pixels` that no longer matches the level below; an
// empty rectangle means up to date.
struct Channel::Level {
    std::vector<uint8_t> pixels; // row-major over the level's bounds; empty until first needed
    VRect dirty;                 // level coordinates
};

// One complete state of the channel. A null tile slot reads as `constant`. Slots are indexed by
// TileIndex and may share their Tile with the other store.
struct Channel::Store {
    uint8_t constant = 0;
    std::vector<std::shared_ptr<Tile>> tiles;
    // levels[k - 1] is level k.
    std::vector<Level> levels;
};

// Validates the arguments, lays out the tile grid, counts the levels, and creates an original
// store whose tiles are all unallocated.
Channel::Channel(VRect bounds, int32_t depth, VPoint tileSize, uint8_t initial)
    : bounds_(bounds), depth_(depth), tileSize_(tileSize) {
    if (depth != 1 && depth != 8)
        throw std::invalid_argument("channel depth must be 1 or 8");
    if (tileSize.v <= 0 || tileSize.h <= 0)
        throw std::invalid_argument("tile size must be positive");
    if (IsEmpty(bounds))
        throw std::invalid_argument("channel bounds are empty");
    // Grid rows and columns are absolute, anchored at coordinate 0. For example, with th=4 and
    // rows -5..9, the grid runs from FloorDiv(-5,4)=-2 to FloorDiv(9,4)=2, so tileRows_ is 5.
    tileTop_ = int32_t(FloorDiv(bounds.top, tileSize.v));
    tileLeft_ = int32_t(FloorDiv(bounds.left, tileSize.h));
    tileRows_ = int32_t(FloorDiv(bounds.bottom - 1, tileSize.v)) - tileTop_ + 1;
    tileColumns_ = int32_t(FloorDiv(bounds.right - 1, tileSize.h)) - tileLeft_ + 1;
    // Adds levels until the last one is at most 1x1, with at most 31 levels. For example, bounds
    // of 5 rows by 3 columns give levels of 5x3, 3x2, 2x1 and 1x1, so levelCount_ is 4.
    while (levelCount_ < 31) {
        const VRect b = LevelBounds(levelCount_ - 1);
        if (b.bottom - b.top <= 1 && b.right - b.left <= 1)
            break;
        ++levelCount_;
    }
    original_ = std::make_unique<Store>();
    // A 1-bit channel keeps only 0 or 1, so any nonzero `initial` becomes 1.
    original_->constant = depth == 1 ? uint8_t(initial != 0) : initial;
    // Every slot starts null, so the whole channel reads as the constant without allocating
    // pixels.
    original_->tiles.resize(size_t(tileRows_) * size_t(tileColumns_));
    // Level 0 is the tiles themselves, so only levels 1 and up get a slot. Each starts with no
    // pixels.
    original_->levels.resize(size_t(levelCount_ - 1));
}

Channel::~Channel() = default;

VRect Channel::LevelBounds(int32_t level) const {
    return ScaleDown(bounds_, level);
}

// Takes absolute grid coordinates. Edge cells are clipped, so their tiles are narrower or shorter
// than tileSize_.
VRect Channel::TileArea(int32_t tileRow, int32_t tileColumn) const {
    const int32_t th = tileSize_.v, tw = tileSize_.h;
    return Intersect(
        bounds_, VRect{tileRow * th, tileColumn * tw, (tileRow + 1) * th, (tileColumn + 1) * tw});
}

// Row-major inside the clipped area, using the clipped width as the row length. That is why edge
// tiles hold exactly their own pixels.
size_t Channel::TileOffset(int32_t tileRow, int32_t tileColumn, int32_t v, int32_t h) const {
    const VRect area = TileArea(tileRow, tileColumn);
    return size_t(v - area.top) * size_t(area.right - area.left) + size_t(h - area.left);
}

// Converts absolute grid coordinates to a slot index relative to the grid's first row and column.
size_t Channel::TileIndex(int32_t tileRow, int32_t tileColumn) const {
    return size_t(tileRow - tileTop_) * size_t(tileColumns_) + size_t(tileColumn - tileLeft_);
}

// Without pending writes the Written view falls back to the original store, so reading through a
// write port before any write sees the original pixels.
Channel::Store& Channel::StoreFor(ChannelView view) {
    return view == ChannelView::Written && pending_ ? *pending_ : *original_;
}

const Channel::Store& Channel::StoreFor(ChannelView view) const {
    return view == ChannelView::Written && pending_ ? *pending_ : *original_;
}

// The pending store starts with the original's tile pointers and its own empty levels. Its levels
// are therefore built from the pending tiles when first read, and the original's levels stay valid
// for the original view.
Channel::Store& Channel::WritableStore() {
    if (direct_)
        return *original_;
    if (!pending_) {
        pending_ = std::make_unique<Store>();
        pending_->constant = original_->constant;
        pending_->tiles = original_->tiles; // shared until written
        pending_->levels.resize(original_->levels.size());
    }
    return *pending_;
}

// Moving the pointer leaves pending_ null, so HasPendingWrites turns false. Tiles that only the
// old original held are released.
void Channel::Commit() {
    if (pending_)
        original_ = std::move(pending_);
}

void Channel::Discard() {
    pending_.reset();
}

// ---------------------------------------------------------------------------------------------
// Rows and levels

void Channel::FetchRow(const Store& store, int32_t level, int32_t row, int32_t left, int32_t count,
                       uint8_t* out) const {
    // Upper levels are copied straight from level memory, so EnsureLevel must already have covered
    // this row span.
    if (level > 0) {
        const VRect b = LevelBounds(level);
        const Level& l = store.levels[size_t(level - 1)];
        std::memcpy(out,
                    l.pixels.data() + size_t(row - b.top) * size_t(b.right - b.left) +
                        size_t(left - b.left),
                    size_t(count));
        return;
    }
    // Base level: copies the row in pieces, one per tile column crossed, and fills the constant
    // where a slot is null. For example, with tw=4, left=2 and count=7, the pieces are 2, 4 and 1
    // bytes, from tile columns 0, 1 and 2.
    const int32_t th = tileSize_.v, tw = tileSize_.h;
    const int32_t tileRow = int32_t(FloorDiv(row, th));
    int32_t column = left;
    const int32_t end = left + count;
    while (column < end) {
        const int32_t tileColumn = int32_t(FloorDiv(column, tw));
        const int32_t tileEnd = std::min(end, (tileColumn + 1) * tw);
        const int32_t n = tileEnd - column;
        const Tile* tile = store.tiles[TileIndex(tileRow, tileColumn)].get();
        if (tile)
            std::memcpy(out, tile->data() + TileOffset(tileRow, tileColumn, row, column),
                        size_t(n));
        else
            std::memset(out, store.constant, size_t(n));
        out += n;
        column = tileEnd;
    }
}

// Only base rows of a 1-bit channel need converting: 1 (set) becomes 0 and 0 (clear) becomes 255.
// Levels are already 8-bit.
void Channel::FetchRow8(const Store& store, int32_t level, int32_t row, int32_t left, int32_t count,
                        uint8_t* out) const {
    FetchRow(store, level, row, left, count, out);
    if (level == 0 && depth_ == 1)
        for (int32_t i = 0; i < count; ++i)
            out[i] = out[i] ? 0 : 255;
}

// Recursive: before averaging, it updates the level below over the part it will read. That level
// in turn updates the one below it, down to the base, which is always current.
void Channel::EnsureLevel(Store& store, int32_t level, const VRect& area) const {
    if (level == 0)
        return;
    Level& l = store.levels[size_t(level - 1)];
    const VRect b = LevelBounds(level);
    // On first use the level is allocated and marked stale over its whole bounds, so building it
    // goes through the same path as a refresh.
    if (l.pixels.empty()) {
        l.pixels.resize(size_t(b.bottom - b.top) * size_t(b.right - b.left));
        l.dirty = b;
    }
    // A request that misses the stale area needs no work, even if other parts of the level are
    // stale.
    if (IsEmpty(Intersect(l.dirty, area)))
        return;
    // Rebuild the whole stale area from the level below, brought up to date first.
    const VRect work = Intersect(l.dirty, b);
    const VRect below = LevelBounds(level - 1);
    // Each level pixel covers base rows 2r and 2r+1, so the needed area below is the work area
    // doubled and clipped to the level below.
    const VRect need =
        Intersect(VRect{work.top * 2, work.left * 2, work.bottom * 2, work.right * 2}, below);
    EnsureLevel(store, level - 1, need);

    const int32_t width = b.right - b.left;
    const int32_t needWidth = need.right - need.left;
    std::vector<uint8_t> upper(static_cast<size_t>(needWidth)),
        lower(static_cast<size_t>(needWidth));
    for (int32_t r = work.top; r < work.bottom; ++r) {
        // At the edges a level pixel may cover only one row or column below, for example when the
        // level below starts on an odd row. The clamps then make r0 equal r1, or c0 equal c1.
        const int32_t r0 = std::max(2 * r, below.top);
        const int32_t r1 = std::min(2 * r + 1, below.bottom - 1);
        FetchRow8(store, level - 1, r0, need.left, needWidth, upper.data());
        const bool twoRows = r1 > r0;
        if (twoRows)
            FetchRow8(store, level - 1, r1, need.left, needWidth, lower.data());
        uint8_t* out = l.pixels.data() + size_t(r - b.top) * size_t(width);
        for (int32_t c = work.left; c < work.right; ++c) {
            // Offsets are relative to need.left, the first column fetched into `upper` and
            // `lower`. Each is at least 0 because max(2c, below.left) is never below need.left.
            const int32_t c0 = std::max(2 * c, below.left) - need.left;
            const int32_t c1 = std::min(2 * c + 1, below.right - 1) - need.left;
            uint32_t sum = upper[size_t(c0)];
            uint32_t n = 1;
            if (c1 > c0) {
                sum += upper[size_t(c1)];
                ++n;
            }
            if (twoRows) {
                sum += lower[size_t(c0)];
                ++n;
                if (c1 > c0) {
                    sum += lower[size_t(c1)];
                    ++n;
                }
            }
            // Rounded mean. For example, values 10, 20, 30 and 41 give (101+2)/4 = 25, and a
            // two-pixel edge of 10 and 21 gives (31+1)/2 = 16.
            out[c - b.left] = uint8_t((sum + n / 2) / n);
        }
    }
    // Every stale pixel was just rebuilt, so the level is fully current.
    l.dirty = VRect{};
}

// Levels not yet built are skipped, because they are marked wholly stale when first built. For
// example, base rows 5..7 make level 1 stale over rows 2..4 and level 2 over rows 1..2.
void Channel::MarkWritten(Store& store, const VRect& base) const {
    for (int32_t level = 1; level < levelCount_; ++level) {
        Level& l = store.levels[size_t(level - 1)];
        if (!l.pixels.empty())
            l.dirty = Union(l.dirty, ScaleDown(base, level));
    }
}

// ---------------------------------------------------------------------------------------------
// Port operations

int32_t Channel::Read(ChannelView view, int32_t level, VRect& rect, const PixelMemoryDesc& memory) {
    MemoryLayout layout;
    // Layout errors are returned before `rect` is changed.
    if (const int32_t error = CheckLayout(memory, layout))
        return error;
    if (level < 0 || level >= levelCount_)
        return host::kSPBadParameterError;
    // The memory's first sample is at the asked top-left, so positions passed to PutRow are
    // measured from `asked`, not from the clipped area.
    const VRect asked = rect;
    const VRect area = Intersect(asked, LevelBounds(level));
    rect = area;
    if (IsEmpty(area))
        return 0;
    Store& store = StoreFor(view);
    EnsureLevel(store, level, area);
    // Only base samples of a 1-bit channel are 0/1. PutRow is told so through `bits`, while levels
    // are passed as 8-bit.
    const bool bits = level == 0 && depth_ == 1;
    if (level > 0) {
        // Upper levels are single arrays, so each row of the area is one contiguous run.
        const VRect b = LevelBounds(level);
        const size_t levelWidth = size_t(b.right - b.left);
        const uint8_t* row = store.levels[size_t(level - 1)].pixels.data() +
                             size_t(area.top - b.top) * levelWidth + size_t(area.left - b.left);
        for (int32_t r = area.top; r < area.bottom; ++r, row += levelWidth)
            PutRow(layout, r - asked.top, area.left - asked.left, row, area.right - area.left,
                   false);
        return 0;
    }
    // Base level: one band of tile rows at a time; within it, the rows in order, each copied
    // straight from the tiles it crosses (a tile nobody wrote gives a row of the constant).
    struct Segment {
        const uint8_t* first; // the segment's samples in the band's first row
        size_t stride;        // bytes from one row of the tile to the next (0 for the constant)
        int32_t left, count;
    };
    const int32_t th = tileSize_.v, tw = tileSize_.h;
    const int32_t firstColumn = int32_t(FloorDiv(area.left, tw));
    const int32_t lastColumn = int32_t(FloorDiv(area.right - 1, tw));
    // One segment per tile column crossed, reused for every band of tile rows.
    std::vector<Segment> segments(size_t(lastColumn - firstColumn + 1));
    std::vector<uint8_t> constant;
    for (int32_t tileRow = int32_t(FloorDiv(area.top, th));
         tileRow <= int32_t(FloorDiv(area.bottom - 1, th)); ++tileRow) {
        const int32_t top = std::max(area.top, tileRow * th);
        const int32_t bottom = std::min(area.bottom, (tileRow + 1) * th);
        for (int32_t tileColumn = firstColumn; tileColumn <= lastColumn; ++tileColumn) {
            const VRect cell = TileArea(tileRow, tileColumn);
            Segment& segment = segments[size_t(tileColumn - firstColumn)];
            segment.left = std::max(area.left, cell.left);
            segment.count = std::min(area.right, cell.right) - segment.left;
            if (const Tile* tile = store.tiles[TileIndex(tileRow, tileColumn)].get()) {
                segment.stride = size_t(cell.right - cell.left);
                segment.first = tile->data() + size_t(top - cell.top) * segment.stride +
                                size_t(segment.left - cell.left);
            } else {
                // A null tile reads from one shared buffer of the constant, tw bytes long. Stride
                // 0 makes every row read the same bytes, and no segment is longer than a tile
                // width.
                if (constant.empty())
                    constant.assign(size_t(tw), store.constant);
                segment.stride = 0;
                segment.first = constant.data();
            }
        }
        // Output goes row by row, with the segments left to right within each row, so each
        // destination row is written in column order.
        for (int32_t r = top; r < bottom; ++r)
            for (const Segment& segment : segments) {
                const uint8_t* samples = segment.first + size_t(r - top) * segment.stride;
#if defined(__GNUC__)
                // Tiles are read once, from main memory: ask for the rows a little ahead.
                if (r + kPrefetchRows < bottom)
                    for (int32_t at = 0; at < segment.count; at += 64)
                        __builtin_prefetch(samples + kPrefetchRows * segment.stride + size_t(at));
#endif
                PutRow(layout, r - asked.top, segment.left - asked.left, samples, segment.count,
                       bits);
            }
    }
    return 0;
}

int32_t Channel::ScaledSourceLevel(const PSScaling& scaling) const {
    const int64_t srcH = int64_t(scaling.sourceRect.bottom) - scaling.sourceRect.top;
    const int64_t srcW = int64_t(scaling.sourceRect.right) - scaling.sourceRect.left;
    const int64_t dstH = int64_t(scaling.destinationRect.bottom) - scaling.destinationRect.top;
    const int64_t dstW = int64_t(scaling.destinationRect.right) - scaling.destinationRect.left;
    // Any empty source or destination yields -1, which ReadScaled turns into a bad-parameter
    // error.
    if (srcH <= 0 || srcW <= 0 || dstH <= 0 || dstW <= 0)
        return -1;
    int32_t level = 0;
    // Goes one level coarser only while the next level would still have at least as many rows and
    // columns as the destination. For example, 1000 source rows onto 300 give level 1: 600 is at
    // most 1000, but 1200 is not.
    while (level + 1 < levelCount_ && (dstH << (level + 1)) <= srcH &&
           (dstW << (level + 1)) <= srcW)
        ++level;
    return level;
}

int32_t Channel::ReadScaled(ChannelView view, VRect& rect, const PSScaling& scaling,
                            const PixelMemoryDesc& memory) {
    MemoryLayout layout;
    if (const int32_t error = CheckLayout(memory, layout))
        return error;
    const int32_t level = ScaledSourceLevel(scaling);
    if (level < 0)
        return host::kSPBadParameterError;
    const VRect asked = rect;
    const VRect& src = scaling.sourceRect;
    const VRect& dst = scaling.destinationRect;
    VRect area = Intersect(asked, dst);
    const VRect lb = LevelBounds(level);
    const int64_t f = int64_t(1) << level;

    // Source coordinate (at the chosen level) under the centre of each destination row and
    // column; the mapping is monotonic, so the valid ones form one run.
    auto map = [&](int32_t d, int32_t dStart, int64_t dSize, int32_t sStart, int64_t sSize) {
        // The centre of destination pixel d maps to a base coordinate, which is then divided down
        // to the level. For example, source 0..10 onto destination 0..4 gives base 1, 3, 6 and 8,
        // which at level 1 are 0, 1, 3 and 4.
        const int64_t base = sStart + FloorDiv((2 * int64_t(d - dStart) + 1) * sSize, 2 * dSize);
        return FloorDiv(base, f);
    };
    const int64_t srcH = int64_t(src.bottom) - src.top, srcW = int64_t(src.right) - src.left;
    const int64_t dstH = int64_t(dst.bottom) - dst.top, dstW = int64_t(dst.right) - dst.left;
    std::vector<int32_t> rows, columns;
    VRect filled{};
    int32_t firstRow = -1, firstColumn = -1;
    // Collects the run of destination rows whose source lies inside the level, stopping at the
    // first invalid one after the run starts. Source rows come out non-decreasing.
    for (int32_t r = area.top; r < area.bottom; ++r) {
        const int64_t s = map(r, dst.top, dstH, src.top, srcH);
        if (s >= lb.top && s < lb.bottom) {
            if (firstRow < 0)
                firstRow = r;
            rows.push_back(int32_t(s));
        } else if (firstRow >= 0) {
            break;
        }
    }
    for (int32_t c = area.left; c < area.right; ++c) {
        const int64_t s = map(c, dst.left, dstW, src.left, srcW);
        if (s >= lb.left && s < lb.right) {
            if (firstColumn < 0)
                firstColumn = c;
            columns.push_back(int32_t(s));
        } else if (firstColumn >= 0) {
            break;
        }
    }
    // When nothing maps inside the level, the returned rect is zero-size at the clipped area's
    // top-left.
    if (rows.empty() || columns.empty()) {
        rect = VRect{area.top, area.left, area.top, area.left};
        return 0;
    }
    filled = VRect{firstRow, firstColumn, firstRow + int32_t(rows.size()),
                   firstColumn + int32_t(columns.size())};
    rect = filled;

    Store& store = StoreFor(view);
    const int32_t spanLeft = columns.front(), spanRight = columns.back() + 1;
    // Because the mapped rows and columns are non-decreasing, their first and last entries bound
    // everything read. Only that span is brought up to date.
    EnsureLevel(store, level, VRect{rows.front(), spanLeft, rows.back() + 1, spanRight});
    const bool bits = level == 0 && depth_ == 1;
    // Where each destination column's sample lies in the fetched span.
    std::vector<int32_t> offsets(columns.size());
    for (size_t j = 0; j < columns.size(); ++j)
        offsets[j] = columns[j] - spanLeft;
    std::vector<uint8_t> span;
    // Only base rows need joining from tiles into a buffer; upper-level rows are read in place
    // through levelRow.
    if (level == 0)
        span.resize(size_t(spanRight - spanLeft));
    std::vector<uint8_t> out(columns.size());
    // Upper levels are whole rows already; base rows are joined from their tiles.
    const VRect b = LevelBounds(level);
    const size_t levelWidth = size_t(b.right - b.left);
    const auto levelRow = [&](int32_t row) {
        return store.levels[size_t(level - 1)].pixels.data() + size_t(row - b.top) * levelWidth +
               size_t(spanLeft - b.left);
    };
    int32_t fetched = INT32_MIN;
    for (size_t i = 0; i < rows.size(); ++i) {
        // When the destination is taller than the source, neighbouring destination rows share a
        // source row. The gathered `out` is then reused without fetching again.
        if (rows[i] != fetched) {
            const uint8_t* from;
            if (level > 0) {
                from = levelRow(rows[i]);
#if defined(__GNUC__)
                // Each row is a short run somewhere in a level larger than the caches: ask for
                // the row a few rows down while this one is copied.
                if (i + kPrefetchRows < rows.size()) {
                    const uint8_t* ahead = levelRow(rows[i + kPrefetchRows]);
                    for (int32_t at = 0; at < spanRight - spanLeft; at += 64)
                        __builtin_prefetch(ahead + at);
                }
#endif
            } else {
                FetchRow(store, level, rows[i], spanLeft, spanRight - spanLeft, span.data());
                from = span.data();
            }
            uint8_t* __restrict to = out.data();
            const int32_t* __restrict at = offsets.data();
            for (size_t j = 0; j < out.size(); ++j)
                to[j] = from[at[j]];
            fetched = rows[i];
        }
        // Each destination row i of the filled run is placed relative to the asked top-left.
        PutRow(layout, filled.top + int32_t(i) - asked.top, filled.left - asked.left, out.data(),
               int32_t(out.size()), bits);
    }
    return 0;
}

int32_t Channel::Write(VRect& rect, const PixelMemoryDesc& memory) {
    MemoryLayout layout;
    if (const int32_t error = CheckLayout(memory, layout))
        return error;
    // Like Read, positions in the memory are measured from the asked top-left, while only the part
    // inside the bounds is stored.
    const VRect asked = rect;
    const VRect area = Intersect(asked, bounds_);
    rect = area;
    if (IsEmpty(area))
        return 0;
    Store& store = WritableStore();
    const bool bits = depth_ == 1;
    const int32_t th = tileSize_.v, tw = tileSize_.h;
    for (int32_t tileRow = int32_t(FloorDiv(area.top, th));
         tileRow <= int32_t(FloorDiv(area.bottom - 1, th)); ++tileRow) {
        for (int32_t tileColumn = int32_t(FloorDiv(area.left, tw));
             tileColumn <= int32_t(FloorDiv(area.right - 1, tw)); ++tileColumn) {
            std::shared_ptr<Tile>& slot = store.tiles[TileIndex(tileRow, tileColumn)];
            const VRect cell = TileArea(tileRow, tileColumn);
            // A null slot gets a tile filled with the constant, so the parts of the tile outside
            // `area` keep reading the same value.
            if (!slot)
                slot = std::make_shared<Tile>(PixelCount(cell), store.constant);
            else if (slot.use_count() > 1)
                slot = std::make_shared<Tile>(*slot); // copy on write
            const VRect part = Intersect(area, cell);
            for (int32_t r = part.top; r < part.bottom; ++r) {
                uint8_t* dst = slot->data() + TileOffset(tileRow, tileColumn, r, part.left);
                GetRow(layout, r - asked.top, part.left - asked.left, dst, part.right - part.left,
                       bits);
            }
        }
    }
    // After the tiles change, the built levels of this same store are marked stale. The other
    // store's levels stay as they were.
    MarkWritten(store, area);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Host-side access

uint8_t Channel::At(int32_t v, int32_t h, ChannelView view) const {
    // Reads one raw base sample, 0/1 for a 1-bit channel, through the same path as a row fetch.
    if (v < bounds_.top || v >= bounds_.bottom || h < bounds_.left || h >= bounds_.right)
        throw std::out_of_range("pixel outside the channel");
    uint8_t value = 0;
    FetchRow(StoreFor(view), 0, v, h, 1, &value);
    return value;
}

// Replaces the original store with one in which every tile is allocated. `value` is called once
// per pixel, tile by tile and in row order within each tile. Levels start empty, so they are
// rebuilt from the new pixels.
void Channel::Fill(const std::function<uint8_t(int32_t v, int32_t h)>& value) {
    pending_.reset();
    auto store = std::make_unique<Store>();
    store->constant = original_->constant;
    store->tiles.resize(original_->tiles.size());
    store->levels.resize(original_->levels.size());
    for (int32_t tr = 0; tr < tileRows_; ++tr) {
        for (int32_t tc = 0; tc < tileColumns_; ++tc) {
            const VRect part = TileArea(tileTop_ + tr, tileLeft_ + tc);
            auto tile = std::make_shared<Tile>(PixelCount(part));
            uint8_t* out = tile->data();
            for (int32_t r = part.top; r < part.bottom; ++r)
                for (int32_t c = part.left; c < part.right; ++c) {
                    const uint8_t x = value(r, c);
                    *out++ = depth_ == 1 ? uint8_t(x != 0) : x;
                }
            // Slot tr * tileColumns_ + tc is TileIndex(tileTop_ + tr, tileLeft_ + tc).
            store->tiles[size_t(tr) * size_t(tileColumns_) + size_t(tc)] = std::move(tile);
        }
    }
    original_ = std::move(store);
}

void Channel::SetBytes(std::span<const uint8_t> bytes) {
    if (bytes.size() != size_t(Width()) * size_t(Height()))
        throw std::invalid_argument("channel bytes do not match the channel's size");
    // Packed rows are the interleaved case with one byte per sample and rows one width apart.
    SetInterleaved(bytes.data(), size_t(Width()), 1);
}

void Channel::SetInterleaved(const uint8_t* samples, size_t rowBytes, size_t step) {
    pending_.reset();
    auto store = std::make_unique<Store>();
    store->constant = original_->constant;
    store->tiles.resize(original_->tiles.size());
    store->levels.resize(original_->levels.size());
    MemoryLayout layout;
    // The layout is used here only as a source for GetRow.
    layout.base = const_cast<uint8_t*>(samples); // only read from
    layout.rowBits = int64_t(rowBytes) * 8;
    layout.colBits = int64_t(step) * 8;
    for (int32_t tr = 0; tr < tileRows_; ++tr) {
        for (int32_t tc = 0; tc < tileColumns_; ++tc) {
            const VRect part = TileArea(tileTop_ + tr, tileLeft_ + tc);
            const int32_t width = part.right - part.left;
            auto tile = std::make_shared<Tile>(PixelCount(part));
            uint8_t* out = tile->data();
            for (int32_t r = part.top; r < part.bottom; ++r, out += width) {
                // Samples are read as 8-bit values and then reduced to 0/1 for a 1-bit channel, so
                // any nonzero byte counts as set.
                GetRow(layout, r - bounds_.top, part.left - bounds_.left, out, width, false);
                if (depth_ == 1)
                    for (int32_t i = 0; i < width; ++i)
                        out[i] = uint8_t(out[i] != 0);
            }
            store->tiles[size_t(tr) * size_t(tileColumns_) + size_t(tc)] = std::move(tile);
        }
    }
    original_ = std::move(store);
}

// Every slot of the new store is null, so every pixel reads as `value` and all tile memory of the
// previous original is released, unless pending holds it, which is dropped here too.
void Channel::SetUniform(uint8_t value) {
    pending_.reset();
    auto store = std::make_unique<Store>();
    store->constant = depth_ == 1 ? uint8_t(value != 0) : value;
    store->tiles.resize(original_->tiles.size());
    store->levels.resize(original_->levels.size());
    original_ = std::move(store);
}

std::vector<uint8_t> Channel::Bytes(ChannelView view) const {
    std::vector<uint8_t> out(size_t(Width()) * size_t(Height()));
    const Store& store = StoreFor(view);
    // Whole base rows through FetchRow, so a 1-bit channel comes out as 0/1 and unallocated tiles
    // as the constant.
    for (int32_t r = bounds_.top; r < bounds_.bottom; ++r)
        FetchRow(store, 0, r, bounds_.left, Width(),
                 out.data() + size_t(r - bounds_.top) * size_t(Width()));
    return out;
}

// A tile shared by both stores is counted in each view's total.
size_t Channel::AllocatedTiles(ChannelView view) const {
    const Store& store = StoreFor(view);
    return size_t(std::count_if(store.tiles.begin(), store.tiles.end(),
                                [](const auto& tile) { return tile != nullptr; }));
}

// Sums the sizes of the allocated tiles. A tile shared by both stores is counted once in each
// view.
size_t Channel::AllocatedBytes(ChannelView view) const {
    size_t bytes = 0;
    for (const auto& tile : StoreFor(view).tiles)
        bytes += tile ? tile->size() : 0;
    return bytes;
}

} // namespace hostapp
