// Strip, tile and region iterators.

#include "image/area_iterator.h"
#include "image/region_iterator.h"
#include "image_printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Next must succeed before each Current; the walk leaves the iterator exhausted.
std::vector<VRect> Walk(IAreaIterator& it) {
    std::vector<VRect> pieces;
    while (it.Next())
        pieces.push_back(it.Current());
    return pieces;
}

TEST(ITileRectIterator, PiecesAreTheGridCellsOfTheRectangle) {
    ITileRectIterator it(VRect{10, 10, 300, 300}, VPoint{128, 128});
    const std::vector<VRect> pieces = Walk(it);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces.front(), (VRect{10, 10, 128, 128}));
    // Pieces go row-major: index 1 is the next column, and index 3 starts the second row.
    EXPECT_EQ(pieces[1], (VRect{10, 128, 128, 256}));
    EXPECT_EQ(pieces[3], (VRect{128, 10, 256, 128}));
    EXPECT_EQ(pieces.back(), (VRect{256, 256, 300, 300}));
    // The tile iterator has no finer step to refine into.
    EXPECT_FALSE(it.Refine());

    // Rectangles inside one cell, on grid lines, and with non-square tiles.
    ITileRectIterator inside(VRect{130, 130, 140, 140}, VPoint{128, 128});
    EXPECT_EQ(Walk(inside), (std::vector<VRect>{{130, 130, 140, 140}}));
    // Tiles are 10 rows by 5 columns: 20 / 10 = 2 rows times 20 / 5 = 4 columns gives 8.
    ITileRectIterator aligned(VRect{0, 0, 20, 20}, VPoint{10, 5});
    EXPECT_EQ(Walk(aligned).size(), 8u);
}

TEST(ITileRectIterator, EmptyRectanglesYieldNothing) {
    // Zero height, zero width, then a bottom or right edge before the top or left.
    const VRect empties[] = {{0, 10, 50, 10}, {10, 0, 10, 50}, {0, 10, 50, 5}, {20, 0, 10, 50}};
    for (const VRect& rect : empties) {
        ITileRectIterator it(rect, VPoint{16, 16});
        EXPECT_TRUE(Walk(it).empty()) << ::testing::PrintToString(rect);
        IStripRectIterator strips(rect, 4);
        EXPECT_TRUE(Walk(strips).empty()) << ::testing::PrintToString(rect);
    }
}

TEST(IStripRectIterator, StripsAndRefine) {
    IStripRectIterator whole(VRect{0, 0, 50, 8}, 0);
    // A strip height of 0 yields the whole rectangle as one strip.
    EXPECT_EQ(Walk(whole), (std::vector<VRect>{{0, 0, 50, 8}}));

    IStripRectIterator strips(VRect{5, 0, 30, 8}, 10);
    // Strips count from the top, 5, and the last one is clipped to the bottom, 30.
    EXPECT_EQ(Walk(strips), (std::vector<VRect>{{5, 0, 15, 8}, {15, 0, 25, 8}, {25, 0, 30, 8}}));

    IStripRectIterator it(VRect{0, 0, 20, 8}, 7);
    ASSERT_TRUE(it.Next());
    ASSERT_TRUE(it.Refine());
    // Refine halves the strip height with integer division: 7 / 2 = 3.
    EXPECT_EQ(it.StripHeight(), 3);
    EXPECT_EQ(it.Current(), (VRect{0, 0, 3, 8}));
    // The walk goes on from the smaller strip with the smaller height.
    EXPECT_EQ(Walk(it), (std::vector<VRect>{{3, 0, 6, 8},
                                            {6, 0, 9, 8},
                                            {9, 0, 12, 8},
                                            {12, 0, 15, 8},
                                            {15, 0, 18, 8},
                                            {18, 0, 20, 8}}));

    IStripRectIterator single(VRect{0, 0, 20, 8}, 1);
    ASSERT_TRUE(single.Next());
    // A height of 1 cannot be halved, so Refine fails.
    EXPECT_FALSE(single.Refine());
}

TEST(IStripRectIterator, RefiningTheLastShortStripStaysInsideTheRectangle) {
    IStripRectIterator it(VRect{0, 0, 22, 8}, 10);
    it.Next();
    it.Next();
    ASSERT_TRUE(it.Next());
    EXPECT_EQ(it.Current(), (VRect{20, 0, 22, 8}));
    ASSERT_TRUE(it.Refine()); // height 5, but only 2 rows are left
    EXPECT_EQ(it.Current(), (VRect{20, 0, 22, 8}));
    EXPECT_FALSE(it.Next());
}

TEST(IVerticalStripRectIterator, ColumnsAndRefine) {
    IVerticalStripRectIterator it(VRect{0, 3, 4, 12}, 4);
    // Columns of 4 start at left 3, and the last one is clipped to 12.
    EXPECT_EQ(Walk(it), (std::vector<VRect>{{0, 3, 4, 7}, {0, 7, 4, 11}, {0, 11, 4, 12}}));
    IVerticalStripRectIterator refine(VRect{0, 0, 4, 12}, 0);
    ASSERT_TRUE(refine.Next());
    ASSERT_TRUE(refine.Refine());
    EXPECT_EQ(refine.Current(), (VRect{0, 0, 4, 6}));
}

TEST(IStripRegionIterator, SkipsStripsThatMissTheRegion) {
    VRegion region(VRect{0, 0, 10, 10});
    region.Union(VRect{90, 50, 100, 60});
    // Strips from row 10 to row 90 miss the region and are skipped, not yielded empty.
    IStripRegionIterator it(region, 10);
    // Each piece is the bounding box of the region's part of its strip.
    EXPECT_EQ(Walk(it), (std::vector<VRect>{{0, 0, 10, 10}, {90, 50, 100, 60}}));

    IStripRegionIterator refine(region, 20);
    ASSERT_TRUE(refine.Next());
    EXPECT_EQ(refine.Current(), (VRect{0, 0, 10, 10}));
    ASSERT_TRUE(refine.Refine()); // strips of 10 rows: the first still meets the region
    // Only rows 0..10 of the region lay in the 20-row strip, so the piece stays the same after
    // halving.
    EXPECT_EQ(refine.Current(), (VRect{0, 0, 10, 10}));
    ASSERT_TRUE(refine.Next());
    EXPECT_EQ(refine.Current(), (VRect{90, 50, 100, 60}));

    VRegion empty;
    IStripRegionIterator none(empty, 10);
    EXPECT_FALSE(none.Next());
}

TEST(ITileRegionIterator, VisitsOnlyTilesMeetingTheRegion) {
    VRegion ring(VRect{0, 0, 40, 40});
    ring.Subtract(VRect{5, 5, 35, 35});
    // With 16-pixel tiles the 40 × 40 box has cells 0..16, 16..32 and 32..40 each way; the centre
    // cell lies inside the hole 5..35.
    ITileRegionIterator it(ring, VPoint{16, 16});
    const std::vector<VRect> pieces = Walk(it);
    // The 3 x 3 tiles of the box all meet the ring except the centre one.
    EXPECT_EQ(pieces.size(), 8u);
    EXPECT_EQ(pieces.front(), (VRect{0, 0, 16, 16}));
    // Pieces shrink to the ring's part of their tile.
    EXPECT_EQ(pieces[3], (VRect{16, 0, 32, 5}));
    EXPECT_EQ(pieces[4], (VRect{16, 35, 32, 40}));
}

} // namespace
