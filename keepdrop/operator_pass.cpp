#include "keepdrop/operator_pass.h"

#include "image/image_lock.h"
#include "image/tile_walk.h"
#include "keepdrop/operator_area.h"

#include <stdexcept>

void RunOperatorPass(TKeepDropImp& op, IOfflineImage& output, const IOfflineImage& colour,
                     const VRect& area) {
    if (colour.BytesPerPixel() != op.Channels())
        throw std::invalid_argument("colour image of another channel count than the operator's");
    if (output.BytesPerPixel() != op.OutputBytesPerPixel())
        throw std::invalid_argument("output of another layout than the operator's");
    const int32_t colourStep = colour.BytesPerPixel();
    const int32_t outStep = output.BytesPerPixel();
    ForEachTile(colour, area, [&](const XRect& piece) {
        const TOperatorArea work(op, piece);
        const TImageReadLock in(colour, piece);
        TImageWriteLock out(output, piece);
        // Host channels smaller than the document hold less than the piece: the pass covers
        // the pixels both images hold.
        const XRect held = XRect::Intersection(in.Rect(), out.Rect());
        if (!held.IsEmpty()) {
            const TConstPixelCursor source =
                in.Cursor().At(held.top - in.Rect().top, held.left - in.Rect().left);
            const TPixelCursor target =
                out.Cursor().At(held.top - out.Rect().top, held.left - out.Rect().left);
            for (int32_t i = 0; i < held.Height(); ++i) {
                TKeepDropRow row;
                row.out = target.At(i, 0).pixel;
                row.outStep = outStep;
                row.old = row.out;
                row.oldStep = outStep;
                row.colour = source.At(i, 0).pixel;
                row.colourStep = colourStep;
                row.width = held.Width();
                row.position = VPoint{held.top + i, held.left};
                op.Process(row);
            }
        }
        out.Unlock();
    });
}
