/*
 * Gives the output channel its first contents strip by strip through the working opacity image. It
 * copies from the readable output channel, or fills with 255. Each strip is locked, written and
 * unlocked, which sends it to the host.
 */
#include "hostdoc/working_mask.h"

#include "hostdoc/host_image.h"
#include "image/area_iterator.h"
#include "image/image_lock.h"

#include <algorithm>

void PrepareWorkingMask() {
    TOutOpacityHostImage out;
    // A width of 1000 gives strips of 200 rows.
    IStripRectIterator strips(out.Bounds(), HostStripHeight(out.Bounds().Width()));
    if (host_ports::OutputIsReadable()) {
        TInOpacityHostImage in;
        while (strips.Next()) {
            const TImageReadLock from(in, strips.Current());
            TImageWriteLock to(out, strips.Current());
            to.Cursor().CopyFrom(from.Cursor(), to.Rect().Size());
            to.Unlock();
        }
    } else {
        while (strips.Next()) {
            TImageWriteLock to(out, strips.Current());
            to.Cursor().Fill(to.Rect().Size(), uint8_t(255));
            to.Unlock();
        }
    }
}
