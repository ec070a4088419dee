#pragma once
// TKeepDropContext: one side (keep or drop) of an operator: the side's colours and its area.
//
// Built when the operator scope opens, it copies the colours the list shows the engine (every
// non-empty colour of every enabled set, in list order) and notes what the area holds then:
//   - present: the area is not empty (a pixel inside it is decided outright);
//   - area colour: the area has edge samples, so every pixel also gets a local colour, which
//     goes before the list's colours as entry 0 of the side's colours.
// For each rectangle of work it reads the area's bits over the rectangle from the area's channel
// and its local colours into a piece (TAreaPiece); Row hands an operator the bits and local
// colours of one row of a piece.
//
// Pieces are made in three steps so that the costly one can run on any thread:
//   Read      (host thread) the bits, and the local colours of the tiles the area has cached;
//   Complete  (any thread, on its own piece) computes the local colours of the other tiles;
//   Keep      (host thread) hands those tiles to the area's cache.
// The area must not change from Read to Keep (no tool changes it while a scope is open).
//
// A value type owned by its operator (and copied into the operator's copies for other
// threads); refers to the area, which outlives every scope.

#include "image/pixel_buffer.h"
#include "image/tiled_bitmap.h"
#include "keepdrop/edge_samples.h"
#include "keepdrop/local_colours.h"

#include <memory>
#include <span>
#include <vector>

class TKeepDropArea;
class TKeepDropList;

// One side's area over one rectangle of work.
struct TAreaPiece {
    // A tile of local colours the area had not cached, computed by Complete.
    struct TMissingTile {
        XRect tile;
        std::unique_ptr<TPixelBuffer> colours;
    };

    XRect rect;
    std::unique_ptr<TBitTile> bits;      // null: no bits to read (no area, or a full one)
    std::unique_ptr<TPixelBuffer> local; // null: no local colours
    int32_t channels = 0;
    std::vector<TMissingTile> missing;
    const TEdgeSamples* samples = nullptr; // the area's, for the missing tiles
    std::span<const TSamplePoint> flat;    // the same as a list
};

class TKeepDropContext {
public:
    // The area's bits and local colours along one row of work.
    struct Row {
        const uint32_t* words = nullptr; // the word holding pixel 0, or null: no bits
        int32_t firstBit = 0;
        bool full = false;              // every pixel is inside the area
        const uint8_t* local = nullptr; // pixel 0's local colour, or null: none
        int32_t localStep = 0;

        // True when pixel x of the row lies inside the area.
        bool Inside(int32_t x) const {
            if (full)
                return true;
            if (!words)
                return false;
            const int32_t b = firstBit + x;
            return (words[b >> 5] & bits::kMasks[size_t(b & 31)]) != 0;
        }
        const uint8_t* LocalColour(int32_t x) const { return local + ptrdiff_t(x) * localStep; }
    };

    TKeepDropContext(TKeepDropArea& area, const TKeepDropList& list);

    // The area is present: its pixels are decided outright.
    bool HasArea() const { return hasArea_; }
    // Entry 0 of the colours is the local colour of the area.
    bool HasAreaColour() const { return hasAreaColour_; }
    // The list's colours (entries 1.. when there is an area colour).
    const std::vector<TAreaColour>& ListColours() const { return colours_; }
    size_t ColourCount() const { return colours_.size() + (hasAreaColour_ ? 1 : 0); }

    // The piece of `rect`: the area's bits, and the local colours the area has cached, with
    // `channels` bytes per local colour and tiles of `tileSize`. Nothing to read without an
    // area. Host thread.
    TAreaPiece Read(const VRect& rect, int32_t channels, VPoint tileSize) const;
    // Computes the piece's missing local colours. Any thread.
    static void Complete(TAreaPiece& piece);
    // Hands the tiles Complete computed to the area's cache. Host thread.
    void Keep(TAreaPiece& piece) const;

    // The row of `width` pixels from `position` of `piece`; throws std::logic_error when the
    // area is present and the row is not inside the piece (or there is none).
    Row RowAt(const TAreaPiece* piece, VPoint position, int32_t width) const;

private:
    TKeepDropArea* area_;
    bool hasArea_;
    bool hasAreaColour_;
    bool full_;
    std::vector<TAreaColour> colours_;
};
