/*
 * Gives one side of an operator the area data it reads, a rectangle of work at a time. The
 * constructor snapshots the area's flags and the list's visible colours. Read fills a TAreaPiece
 * with the area's bits and cached local colours and lists the uncached tiles. Complete computes
 * those tiles and copies their overlap into the piece, and Keep moves them into the area's cache.
 * RowAt turns a document row into a word pointer, a bit offset and a local-colour pointer into the
 * piece.
 */
#include "keepdrop/keep_drop_context.h"

#include "image/area_iterator.h"
#include "image/tile_grid.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_list.h"

#include <algorithm>
#include <stdexcept>

// The flags are read once here, so Read and RowAt go by what the area held when the context was
// built.
TKeepDropContext::TKeepDropContext(TKeepDropArea& area, const TKeepDropList& list)
    : area_(&area), hasArea_(!area.IsEmpty()), hasAreaColour_(area.HasSamples()),
      full_(area.IsFull()) {
    for (const TKeepDropColour& colour : list.Colours())
        colours_.push_back(colour.Colour());
}

TAreaPiece TKeepDropContext::Read(const VRect& rect, int32_t channels, VPoint tileSize) const {
    TAreaPiece piece;
    if (!hasArea_)
        return piece;
    piece.rect = XRect(rect);
    if (piece.rect.IsEmpty())
        throw std::invalid_argument("keep/drop work on an empty rectangle");
    // A full area reads no bits; RowAt reports every pixel inside through row.full instead.
    if (!full_) {
        piece.bits = std::make_unique<TBitTile>(piece.rect, 0u);
        area_->ReadBits(piece.rect, *piece.bits);
    }
    if (!hasAreaColour_)
        return piece;
    if (area_->SampleChannels() != channels)
        throw std::logic_error("area samples of another colour image");
    if (!area_->Bounds().Contains(piece.rect))
        throw std::out_of_range("local colours outside the document");
    piece.channels = channels;
    piece.local = std::make_unique<TPixelBuffer>(piece.rect, channels);
    const TTileGrid grid(area_->Bounds(), tileSize);
    ITileRectIterator parts(piece.rect, tileSize);
    while (parts.Next()) {
        const XRect& part = parts.Current();
        const XRect tile = grid.TileRectAt(part.TopLeft());
        if (const TPixelBuffer* cached = area_->CachedTile(tile)) {
            piece.local->CursorAt(part.TopLeft())
                .CopyFrom(cached->CursorAt(part.TopLeft()), part.Size());
        } else if (std::none_of(
                       piece.missing.begin(), piece.missing.end(),
                       [&](const TAreaPiece::TMissingTile& m) { return m.tile == tile; })) {
            // Several parts can fall in one tile, so each uncached tile is listed once and later
            // computed whole.
            piece.missing.push_back({tile, nullptr});
        }
    }
    if (!piece.missing.empty()) {
        // Only a piece with missing tiles keeps pointers to the area's samples, which Complete
        // reads off the host thread.
        piece.samples = &area_->Samples();
        piece.flat = area_->FlatSamples();
    }
    return piece;
}

void TKeepDropContext::Complete(TAreaPiece& piece) {
    for (TAreaPiece::TMissingTile& missing : piece.missing) {
        // Tiles already computed are skipped, so a second Complete on the same piece does no work.
        if (missing.colours)
            continue;
        missing.colours = std::make_unique<TPixelBuffer>(
            ComputeLocalColours(*piece.samples, missing.tile, piece.channels, piece.flat));
        // A tile can reach beyond the rectangle, so only its overlap is copied into the piece's
        // local buffer.
        const XRect part = XRect::Intersection(missing.tile, piece.rect);
        piece.local->CursorAt(part.TopLeft())
            .CopyFrom(missing.colours->CursorAt(part.TopLeft()), part.Size());
    }
}

void TKeepDropContext::Keep(TAreaPiece& piece) const {
    // Tiles that Complete did not compute are not cached, and the list is cleared either way, so a
    // piece hands its tiles over once.
    for (TAreaPiece::TMissingTile& missing : piece.missing)
        if (missing.colours)
            area_->CacheTile(missing.tile, std::move(*missing.colours));
    piece.missing.clear();
}

TKeepDropContext::Row TKeepDropContext::RowAt(const TAreaPiece* piece, VPoint position,
                                              int32_t width) const {
    Row row;
    if (!hasArea_)
        return row;
    if (!piece || width < 1 ||
        !piece->rect.Contains(XRect(position.v, position.h, position.v + 1, position.h + width)))
        throw std::logic_error("keep/drop row outside the current area");
    row.full = full_;
    if (piece->bits) {
        // Bits are counted from the piece's left edge, 32 to a word: a row starting 37 pixels
        // right of rect.left starts at word 1, bit 5.
        const int32_t x = position.h - piece->rect.left;
        row.words = piece->bits->words.get() +
                    size_t(position.v - piece->rect.top) * size_t(piece->bits->rowWords) +
                    size_t(x >> 5);
        row.firstBit = x & 31;
    }
    if (piece->local) {
        row.local = piece->local->CursorAt(position).pixel;
        row.localStep = piece->local->BytesPerPixel();
    }
    return row;
}
