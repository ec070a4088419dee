/*
 * Keeps one marked area as a lazily made one-bit channel, edge samples and a small cache of
 * per-tile local colours derived from the samples. A write goes through WriteTile into Update,
 * which re-reads the bits around the change, rebuilds the samples there, recomputes fullness,
 * drops the cache and the flat sample list, and notifies listeners. SetBounds must come before any
 * read or write, since Bounds throws until then; a different rectangle resets the area. Two
 * function-local statics serve as the keep and drop areas.
 */
#include "keepdrop/keep_drop_area.h"

#include "image/area_iterator.h"
#include "image/tile_grid.h"
#include "image/tile_walk.h"
#include "keepdrop/local_colours.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Bits are packed 32 per word, rowWords words per row, and kMasks picks column x's bit within its
// word. (v, h) must lie inside tile.rect, since nothing is checked.
bool BitAt(const TBitTile& tile, int32_t v, int32_t h) {
    const int32_t x = h - tile.rect.left;
    const uint32_t word =
        tile.words[size_t(v - tile.rect.top) * size_t(tile.rowWords) + size_t(x >> 5)];
    return (word & bits::kMasks[size_t(x & 31)]) != 0;
}

// Clears the bits of `rect` (inside tile.rect) in `tile`.
void ClearBits(TBitTile& tile, const VRect& rect) {
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
        uint32_t* row = tile.words.get() + size_t(v - tile.rect.top) * size_t(tile.rowWords);
        for (int32_t h = rect.left; h < rect.right; ++h) {
            const int32_t x = h - tile.rect.left;
            row[x >> 5] &= ~bits::kMasks[size_t(x & 31)];
        }
    }
}

// For example, by 1 turns rows 5..7 and columns 5..8 into rows 4..8 and columns 4..9.
XRect Grown(const VRect& rect, int32_t by) {
    return XRect(rect.top - by, rect.left - by, rect.bottom + by, rect.right + by);
}

} // namespace

const XRect& TKeepDropArea::Bounds() const {
    if (!bounds_)
        throw std::logic_error("a keep/drop area was used before its document was given");
    return *bounds_;
}

void TKeepDropArea::SetBounds(const VRect& documentRect) {
    const XRect bounds(documentRect);
    // The same rectangle again is a no-op, so calling this on every plug-in call keeps the area.
    // The first rectangle is only recorded; any later different one resets first.
    if (bounds_ && *bounds_ == bounds)
        return;
    if (bounds_)
        Reset();
    bounds_ = bounds;
}

TAreaChannel& TKeepDropArea::Channel() {
    if (!pixels_)
        pixels_ = TAreaChannel(Bounds());
    return pixels_;
}

VPoint TKeepDropArea::TileSize() {
    return Channel().TileSize();
}

ChannelPort TKeepDropArea::Port() {
    return Channel().Port();
}

TBitTile TKeepDropArea::ReadTile(const VRect& rect) {
    const XRect inside = XRect::Intersection(rect, Bounds());
    // When nothing overlaps, this throws rather than returning an empty tile. Without a channel
    // the tile keeps its zero fill, so the area reads clear.
    if (inside.IsEmpty())
        throw std::out_of_range("area tile outside the document");
    TBitTile tile(inside, 0);
    if (pixels_)
        pixels_.Read(inside, tile);
    return tile;
}

void TKeepDropArea::ReadBits(const VRect& rect, TBitTile& into) {
    if (!Bounds().Contains(rect) || !into.rect.Contains(rect))
        throw std::out_of_range("area bits outside the document or the buffer");
    // An empty rectangle passes the containment checks above and is then skipped here.
    if (XRect(rect).IsEmpty())
        return;
    if (pixels_)
        pixels_.Read(rect, into);
    else
        ClearBits(into, rect);
}

void TKeepDropArea::WriteTile(const TBitTile& tile, IOfflineImage& colour) {
    const XRect inside = XRect::Intersection(tile.rect, Bounds());
    if (inside.IsEmpty())
        return;
    // The write must come first: Update reads the new bits back through ReadBits to find the
    // edges.
    Channel().Write(inside, tile);
    Update(inside, colour);
}

