#pragma once
// One pass of an open keep/drop scope's operator over an area, tile by tile, in place
// (old = out), as a magic tool applied to the whole document would run it. Shared by the
// operator benchmark and the quality baseline. The colour image is RGB.

#include "image/tile_walk.h"
#include "keepdrop/keep_drop_imp.h"

inline void RunOperatorPass(TKeepDropImp& op, IOfflineImage& output, IOfflineImage& colour,
                            const VRect& area) {
    const int32_t outBytes = output.BytesPerPixel();
    ForEachTile(colour, area, [&](const XRect& piece) {
        op.BeginArea(piece);
        const TImageReadLock in(colour, piece);
        TImageWriteLock out(output, piece);
        for (int32_t i = 0; i < piece.Height(); ++i) {
            const TConstPixelRow source = in.Row(i);
            const TPixelRow target = out.Row(i);
            TKeepDropRow row;
            row.out = target.data;
            row.outStep = outBytes;
            row.old = target.data;
            row.oldStep = outBytes;
            row.colour = source.data;
            row.colourStep = 3;
            row.width = piece.Width();
            row.position = source.position;
            op.Process(row);
        }
        out.Unlock();
        op.EndArea();
    });
}
