/*
 * Turns a grey image into a one-bit shape on the area's tile grid and applies it as one
 * THiliterAction through the document.
 */
#include "tools/area_image_loader.h"

#include "hostdoc/host_doc.h"
#include "image/tile_walk.h"
#include "keepdrop/keep_drop_area.h"
#include "tools/actions/hiliter_erase_action.h"

#include <memory>
#include <stdexcept>

bool LoadKeepDropAreaFromGray(int selector, int32_t width, int32_t height,
                              std::span<const uint8_t> pixels) {
    const XRect document(THostDoc::Instance().Bounds());
    // The size is checked before anything is built, so a wrong image leaves the areas untouched.
    if (width != document.Width() || height != document.Height())
        throw std::invalid_argument("the area image is not the document's size");
    if (pixels.size() < size_t(width) * size_t(height))
        throw std::invalid_argument("the area image's buffer is too small");
    // Selector 1 marks the 255 pixels, and any other selector marks the 0 pixels; values in
    // between are never marked.
    const uint8_t marked = selector == 1 ? 255 : 0;
    TKeepDropArea& area = KeepDropArea(selector);
    ITiledBitmap shape(document, area.TileSize(), false);
    ForEachTileWrite(shape, document, [&](TBitmapWriteLock& lock) {
        for (const TBitRow row : lock.Rows()) {
            // The buffer is indexed by the row's offset from the document's top-left corner, with
            // `width` bytes per row.
            const uint8_t* from = pixels.data() +
                                  size_t(row.position.v - document.top) * size_t(width) +
                                  size_t(row.position.h - document.left);
            for (int32_t x = 0; x < row.width; ++x)
                row.Put(x, from[x] == marked);
        }
    });
    auto action = std::make_unique<THiliterAction>(shape, selector, true);
    // When the action would change nothing, it is dropped and false is returned.
    if (action->IsNoChange())
        return false;
    THostDoc::Instance().DoAction(std::move(action));
    return true;
}
