#pragma once
// The two passes of a separable filter over a one-channel image (blur, choke), strip by strip
// so that memory stays proportional to a strip.
//
// A line filter gets one line (a row, or a column) of `length` output pixels with `margin`
// extra input pixels on both sides — in[0] is `margin` pixels before the first output pixel —
// and the document position of its first output pixel.
//
// HorizontalPass filters the rows of `rect` in strips `stripRows` high, reading each strip from
// `source` with `margin` pixels on either side in replicate mode (beyond the source's bounds
// its edge pixels repeat), and writes the results into `target` (parts outside its bounds are
// dropped). VerticalPass does the same with columns, in strips `stripColumns` wide. Both add
// the pixels they filter to `progress`.
//
// The strips are read and written on the calling thread in order and filtered on every
// processor (base/piece_pass.h): the filter is called from several threads at once and must
// depend on its arguments alone. `source` and `target` must be different images (a strip is
// read before the ones above it are written). The result is the same for any number of
// threads; a cancel or an error stops every thread before it leaves the pass.
//
// The blur and the choke filter the mask with them, the path fill its coverage.
//
// Host thread only (the filter: any thread).

#include "base/piece_pass.h"
#include "base/progress_report.h"
#include "image/buffer_image.h"

#include <functional>

using TLineFilter =
    std::function<void(const uint8_t* in, uint8_t* out, int32_t length, VPoint position)>;

// The pixels the passes have filtered so far, handed to `report` after each strip (which may
// raise XCancel); without a report nothing is shown and nothing is cancelled.
struct TPassProgress {
    framework::TProgressReport* report = nullptr;
    int64_t done = 0;
};

void HorizontalPass(const IOfflineImage& source, const XRect& rect, int32_t margin,
                    int32_t stripRows, IOfflineImage& target, const TLineFilter& filter,
                    TPassProgress& progress, const TPiecePass& pass = TPiecePass());
void VerticalPass(const IOfflineImage& source, const XRect& rect, int32_t margin,
                  int32_t stripColumns, IOfflineImage& target, const TLineFilter& filter,
                  TPassProgress& progress, const TPiecePass& pass = TPiecePass());

// The pixels of `rect` of a one-channel image, row after row (0 outside its bounds).
std::vector<uint8_t> ReadPixels(const IOfflineImage& image, const XRect& rect);
