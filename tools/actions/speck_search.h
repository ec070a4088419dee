#pragma once
// The speck search of the magic fill: the small isolated blobs of mask (or holes in it).
//
// TSpeckLabeller finds the 4-connected components of the passing pixels of an area by runs:
// the area is scanned row by row, each row's runs of passing pixels are collected, and a run
// that overlaps (shares a column with) a run of the row above joins its component; a run that
// joins two components merges them (union-find over component labels, with the bounding box of
// each component kept at its root). No pixel is visited twice and nothing recurses. Afterwards
// each component is a speck or not by a rule on its bounding box, and the runs of the specks
// are written into a one-bit bitmap.
//
// FindSpecks does the whole search on the working mask (what has been written so far):
//   region variant (square given): the search area is the square grown by one pixel on every
//     side, clipped to the document; a speck is a component whose bounding box lies inside the
//     square, so a blob that reaches the one-pixel ring (and so extends beyond the square) is
//     not one;
//   whole-document variant: the search area is the document; a speck is a component at most
//     `speckSize` wide and high.
// The test is the fills' (tools/actions/opacity_flood_test.h): erase searches blobs (opacity != 0),
// restore searches holes (opacity < 255). The result covers `resultBounds` on the grid of
// `tileSize`. Progress caption 1219 while searching; a cancel raises XCancel (1223).
//
// Host thread only for FindSpecks; the labeller itself is plain memory (any thread).

#include "base/progress_report.h"
#include "image/offline_image.h"
#include "image/tiled_bitmap.h"
#include "tools/actions/opacity_flood_test.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TSpeckLabeller {
public:
    struct TBox {
        int32_t top, left, bottom, right; // bottom and right exclusive
    };

    // Rows must come in order from area.top, each `area.Width()` wide.
    explicit TSpeckLabeller(const XRect& area);

    // Adds the next row: pixel x passes when passes(x) (x from 0, i.e. column area.left + x).
    template <class Passes> void AddRow(Passes&& passes) {
        const int32_t width = area_.Width();
        int32_t x = 0;
        while (x < width) {
            if (!passes(x)) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < width && passes(x))
                ++x;
            AddRun(area_.left + start, area_.left + x);
        }
        EndRow();
    }
    // The same from bytes: pixel x passes by its byte at row[x * step].
    void AddByteRow(const uint8_t* row, int32_t step, TOpacityFloodTest::Kind kind);

    // Decides the specks by their boxes and writes their runs into `into` (set bits). Returns
    // the number of pixels set.
    int64_t WriteSpecks(const std::function<bool(const TBox&)>& isSpeck, ITiledBitmap& into);

    size_t RunCount() const { return runs_.size(); }
    size_t ComponentCount();

private:
    struct TRun {
        int32_t left, right;
        uint32_t label;
    };

    void AddRun(int32_t left, int32_t right);
    void EndRow();
    uint32_t Find(uint32_t label);
    uint32_t Union(uint32_t a, uint32_t b);

    XRect area_;
    int32_t row_;                  // the row being added
    std::vector<TRun> runs_;       // every run, row by row
    std::vector<size_t> rowStart_; // index of each row's first run; one more at the end
    size_t previousRow_ = 0;       // first run of the row above the current one
    std::vector<uint32_t> parent_;
    std::vector<TBox> boxes_; // valid at roots
};

// The whole search on the working mask (see above); null when there are no specks.
std::unique_ptr<ITiledBitmap> FindSpecks(const XRect* square, int32_t speckSize,
                                         TOpacityFloodTest::Kind kind, const XRect& resultBounds,
                                         VPoint tileSize);
