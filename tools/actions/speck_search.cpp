/*
 * Finds the 4-connected components of the passing pixels of an area and writes the components
 * judged to be specks into a one-bit tiled bitmap. Rows are fed top to bottom through AddRow or
 * AddByteRow. AddRun joins each run to the overlapping runs of the row above by union-find, and
 * EndRow moves the window one row down. WriteSpecks runs only after every row has been added: it
 * judges each root's bounding box once, then sets the bits of the runs of speck components.
 * FindSpecks reads the working mask in tile-high strips, feeds the labeller and returns the result
 * bitmap, or null when no pixel was set.
 */
#include "tools/actions/speck_search.h"

#include "hostdoc/host_doc.h"
#include "hostdoc/host_image.h"
#include "image/bitmap_lock.h"
#include "tools/actions/flood_fill.h"

#include <algorithm>
#include <map>
#include <optional>

// The leading 0 makes rowStart_.back() the index of the current row's first run. For the first
// row, previousRow_ and aboveEnd are both 0, so that row sees no runs above it.
TSpeckLabeller::TSpeckLabeller(const XRect& area) : area_(area), row_(area.top) {
    rowStart_.push_back(0);
}

void TSpeckLabeller::AddByteRow(const uint8_t* row, int32_t step, TOpacityFloodTest::Kind kind) {
    // kNotErased passes nonzero bytes, which finds blobs of mask; the other kind passes bytes
    // below 255, which finds holes. The step lets the bytes be strided; FindSpecks passes 1.
    if (kind == TOpacityFloodTest::kNotErased)
        AddRow([&](int32_t x) { return row[size_t(x) * size_t(step)] != 0; });
    else
        AddRow([&](int32_t x) { return row[size_t(x) * size_t(step)] != 255; });
}

// Path halving: each step points the node at its grandparent before moving up, so later finds on
// the same chain are shorter. The result is the root.
uint32_t TSpeckLabeller::Find(uint32_t label) {
    while (parent_[label] != label) {
        parent_[label] = parent_[parent_[label]];
        label = parent_[label];
    }
    return label;
}

// The callers pass roots. The smaller label becomes the root, and its box grows to cover both. The
// box stored at b is not read again. Example: {0,2,1,5} merged with {1,4,2,7} gives {0,2,2,7}.
uint32_t TSpeckLabeller::Union(uint32_t a, uint32_t b) {
    if (a == b)
        return a;
    if (b < a)
        std::swap(a, b);
    parent_[b] = a;
    TBox& to = boxes_[a];
    const TBox& from = boxes_[b];
    to.top = std::min(to.top, from.top);
    to.left = std::min(to.left, from.left);
    to.bottom = std::max(to.bottom, from.bottom);
    to.right = std::max(to.right, from.right);
    return a;
}

void TSpeckLabeller::AddRun(int32_t left, int32_t right) {
    // The runs of the row above that overlap [left, right): they are sorted, so skip those
    // ending at or before left and take those starting before right.
    const size_t aboveEnd = rowStart_.back();
    // UINT32_MAX means that no overlapping run has been found yet.
    uint32_t label = UINT32_MAX;
    size_t i = previousRow_;
    // The intervals are half-open, so touching only at a corner does not connect. Example: with
    // runs [0,3) and [4,9) above, the run [3,4) overlaps neither of them and starts a new
    // component.
    while (i < aboveEnd && runs_[i].right <= left)
        ++i;
    // The next run of this row starts further right: it may still overlap the runs from here
    // on (the last one overlapping this run included).
    previousRow_ = i;
    for (; i < aboveEnd && runs_[i].left < right; ++i) {
        const uint32_t root = Find(runs_[i].label);
        label = label == UINT32_MAX ? root : Union(label, root);
    }
    // A run with no overlapping run above it becomes a new root labelled with the next index, and
    // its box is that single run.
    if (label == UINT32_MAX) {
        label = uint32_t(parent_.size());
        parent_.push_back(label);
        boxes_.push_back(TBox{row_, left, row_ + 1, right});
    } else {
        // The root's top cannot move, because row_ is the lowest row so far; only the left, the
        // right and the bottom can grow.
        TBox& box = boxes_[label];
        box.left = std::min(box.left, left);
        box.right = std::max(box.right, right);
        box.bottom = std::max(box.bottom, row_ + 1);
    }
    // The label stored here may stop being a root after later unions, so every reader goes through
    // Find.
    runs_.push_back(TRun{left, right, label});
}

// The row just finished becomes the row above, and its end index is pushed as the next row's
// start.
void TSpeckLabeller::EndRow() {
    previousRow_ = rowStart_.back();
    rowStart_.push_back(runs_.size());
    ++row_;
}

// A label counts when it is its own root.
size_t TSpeckLabeller::ComponentCount() {
    size_t count = 0;
    for (uint32_t i = 0; i < parent_.size(); ++i)
        count += Find(i) == i ? 1 : 0;
    return count;
}

