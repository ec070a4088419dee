/*
 * Draws the visible part of a view tile by tile through the host's pixel display. DrawView builds
 * a TDraw holding the draw's images and colours, moves the update into content coordinates and
 * clips it to the picture, and then calls TDraw::Tile for each tile. Tile reads the picture and
 * mask pixels and links the highlights, quick mask and solid colour as overlay records. It then
 * applies the clear view, compositing and channel subset to the picture pixels in place, and hands
 * everything to DisplayPixels. The overlay list, the tile pixels and the mask record are local to
 * Tile, and the pointers in the pixel map are valid only for that DisplayPixels call.
 */
#include "render/draw_view.h"

#include "hostapi/host_services.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/parameters.h"
#include "render/draw_images.h"
#include "render/highlight_image.h"
#include "render/tile_compose.h"
#include "render/tile_pixels.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Quick-mask tint at half of full opacity, against 255 for the solid colour.
constexpr uint8_t kQuickMaskOpacity = 128;
constexpr uint8_t kSolidColourOpacity = 255;
// Beyond an image's edge there is nothing: no opacity, no colour. For the quick mask this
// means a full tint.
constexpr int16_t kPadding = 0;

struct TRgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A colour parameter (RGB bytes, the first in the lowest byte) as the host shows RGB.
TRgb DisplayColour(const TColourParameter& parameter) {
    const uint32_t packed = parameter.Colour();
    // The fourth element is 0. For example, a packed value of 0x0000FF gives red 255, green 0 and
    // blue 0.
    int16_t c[4] = {int16_t(packed & 0xFF), int16_t((packed >> 8) & 0xFF),
                    int16_t((packed >> 16) & 0xFF), 0};
    // Without colour services the bytes are shown unconverted. With them, the host's RGB-to-RGB
    // conversion gives the colour as the host shows it, and the lambda below clamps each result to
    // 0..255.
    if (HostServices().colorServices)
        HostServices().ConvertColour(host::colorSpaceRGB, host::colorSpaceRGB, c);
    auto byte = [](int16_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return {byte(c[0]), byte(c[1]), byte(c[2])};
}

// The overlay list of one tile; records are pushed on the front.
class TOverlayList {
public:
    void Push(const uint8_t* data, int32_t rowBytes, TRgb colour, uint8_t opacity) {
        // Tile pushes at most four records (keep, drop, quick mask, solid colour), which is what
        // the array holds.
        PSPixelOverlay& o = records_[count_++];
        o = PSPixelOverlay{};
        // Each new record points at the previous head, so the host walks them in reverse push
        // order: solid colour, quick mask, drop, keep.
        o.next = head_;
        o.data = const_cast<uint8_t*>(data);
        o.rowBytes = rowBytes;
        // One byte per pixel. For the scratch buffers, rowBytes is the tile width.
        o.colBytes = 1;
        o.r = colour.r;
        o.g = colour.g;
        o.b = colour.b;
        o.opacity = opacity;
        o.overlayAlgorithm = host::overlayStandardAlpha;
        head_ = &o;
    }
    PSPixelOverlay* Head() const { return head_; }

private:
    std::array<PSPixelOverlay, 4> records_{};
    size_t count_ = 0;
    PSPixelOverlay* head_ = nullptr;
};

// What stays the same for every tile of one draw.
struct TDraw {
    TDraw(const TRendering& settings, const TRenderInputs& inputs, const TViewGeometry& geometry,
          void* context)
        : settings(settings), inputs(inputs), geometry(geometry), context(context),
          images(TDrawImages::Build(settings, inputs, geometry.scale)) {}

    const TRendering& settings;
    const TRenderInputs& inputs;
    const TViewGeometry& geometry;
    void* context;
    TDrawImages images;
    // Zero means no highlights are drawn, and keep and drop stay empty.
    uint8_t highlightOpacity = 0;
    std::optional<THighlightImage> keep, drop;
    TRgb keepColour, dropColour, quickColour, solidColour;
    // Scratch of the tile being drawn.
    std::vector<uint8_t> keepData, dropData, quickData;

    void Tile(const XRect& tile);
};

void TDraw::Tile(const XRect& tile) {
    const VPoint size = tile.Size();
    // 1. The picture and the display mask.
    TTilePixels picture(*images.picture, tile, kPadding);
    std::optional<TTilePixels> mask;
    if (images.displayMask)
        mask.emplace(*images.displayMask, tile, kPadding);

    TOverlayList overlays;
    // 2. Highlights.
    if (highlightOpacity > 0) {
        // keep and drop are filled in DrawView only when highlightOpacity is above zero, which is
        // the same test guarding this branch.
        keep->ReadTile(tile, keepData);
        drop->ReadTile(tile, dropData);
        overlays.Push(keepData.data(), tile.Width(), keepColour, highlightOpacity);
        overlays.Push(dropData.data(), tile.Width(), dropColour, highlightOpacity);
    }
    // 3. Quick mask, tinting fully beyond its image.
    if (images.quickMask) {
        // quickData is filled with one byte per pixel and rows as wide as the tile, which matches
        // the rowBytes pushed next.
        ReadOverlayData(*images.quickMask, tile, kPadding, quickData);
        overlays.Push(quickData.data(), tile.Width(), quickColour, kQuickMaskOpacity);
    }
    // 4. Solid colour.
    std::optional<TTilePixels> solid;
    if (images.solidColour) {
        // solid is declared outside the branch, so its pixels are still alive when DisplayPixels
        // reads the overlay.
        solid.emplace(*images.solidColour, tile, kPadding);
        overlays.Push(solid->Cursor().pixel, solid->Cursor().rowBytes, solidColour,
                      kSolidColourOpacity);
    }
    // 5. Clear view.
    if (settings.ViewMode().Value() == view_mode::Clear)
        tile_compose::ClearLevels(picture.Cursor(), size);
    // 6. Composite over the layer below.
    bool showMask = mask.has_value();
    // Compositing needs the display mask as the picture's opacity, so a background without a mask
    // is ignored.
    if (images.backgroundColour && mask) {
        const TTilePixels background(*images.backgroundColour, tile, kPadding);
        // A singleChannel of -1, meaning the whole picture, becomes channel 0.
        const int32_t channel = std::max(images.singleChannel, 0);
        if (images.backgroundTransparency) {
            const TTilePixels transparency(*images.backgroundTransparency, tile, kPadding);
            tile_compose::CompositeOverTransparent(picture.Cursor(), mask->Cursor(),
                                                   background.Cursor(), transparency.Cursor(),
                                                   channel, size);
        } else {
            tile_compose::CompositeOpaque(picture.Cursor(), mask->Cursor(), background.Cursor(),
                                          channel, size);
            // Over an opaque layer below, the result has no hidden pixels left, so the mask is not
            // passed to the host. Over a transparent layer, the mask is kept.
            showMask = false;
        }
    }
    // 7. Channel subset.
    if (images.channelSubset)
        tile_compose::ApplyChannelSubset(picture.Cursor(), inputs.imageMode,
                                         settings.Channels().Value(), size);

    // 8. Display.
    PSPixelMask maskRecord{};
    if (showMask) {
        maskRecord.maskData = mask->Cursor().pixel;
        maskRecord.rowBytes = mask->Cursor().rowBytes;
        maskRecord.colBytes = mask->Cursor().bytesPerPixel;
        maskRecord.maskDescription = host::maskDescriptionSimple;
    }
    const TPixelCursor& pixels = picture.Cursor();
    PSPixelMap map{};
    map.version = 2;
    map.bounds = tile;
    // The mode is the picture's own, so a working-mask picture is displayed in its mask mode.
    map.imageMode = images.picture->Mode().Mode();
    map.rowBytes = pixels.rowBytes;
    map.colBytes = pixels.bytesPerPixel;
    map.planeBytes = 1;
    map.baseAddr = pixels.pixel;
    map.masks = showMask ? &maskRecord : nullptr;
    // The checkerboard behind hidden pixels belongs to the content, so that it scrolls with
    // the image: its phase is the client origin's place in the content.
    map.maskPhaseRow = (geometry.base.v + geometry.drawingOrigin.v) & 15;
    map.maskPhaseCol = (geometry.base.h + geometry.drawingOrigin.h) & 15;
    map.pixelOverlays = overlays.Head();
    // Tiles are in content coordinates; each is drawn at its client position.
    const VPoint at = geometry.ContentToClient(tile.TopLeft());
    HostServices().DisplayPixels(map, tile, at.v, at.h, context);
}

} // namespace