void TKeepDropArea::Update(const VRect& changed, IOfflineImage& colour) {
    if (XRect(changed).IsEmpty())
        return;
    // Growing by one is needed because changing a pixel can create or remove an edge at each
    // neighbour; clearing one pixel, for instance, makes its four marked neighbours edge pixels.
    const XRect rect = Grown(changed, 1).Intersect(Bounds());
    if (rect.IsEmpty())
        return;
    if (!colour.Bounds().Contains(rect))
        throw std::invalid_argument("the colour image does not cover the area's change");
    if (colour.BytesPerPixel() > 4)
        throw std::invalid_argument("area samples hold at most four channels");

    // The pixels around the change, one pixel wider on every side so that every pixel of the
    // rectangle sees its four neighbours. What lies beyond the document stays set, so the
    // document's border never counts as an edge; what lies inside it is read from the area,
    // so the pixels along the rectangle's rim are judged by their real neighbours.
    const XRect around = Grown(rect, 1);
    TBitTile pixels(around, 0xFFFFFFFFu);
    ReadBits(XRect::Intersection(around, Bounds()), pixels);

    // Old samples of the rectangle go row by row. Keyed by (v, h), each row's columns
    // left..right−1 form the run between these two lower bounds.
    for (int32_t v = rect.top; v < rect.bottom; ++v)
        samples_.erase(samples_.lower_bound(VPoint{v, rect.left}),
                       samples_.lower_bound(VPoint{v, rect.right}));

    const int32_t channels = colour.BytesPerPixel();
    ForEachTileRead(colour, rect, [&](const TImageReadLock& lock) {
        for (TConstPixelRow row : lock.Rows()) {
            const int32_t v = row.position.v;
            for (int32_t x = 0; x < row.width; ++x) {
                const int32_t h = row.position.h + x;
                // Only marked pixels with at least one unmarked four-neighbour become samples;
                // interior and unmarked pixels are skipped.
                if (!BitAt(pixels, v, h))
                    continue;
                if (BitAt(pixels, v, h - 1) && BitAt(pixels, v, h + 1) && BitAt(pixels, v - 1, h) &&
                    BitAt(pixels, v + 1, h))
                    continue;
                // Zero-filled, so channels beyond BytesPerPixel stay 0.
                TAreaColour sample{};
                std::copy_n(row.Pixel(x), channels, sample.begin());
                samples_.insert_or_assign(VPoint{v, h}, sample);
            }
        }
    });
    sampleChannels_ = channels;
    NoteFull();
    // The tile cache and the flat list are both derived from samples_, so they are dropped before
    // listeners are told.
    cache_.clear();
    flatStale_ = true;
    Tell(rect);
}

// With no samples there is no edge, so the area is all clear or all set, and its top-left pixel
// decides. With no channel nothing was ever written, so the area stays not full.
void TKeepDropArea::NoteFull() {
    full_ = false;
    if (!samples_.empty() || !pixels_)
        return;
    // No edge anywhere: the area is uniform, and one pixel tells which way.
    const XRect& bounds = Bounds();
    full_ = BitAt(ReadTile(XRect::FromSize(bounds.TopLeft(), {1, 1})), bounds.top, bounds.left);
}

// This is a linear search over at most kCachedTiles entries. A hit is spliced to the front without
// copying, so pointers to its colours stay valid.
const TPixelBuffer* TKeepDropArea::CachedTile(const XRect& tile) {
    const auto hit = std::find_if(cache_.begin(), cache_.end(),
                                  [&](const TCachedTile& entry) { return entry.tile == tile; });
    if (hit == cache_.end())
        return nullptr;
    cache_.splice(cache_.begin(), cache_, hit);
    return &cache_.front().colours;
}

std::span<const TSamplePoint> TKeepDropArea::FlatSamples() {
    // Rebuilt only after a change marked it stale. The returned span stays valid until the next
    // rebuild.
    if (flatStale_) {
        flat_.clear();
        flat_.reserve(samples_.size());
        for (const auto& [at, colour] : samples_)
            flat_.push_back({at, colour});
        flatStale_ = false;
    }
    return flat_;
}

// A tile already cached is kept as is, and CachedTile has just moved it to the front. Otherwise
// the new tile goes first and the least recently used one is evicted once there are more than
// kCachedTiles.
void TKeepDropArea::CacheTile(const XRect& tile, TPixelBuffer colours) {
    if (CachedTile(tile))
        return;
    cache_.push_front({tile, std::move(colours)});
    if (cache_.size() > kCachedTiles)
        cache_.pop_back();
}

