/*
 * Supplies the shared part of every keep/drop operator. The constructor checks the setup.
 * BeginArea runs the read, complete and keep steps in a row on the calling thread with a piece of
 * the operator's own, and ProcessPixel wraps one pixel as a row one pixel wide.
 */
#include "keepdrop/keep_drop_imp.h"

#include <stdexcept>

TKeepDropImp::TKeepDropImp(const TKeepDropSetup& setup) : setup_(setup) {
    if (setup.channels < 1 || setup.channels > 4)
        throw std::invalid_argument("the keep/drop engine works on 1 to 4 colour channels");
    if (setup.low < 0 || setup.low > setup.high || setup.high > 255)
        throw std::invalid_argument("threshold/transition band outside 0..255");
    if (setup.colourTileSize.v < 1 || setup.colourTileSize.h < 1)
        throw std::invalid_argument("colour tile size must be positive");
}

void TKeepDropImp::BeginArea(const VRect& rect) {
    // Ending first drops any earlier piece before the new one is read.
    EndArea();
    auto piece = ReadPiece(rect);
    CompletePiece(*piece);
    KeepPiece(*piece);
    own_ = std::move(piece);
    UsePiece(own_.get());
}

void TKeepDropImp::EndArea() {
    // The pointer is cleared before the piece it may point to is freed.
    UsePiece(nullptr);
    own_.reset();
}

std::unique_ptr<TOperatorPiece> TKeepDropImp::ReadPiece(const VRect& rect) const {
    auto piece = std::make_unique<TOperatorPiece>();
    piece->rect = XRect(rect);
    // Only the first SideCount() sides are read; the others stay default, with no missing tiles,
    // so Complete does nothing for them.
    for (int32_t side = 0; side < SideCount(); ++side)
        piece->sides[side] = Side(side).Read(rect, Channels(), setup_.colourTileSize);
    return piece;
}

void TKeepDropImp::CompletePiece(TOperatorPiece& piece) {
    for (TAreaPiece& side : piece.sides)
        TKeepDropContext::Complete(side);
}

void TKeepDropImp::KeepPiece(TOperatorPiece& piece) const {
    for (int32_t side = 0; side < SideCount(); ++side)
        Side(side).Keep(piece.sides[side]);
}

// The base SideCount is 0, so ReadPiece and KeepPiece never reach this; operators with sides
// override it.
const TKeepDropContext& TKeepDropImp::Side(int32_t) const {
    throw std::logic_error("an operator without areas has no sides");
}

void TKeepDropImp::ProcessPixel(uint8_t* out, const uint8_t* old, const uint8_t* colour,
                                VPoint at) {
    TKeepDropRow row;
    row.out = out;
    row.old = old;
    row.colour = colour;
    row.width = 1;
    row.position = at;
    Process(row);
}
