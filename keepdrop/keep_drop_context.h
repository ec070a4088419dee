#pragma once
// TKeepDropContext: one side (keep or drop) of an operator: the side's colours and its area.
//
// Built when the operator scope opens, it copies the colours the list shows the engine (every
// non-empty colour of every enabled set, in list order) and notes what the area holds then:
//   - present: the area is not empty (a pixel inside it is decided outright);
//   - area colour: the area has edge samples, so every pixel also gets a local colour, which
//     goes before the list's colours as entry 0 of the side's colours.
// For each rectangle of work (BeginArea) it reads the area's bits over the rectangle from the
// area's channel, and its local colours; Row hands an operator the bits and local colours of
// one row.
//
// Owned by its operator; refers to the area, which outlives every scope. Host thread only.

#include "image/pixel_buffer.h"
#include "image/tiled_bitmap.h"
#include "keepdrop/edge_samples.h"

#include <memory>
#include <vector>

class TKeepDropArea;
class TKeepDropList;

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

    // Reads the area's bits and local colours over `rect`; `channels` bytes per local colour,
    // tiles of `tileSize` for the local colours. Nothing to do without an area.
    void BeginArea(const VRect& rect, int32_t channels, VPoint tileSize);
    void EndArea();
    // The row of `width` pixels from `position`; throws std::logic_error when the area is
    // present and the row is not inside the current rectangle.
    Row RowAt(VPoint position, int32_t width) const;

private:
    TKeepDropArea* area_;
    bool hasArea_;
    bool hasAreaColour_;
    bool full_;
    std::vector<TAreaColour> colours_;
    bool begun_ = false;
    XRect rect_;
    std::unique_ptr<TBitTile> bits_;
    std::unique_ptr<TPixelBuffer> local_;
};
