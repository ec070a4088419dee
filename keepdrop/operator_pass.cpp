/*
 * Runs an operator in place over an area, tile by tile, in three steps per tile that it hands to
 * the piece pass. The read step copies the operator's area data, the colour pixels and the current
 * output pixels into a slot. The compute step sends each row through Process on the operator or a
 * clone. The write step keeps the area data and copies the new pixels back under a write lock.
 * Slots are reused by tile index modulo the pass's window.
 */
#include "keepdrop/operator_pass.h"

#include "image/image_lock.h"
#include "image/tile_walk.h"

#include <stdexcept>
#include <vector>

namespace {

// One tile of the pass between its reading and its writing.
struct TOperatorSlot {
    // Intersection of the two read locks' rects. It is empty when either image holds none of the
    // tile; the tile is then neither copied nor written, though its area data still go through all
    // three steps.
    XRect held; // the pixels both images hold
    std::vector<uint8_t> colour, out;
    std::unique_ptr<TOperatorPiece> area;
};

// The pixels of `rect` of a locked image into `bytes`, row after row.
void CopyOut(const TConstPixelCursor& from, const XRect& rect, int32_t step,
             std::vector<uint8_t>& bytes) {
    // Bytes per row of rect; e.g. 100 pixels of a 4-byte image are 400 bytes.
    const size_t rowBytes = size_t(rect.Width()) * size_t(step);
    bytes.resize(rowBytes * size_t(rect.Height()));
    for (int32_t i = 0; i < rect.Height(); ++i)
        std::copy_n(from.At(i, 0).pixel, rowBytes, bytes.data() + size_t(i) * rowBytes);
}

} // namespace

void RunOperatorPass(TKeepDropImp& op, IOfflineImage& output, const IOfflineImage& colour,
                     const VRect& area, const TPiecePass& pass) {
    if (colour.BytesPerPixel() != op.Channels())
        throw std::invalid_argument("colour image of another channel count than the operator's");
    if (output.BytesPerPixel() != op.OutputBytesPerPixel())
        throw std::invalid_argument("output of another layout than the operator's");
    const int32_t colourStep = colour.BytesPerPixel();
    const int32_t outStep = output.BytesPerPixel();

    std::vector<XRect> pieces;
    ForEachTile(colour, area, [&](const XRect& piece) { pieces.push_back(piece); });
    // The operator computes on the calling thread, its copies on the others.
    std::vector<std::unique_ptr<TKeepDropImp>> copies;
    // Makes threads − 1 copies, or fewer when there are fewer tiles: 8 threads over 3 tiles make 2
    // copies. Worker k > 0 uses copy k − 1.
    for (size_t w = 1; w < std::min(size_t(pass.Threads()), pieces.size()); ++w)
        copies.push_back(op.Clone());
    std::vector<TOperatorSlot> slots(pass.Window());

    // Clears the operator's piece on every way out, including a throw from Process, which skips
    // the UsePiece(nullptr) of the compute step.
    struct TNoPiece {
        TKeepDropImp& op;
        ~TNoPiece() { op.UsePiece(nullptr); }
    } noPiece{op};

    pass.Run(
        pieces.size(),
        [&](size_t i) {
            TOperatorSlot& slot = slots[i % slots.size()];
            const XRect& piece = pieces[i];
            slot.area = op.ReadPiece(piece);
            const TImageReadLock in(colour, piece);
            const TImageReadLock current(output, piece);
            slot.held = XRect::Intersection(in.Rect(), current.Rect());
            if (slot.held.IsEmpty())
                return;
            CopyOut(in.Cursor().At(slot.held.top - in.Rect().top, slot.held.left - in.Rect().left),
                    slot.held, colourStep, slot.colour);
            CopyOut(current.Cursor().At(slot.held.top - current.Rect().top,
                                        slot.held.left - current.Rect().left),
                    slot.held, outStep, slot.out);
        },
        [&](size_t i, int32_t worker) {
            TOperatorSlot& slot = slots[i % slots.size()];
            TKeepDropImp::CompletePiece(*slot.area);
            TKeepDropImp& runner = worker == 0 ? op : *copies[size_t(worker) - 1];
            runner.UsePiece(slot.area.get());
            const size_t colourRow = size_t(slot.held.Width()) * size_t(colourStep);
            const size_t outRow = size_t(slot.held.Width()) * size_t(outStep);
            for (int32_t i = 0; i < slot.held.Height(); ++i) {
                TKeepDropRow row;
                row.out = slot.out.data() + size_t(i) * outRow;
                row.outStep = outStep;
                // old and out are the same bytes: the operator reads the output's current pixels
                // where it writes the new ones.
                row.old = row.out;
                row.oldStep = outStep;
                row.colour = slot.colour.data() + size_t(i) * colourRow;
                row.colourStep = colourStep;
                row.width = slot.held.Width();
                row.position = VPoint{slot.held.top + i, slot.held.left};
                runner.Process(row);
            }
            runner.UsePiece(nullptr);
        },
        [&](size_t i) {
            TOperatorSlot& slot = slots[i % slots.size()];
            // Runs before the empty check, so KeepPiece is called for every tile, whether or not
            // it is held.
            op.KeepPiece(*slot.area);
            slot.area.reset();
            if (slot.held.IsEmpty())
                return;
            TImageWriteLock out(output, slot.held);
            // The write lock may hold less than held; only the overlap is copied, offset in the
            // slot buffer by its distance from held's corner.
            const XRect written = XRect::Intersection(out.Rect(), slot.held);
            const size_t outRow = size_t(slot.held.Width()) * size_t(outStep);
            for (int32_t v = written.top; v < written.bottom; ++v)
                std::copy_n(
                    slot.out.data() + size_t(v - slot.held.top) * outRow +
                        size_t(written.left - slot.held.left) * size_t(outStep),
                    size_t(written.Width()) * size_t(outStep),
                    out.Cursor().At(v - out.Rect().top, written.left - out.Rect().left).pixel);
            out.Unlock();
        });
}