// The returned reference lives in cache_ and lasts until that entry is evicted or the cache is
// cleared.
const TPixelBuffer& TKeepDropArea::TileColours(const XRect& tile) {
    if (const TPixelBuffer* cached = CachedTile(tile))
        return *cached;
    CacheTile(tile, ComputeLocalColours(samples_, tile, sampleChannels_, FlatSamples()));
    return cache_.front().colours;
}

std::unique_ptr<TPixelBuffer> TKeepDropArea::LocalColours(const VRect& rect, VPoint tileSize) {
    // No samples means no local colours, so null is returned instead of throwing.
    if (samples_.empty() || XRect(rect).IsEmpty())
        return nullptr;
    if (!Bounds().Contains(rect))
        throw std::out_of_range("local colours outside the document");
    // The tile is found from the rectangle's top-left corner. The rectangle must then fit in that
    // tile, or the call throws.
    const XRect tile = TTileGrid(Bounds(), tileSize).TileRectAt(XRect(rect).TopLeft());
    if (!tile.Contains(rect))
        throw std::invalid_argument("local colours of a rectangle across tiles");
    const TPixelBuffer& colours = TileColours(tile);
    auto part = std::make_unique<TPixelBuffer>(rect, sampleChannels_);
    part->Cursor().CopyFrom(colours.CursorAt(XRect(rect).TopLeft()), XRect(rect).Size());
    return part;
}

void TKeepDropArea::CopyLocalColours(const VRect& rect, VPoint tileSize, const TPixelCursor& to) {
    if (samples_.empty())
        throw std::logic_error("local colours of an area without samples");
    if (!Bounds().Contains(rect))
        throw std::out_of_range("local colours outside the document");
    const TTileGrid grid(Bounds(), tileSize);
    // The rectangle is split into pieces. Each piece takes its colours from its own grid tile and
    // lands in `to` at its offset from the rectangle's top-left corner.
    ITileRectIterator pieces(rect, tileSize);
    while (pieces.Next()) {
        const XRect& piece = pieces.Current();
        const TPixelBuffer& colours = TileColours(grid.TileRectAt(piece.TopLeft()));
        to.At(piece.top - rect.top, piece.left - rect.left)
            .CopyFrom(colours.CursorAt(piece.TopLeft()), piece.Size());
    }
}

void TKeepDropArea::AddListener(TKeepDropAreaUI* listener) {
    // Adding the same listener twice has no effect, so each listener is told once per change.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TKeepDropArea::RemoveListener(TKeepDropAreaUI* listener) {
    std::erase(listeners_, listener);
}

void TKeepDropArea::Tell(const VRect& rect) {
    // A copy, so that a listener may remove itself; one removed meanwhile is not told.
    const std::vector<TKeepDropAreaUI*> listeners = listeners_;
    for (TKeepDropAreaUI* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->AreaChanged(*this, rect);
}

// Swapping rather than copying means a second Exchange with the same objects restores the earlier
// state.
void TKeepDropArea::Exchange(TAreaChannel& pixels, TEdgeSamples& samples, bool& full) {
    std::swap(pixels_, pixels);
    samples_.swap(samples);
    std::swap(full_, full);
    cache_.clear();
    flatStale_ = true;
    Tell(Bounds());
}

void TKeepDropArea::Reset() {
    pixels_.Forget();
    samples_.clear();
    full_ = false;
    cache_.clear();
    flatStale_ = true;
    // Without bounds, Tell(Bounds()) would throw, so listeners are told only once the area has
    // bounds.
    if (bounds_ && !listeners_.empty())
        Tell(Bounds());
}

TKeepDropArea& KeepArea() {
    // The object is built on the first call, and the flag marks it as the keep area.
    static TKeepDropArea area(true);
    return area;
}

TKeepDropArea& DropArea() {
    static TKeepDropArea area(false);
    return area;
}

TKeepDropArea& KeepDropArea(int selector) {
    // Any selector other than 1 gives the drop area.
    return selector == 1 ? KeepArea() : DropArea();
}

void SetKeepDropDocument(const VRect& documentRect) {
    KeepArea().SetBounds(documentRect);
    DropArea().SetBounds(documentRect);
}

void ResetKeepDropAreas() {
    TAreaChannel::ForgetAll();
    KeepArea().Reset();
    DropArea().Reset();
}
