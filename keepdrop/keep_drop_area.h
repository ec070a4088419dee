#pragma once
// TKeepDropArea: the keep area or the drop area, what the keep and drop highlighters mark.
//
// An area is a one-bit image over the whole document (the pixels, in a one-bit host channel,
// keepdrop/area_channel.h), the edge samples of what is marked (keepdrop/edge_samples.h), the
// listeners told when part of it changes, and a cache of local colours for up to 8 tiles. For
// the engine it does two things: a pixel inside it is decided outright (kept or dropped), and a
// pixel outside it gets a local colour, the colour of the area's edge near it smoothed with
// distance (keepdrop/local_colours.h), which joins the list's colours as one more keep (or
// drop) colour.
//
// Present and empty. An area counts as present for the engine when it has edge samples, or
// when every pixel of the document is marked (then there is no edge, but every pixel is
// decided by the area). IsEmpty is the opposite.
//
// Coordinates are the plug-in's document coordinates. The bounds are the document rectangle
// that the caller gives (SetKeepDropDocument, at the start of every plug-in call); the channel
// is made on the first write (or when TileSize or Port asks for it), so that asking whether an
// area is present never needs the host. Until then every pixel reads clear.
//
// Which document. The two areas belong to the document of the calls that use them; when a call
// starts with another document, the plug-in resets both (ResetKeepDropAreas), and a new
// document rectangle resets them too: pixels, samples and cache are forgotten (the old channel
// is not touched) and the listeners are told.
//
// Lifetime: two process-wide objects, KeepArea() and DropArea(), created on first use. Host
// thread only, except that the operators' threads read Samples() and what FlatSamples() gave
// while an operator scope is open. The engine reads the areas only inside an operator scope,
// during which no tool changes them.

#include "image/pixel_buffer.h"
#include "image/tiled_bitmap.h"
#include "keepdrop/area_channel.h"
#include "keepdrop/edge_samples.h"
#include "keepdrop/local_colours.h"

#include <list>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class IOfflineImage;
class TKeepDropArea;

class TKeepDropAreaUI {
public:
    virtual ~TKeepDropAreaUI() = default;
    // Part of the area (`rect`, document coordinates) changed: pixels, samples or both.
    virtual void AreaChanged(TKeepDropArea& area, const VRect& rect) = 0;
};

class TKeepDropArea {
public:
    static constexpr size_t kCachedTiles = 8;

    explicit TKeepDropArea(bool keep) : keep_(keep) {}
    TKeepDropArea(const TKeepDropArea&) = delete;
    TKeepDropArea& operator=(const TKeepDropArea&) = delete;

    bool IsKeep() const { return keep_; }
    // The document rectangle the area covers. Throws std::logic_error before the first
    // SetBounds.
    const XRect& Bounds() const;
    // The document the area covers; another rectangle than before means another document, and
    // the area is reset first.
    void SetBounds(const VRect& documentRect);

    bool IsEmpty() const { return samples_.empty() && !full_; }
    bool HasSamples() const { return !samples_.empty(); }
    // Every pixel of the document is marked.
    bool IsFull() const { return full_; }
    const TEdgeSamples& Samples() const { return samples_; }
    // Bytes per pixel of the samples' colours (the colour image's of the last Update).
    int32_t SampleChannels() const { return sampleChannels_; }

    // The channel's tile size; makes the channel when there is none.
    VPoint TileSize();
    // The one-bit channel (for drawing the highlight); made when there is none.
    ChannelPort Port();

    // The area's pixels over `rect` clipped to the bounds, as a new tile (all clear while the
    // area has no channel). Throws std::out_of_range when nothing of `rect` is inside.
    TBitTile ReadTile(const VRect& rect);
    // Reads `rect` (inside the bounds) into the part of `into` it covers.
    void ReadBits(const VRect& rect, TBitTile& into);
    // Writes `tile` (its rectangle clipped to the bounds) and updates the samples over it, with
    // the colours of `colour`, the document's source colour image.
    void WriteTile(const TBitTile& tile, IOfflineImage& colour);

    // Recomputes the edge samples around `rect` (grown by one pixel, clipped to the bounds),
    // clears the local-colour cache and tells the listeners.
    void Update(const VRect& rect, IOfflineImage& colour);

    // The local colours of `rect`, which must lie in one tile of the grid of `tileSize` (the
    // colour image's tiles): a new buffer of SampleChannels() bytes per pixel, or null when the
    // area has no samples or `rect` is empty. Tiles are computed once and cached.
    std::unique_ptr<TPixelBuffer> LocalColours(const VRect& rect, VPoint tileSize);
    // The same for any `rect` inside the bounds, written to `to` (a cursor at rect's top-left
    // with SampleChannels() bytes per pixel) tile by tile. The area must have samples.
    void CopyLocalColours(const VRect& rect, VPoint tileSize, const TPixelCursor& to);
    size_t CachedTileCount() const { return cache_.size(); }

    // For local colours computed elsewhere (keepdrop/keep_drop_context.h): the cached colours
    // of the grid tile `tile`, or null; the samples as a list, valid until the samples
    // change; and a computed tile to cache (the most recently used goes first).
    const TPixelBuffer* CachedTile(const XRect& tile);
    std::span<const TSamplePoint> FlatSamples();
    void CacheTile(const XRect& tile, TPixelBuffer colours);

    void AddListener(TKeepDropAreaUI* listener);
    void RemoveListener(TKeepDropAreaUI* listener);

    // Forgets everything for another document (see the class comment).
    void Reset();

private:
    friend class TResetKeepDropAreaAction;

    struct TCachedTile {
        XRect tile;
        TPixelBuffer colours;
    };

    // Makes the channel when there is none.
    TAreaChannel& Channel();
    // The cached local colours of `tile`, computed when missing.
    const TPixelBuffer& TileColours(const XRect& tile);
    void Tell(const VRect& rect);
    // Swaps pixels and samples with a reset action's, then clears the cache and tells the
    // listeners over the whole document.
    void Exchange(TAreaChannel& pixels, TEdgeSamples& samples, bool& full);
    // After the samples changed: with none left, whether the area is full.
    void NoteFull();

    bool keep_;
    std::optional<XRect> bounds_;
    TAreaChannel pixels_;
    TEdgeSamples samples_;
    bool full_ = false;
    int32_t sampleChannels_ = 0;
    std::list<TCachedTile> cache_;   // most recently used first
    std::vector<TSamplePoint> flat_; // the samples as a list, rebuilt when they changed
    bool flatStale_ = true;
    std::vector<TKeepDropAreaUI*> listeners_;
};

// The process-wide areas: selector 1 is the keep area, 0 the drop area.
TKeepDropArea& KeepDropArea(int selector);
TKeepDropArea& KeepArea();
TKeepDropArea& DropArea();

// The document both areas cover, given at the start of every call (see SetBounds).
void SetKeepDropDocument(const VRect& documentRect);

// Resets both areas and forgets the channels waiting to be disposed (another document came;
// tests call it too). The bounds stay.
void ResetKeepDropAreas();