int64_t TSpeckLabeller::WriteSpecks(const std::function<bool(const TBox&)>& isSpeck,
                                    ITiledBitmap& into) {
    // Decide once per root.
    std::vector<uint8_t> speck(parent_.size(), 0);
    // Only the entries of roots are set. Other entries stay 0 and are never read, because lookups
    // go through Find.
    for (uint32_t i = 0; i < parent_.size(); ++i)
        if (Find(i) == i)
            speck[i] = isSpeck(boxes_[i]) ? 1 : 0;
    const TTileGrid& grid = into.Grid();
    const VPoint tileSize = grid.TileSize();
    int64_t count = 0;
    // The write locks of the tiles of the current tile row, made when a speck first needs one.
    std::map<size_t, std::unique_ptr<TBitmapWriteLock>> locks;
    int64_t lockedTileRow = INT64_MIN;
    for (size_t r = 0; r + 1 < rowStart_.size(); ++r) {
        const int32_t v = area_.top + int32_t(r);
        // Rows outside into's bounds are skipped, because the result may cover less than the
        // search area.
        if (v < into.Bounds().top || v >= into.Bounds().bottom)
            continue;
        const int64_t tileRow = FloorDiv(v, tileSize.v);
        if (tileRow != lockedTileRow) {
            locks.clear();
            lockedTileRow = tileRow;
        }
        for (size_t i = rowStart_[r]; i < rowStart_[r + 1]; ++i) {
            const TRun& run = runs_[i];
            if (!speck[Find(run.label)])
                continue;
            // The run is clipped to into's bounds and then cut at tile edges. Example: with
            // 256-wide tiles, the run [250,260) sets 250..256 in one tile and 256..260 in the
            // next, and count grows by 10.
            int32_t h = std::max(run.left, into.Bounds().left);
            const int32_t end = std::min(run.right, into.Bounds().right);
            while (h < end) {
                const size_t index = grid.IndexOf(VPoint{v, h});
                auto& lock = locks[index];
                if (!lock)
                    lock = std::make_unique<TBitmapWriteLock>(into, grid.TileRect(index));
                const XRect& tile = lock->Rect();
                const int32_t stop = std::min(end, tile.right);
                const TBitCursor c = lock->Cursor();
                // The word row for v inside the tile is found by its stride, and the bit columns
                // are relative to the tile's left edge.
                flood_detail::SetBits(c.word + ptrdiff_t(v - tile.top) * c.stride, c.bit,
                                      h - tile.left, stop - tile.left);
                count += stop - h;
                h = stop;
            }
        }
    }
    return count;
}

std::unique_ptr<ITiledBitmap> FindSpecks(const XRect* square, int32_t speckSize,
                                         TOpacityFloodTest::Kind kind, const XRect& resultBounds,
                                         VPoint tileSize) {
    const XRect document(THostDoc::Instance().Bounds());
    XRect area = document;
    // The ring around the square is clipped to the document. Where the square lies on the
    // document's edge, there is no ring on that side, so a blob touching that edge can still be a
    // speck.
    if (square)
        area = XRect::Intersection(
            XRect(square->top - 1, square->left - 1, square->bottom + 1, square->right + 1),
            document);
    // An empty area returns null before any progress report is opened.
    if (area.IsEmpty())
        return nullptr;
    constexpr int kSearchCaption = 9; // string 1219
    framework::TProgressReport progress(kSearchCaption, 0, area.PixelCount());
    const TReadOutOpacityHostImage mask;
    TSpeckLabeller labeller(area);
    // Strips of the mask's tile height, read whole.
    const int32_t stripHeight = std::max(1, mask.TileSize().v);
    std::vector<uint8_t> strip;
    for (int32_t top = area.top; top < area.bottom;) {
        // Each strip ends at the next multiple of stripHeight, so strips line up with the mask's
        // tiles. Example: with tiles 64 high and top 10, the strips are 10..64, 64..128 and so on,
        // with the last one cut at area.bottom.
        const int32_t bottom =
            std::min<int32_t>(area.bottom, int32_t(FloorDiv(top, stripHeight) + 1) * stripHeight);
        const XRect rows(top, area.left, bottom, area.right);
        strip.resize(size_t(rows.PixelCount()));
        mask.Read(rows, TPixelCursor{strip.data(), 1, rows.Width()}, 0);
        for (int32_t i = 0; i < rows.Height(); ++i)
            labeller.AddByteRow(strip.data() + size_t(i) * size_t(rows.Width()), 1, kind);
        // The progress reported is the number of pixels read so far, out of area.PixelCount().
        progress.UpdateOrThrow(int64_t(bottom - area.top) * area.Width());
        top = bottom;
    }
    // The result covers resultBounds rather than the search area; WriteSpecks clips each run to
    // it.
    auto result = std::make_unique<ITiledBitmap>(resultBounds, tileSize, false);
    // The region variant judges only containment in the square, and speckSize is ignored there.
    // Example: in the whole-document variant, a single pixel has a box 1 wide and 1 high.
    const auto isSpeck = [&](const TSpeckLabeller::TBox& b) {
        if (square)
            return b.top >= square->top && b.left >= square->left && b.bottom <= square->bottom &&
                   b.right <= square->right;
        return b.right - b.left <= speckSize && b.bottom - b.top <= speckSize;
    };
    // When no pixel is set, null is returned instead of an empty bitmap.
    if (labeller.WriteSpecks(isSpeck, *result) == 0)
        return nullptr;
    return result;
}