void DrawView(const TRendering& settings, const VRegion& update, const TViewGeometry& geometry,
              void* platformContext) {
    DrawView(settings, update, geometry, platformContext, TRenderInputs::Current());
}

void DrawView(const TRendering& settings, const VRegion& update, const TViewGeometry& geometry,
              void* platformContext, const TRenderInputs& inputs) {
    // Returning here means no host image is built for an empty update.
    if (update.IsEmpty())
        return;
    TDraw draw(settings, inputs, geometry, platformContext);
    IOfflineImage& picture = *draw.images.picture;

    VRegion content = update;
    // Shifting by geometry.base gives content coordinates; the intersection then drops any part
    // beyond the picture.
    content.Offset(geometry.base);
    content = Intersection(content, picture.Bounds());
    if (content.IsEmpty())
        return;

    draw.highlightOpacity = uint8_t(settings.HighlightOpacity().Value());
    if (draw.highlightOpacity > 0) {
        // Built once per draw at the view's scale, then read once per tile.
        draw.keep.emplace(KeepArea(), geometry.scale);
        draw.drop.emplace(DropArea(), geometry.scale);
        draw.keepColour = DisplayColour(KeepHighlightColourParameter());
        draw.dropColour = DisplayColour(DropHighlightColourParameter());
    }
    // Colours are fetched only for the images this draw has.
    if (draw.images.quickMask)
        draw.quickColour = DisplayColour(QuickMaskColourParameter());
    if (draw.images.solidColour)
        draw.solidColour = DisplayColour(SolidColourParameter());

    // Each tile comes from the picture's own tiling of the content, and every other image is read
    // at the same rectangle in Tile.
    const auto tiles = picture.NewTileRegionIterator(content);
    while (tiles->Next())
        draw.Tile(tiles->Current());
}
