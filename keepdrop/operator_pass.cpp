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
        for (int32_t i = 0; i < piece.Height(); ++i) {
            const TConstPixelRow source = in.Row(i);
            const TPixelRow target = out.Row(i);
            TKeepDropRow row;
            row.out = target.data;
            row.outStep = outStep;
            row.old = target.data;
            row.oldStep = outStep;
            row.colour = source.data;
            row.colourStep = colourStep;
            row.width = piece.Width();
            row.position = source.position;
            op.Process(row);
        }
        out.Unlock();
    });
}
