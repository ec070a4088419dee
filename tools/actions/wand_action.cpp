/*
 * Builds the wand actions in two phases that share one TWandTile: a flood from the seed over the
 * pixels whose operator result is not the mode's end, and then a rule that writes that result into
 * every pixel of the flooded region. TWandTile loads each tile's colour bytes, and the current
 * bytes when testing, and opens the operator's area over the tile. TWandFloodTest drives it during
 * FloodFill, and TWandPixels drives it while the action builds. BuildWand keeps the keep/drop
 * scope alive across both phases, so the operator reference stays valid.
 */
#include "tools/actions/wand_action.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "keepdrop/keep_drop_scope.h"
#include "keepdrop/operator_area.h"
#include "tools/actions/filled_region_rule.h"
#include "tools/actions/flood_fill.h"
#include "tools/actions/magic_tool_action.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

// Reads the current target and the host's colours over a tile, with the operator's area open
// on it.
class TWandTile {
public:
    TWandTile(TKeepDropImp& op, const IOfflineImage& current, const IOfflineImage& colour)
        : op_(op), current_(current), colour_(colour) {}

    // The previous tile's operator area is closed before the reads and reopened over the new tile
    // last of all. The byte widths are re-read on each load. With withCurrent false, currentBytes_
    // keeps stale data, so Current must not be called.
    void Load(const XRect& tile, bool withCurrent) {
        area_.reset();
        tile_ = tile;
        outBytes_ = op_.OutputBytesPerPixel();
        colourBytes_ = colour_.BytesPerPixel();
        if (withCurrent) {
            currentBytes_.resize(size_t(tile.PixelCount()) * size_t(outBytes_));
            current_.Read(
                tile, TPixelCursor{currentBytes_.data(), outBytes_, tile.Width() * outBytes_}, 0);
        }
        colourBytesOfTile_.resize(size_t(tile.PixelCount()) * size_t(colourBytes_));
        colour_.Read(
            tile,
            TPixelCursor{colourBytesOfTile_.data(), colourBytes_, tile.Width() * colourBytes_}, 0);
        area_.emplace(op_, tile);
    }
    void End() { area_.reset(); }

    // The index is row-major within the loaded tile, so (v, h) must lie inside it.
    size_t Index(int32_t v, int32_t h) const {
        return size_t(v - tile_.top) * size_t(tile_.Width()) + size_t(h - tile_.left);
    }
    // The operator's result for the pixel at (v, h) over `old`, into `out`.
    void Compute(uint8_t* out, const uint8_t* old, int32_t v, int32_t h) {
        // The pixel's colour bytes and its position go to the operator together with the old
        // value.
        op_.ProcessPixel(out, old, colourBytesOfTile_.data() + Index(v, h) * size_t(colourBytes_),
                         VPoint{v, h});
    }
    const uint8_t* Current(int32_t v, int32_t h) const {
        return currentBytes_.data() + Index(v, h) * size_t(outBytes_);
    }
    int32_t OutBytes() const { return outBytes_; }

private:
    TKeepDropImp& op_;
    const IOfflineImage& current_;
    const IOfflineImage& colour_;
    XRect tile_;
    int32_t outBytes_ = 1;
    int32_t colourBytes_ = 1;
    std::vector<uint8_t> currentBytes_;
    std::vector<uint8_t> colourBytesOfTile_;
    std::optional<TOperatorArea> area_;
};

// The flood test: the operator's result is not the mode's end.
class TWandFloodTest {
public:
    TWandFloodTest(TWandTile& tile, EditMode mode) : tile_(tile), erase_(mode == EditMode::Erase) {}

    void BeginTile(const XRect& tile) { tile_.Load(tile, true); }
    bool Passes(int32_t v, int32_t h) {
        // The buffer holds 8 bytes, so the operator's output pixel must be no wider than that.
        uint8_t out[8];
        tile_.Compute(out, tile_.Current(v, h), v, h);
        // The last output byte is the opacity. Example: in erase mode, o = 200 passes and o = 255
        // fails; in the other modes, only o = 0 fails.
        const uint8_t o = out[tile_.OutBytes() - 1];
        return erase_ ? o < 255 : o != 0;
    }
    void EndTile() { tile_.End(); }

private:
    TWandTile& tile_;
    bool erase_;
};

// The region's new pixels: the operator's result.
class TWandPixels {
public:
    explicit TWandPixels(TWandTile& tile) : tile_(tile) {}

    // Only colours are loaded here, because the rule row supplies the current pixels.
    bool BeginTile(const XRect& tile) {
        tile_.Load(tile, false);
        return true;
    }
    void Set(const TRuleRow& row, int32_t x) {
        // Each pixel takes row.channels bytes, and pixel x of the row sits at column
        // row.position.h + x.
        const size_t at = size_t(x) * size_t(row.channels);
        tile_.Compute(row.result + at, row.current + at, row.position.v, row.position.h + x);
    }

private:
    TWandTile& tile_;
};

template <class CurrentImage>
void BuildWand(TBufferImage& difference, VPoint seed, EditMode mode, int captionIndex,
               const std::function<void(TFilledRegionRule<TWandPixels>&)>& build) {
    CurrentImage current;
    TInColourHostImage colour;
    // The scope is created before the tile, because the tile keeps a reference to scope.Op().
    const TKeepDropScope scope(current, colour, mode, DocumentColoursWritable());
    TWandTile tile(scope.Op(), current, colour);
    TFloodResult region;
    {
        TWandFloodTest test(tile, mode);
        framework::TProgressReport progress(captionIndex, 0, difference.Bounds().PixelCount());
        region = FloodFill(difference.Bounds(), difference.TileSize(), seed, test, &progress);
    }
    // An empty region returns without calling build, so the action holds no change.
    if (region.IsEmpty())
        return;
    TWandPixels pixels(tile);
    TFilledRegionRule rule(*region.filled, pixels);
    build(rule);
    // This closes the operator area of the last tile the build loaded.
    tile.End();
}

} // namespace

TWandAction::TWandAction(VPoint seed, EditMode mode)
    : THostOpacityAction(THostDoc::Instance().Bounds(), true, kModified) {
    // This variant reads only the opacity as the current image.
    BuildWand<TReadOutOpacityHostImage>(*difference_, seed, mode, kCaptionIndex,
                                        [&](auto& rule) { Build(kCaptionIndex, rule); });
}

TColourWandAction::TColourWandAction(VPoint seed, EditMode mode)
    : THostAction(THostDoc::Instance().Bounds(), true, kModified, kColoursModified) {
    // This variant reads the full host image, so the colours are rewritten as well as the mask.
    BuildWand<TReadOutHostImage>(*difference_, seed, mode, kCaptionIndex,
                                 [&](auto& rule) { Build(kCaptionIndex, rule); });
}
