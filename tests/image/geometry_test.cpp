// Rectangles, the document-wide tile grid and regions.

#include "image/geometry_error.h"
#include "image/region.h"
#include "image/tile_grid.h"
#include "image_printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// XRect takes top, left, bottom, right, as the printers show them: rows 10 up to 30, columns 20 up
// to 60.
TEST(XRect, OperationsFollowTheHalfOpenConvention) {
    XRect r(10, 20, 30, 60);
    // Width is right minus left, 60 - 20 = 40; height is bottom minus top, 30 - 10 = 20.
    EXPECT_EQ(r.Width(), 40);
    EXPECT_EQ(r.Height(), 20);
    EXPECT_EQ(r.TopLeft(), (VPoint{10, 20}));
    EXPECT_TRUE(r.Contains(VRect{10, 20, 30, 60}));
    // A bottom of 31 passes the exclusive bottom edge of 30, so the rectangle is no longer inside.
    EXPECT_FALSE(r.Contains(VRect{10, 20, 31, 60}));
    // Row 29, column 59 is the last pixel inside; row 30 lies on the exclusive bottom edge.
    EXPECT_TRUE(r.Contains(VPoint{29, 59}));
    EXPECT_FALSE(r.Contains(VPoint{30, 59}));
    // Rectangles that only touch share no pixel.
    EXPECT_FALSE(r.Meets(VRect{30, 20, 40, 60}));
    // Each edge takes the inner value: top max(10, 0) = 10, left max(20, 50) = 50, bottom min(30,
    // 15) = 15, right min(60, 100) = 60.
    EXPECT_EQ(XRect::Intersection(r, VRect{0, 50, 15, 100}), (VRect{10, 50, 15, 60}));
    EXPECT_TRUE(XRect(5, 5, 5, 9).IsEmpty());
    EXPECT_TRUE(XRect(5, 5, 9, 5).IsEmpty()); // right equal to left
    EXPECT_TRUE(XRect(5, 9, 9, 5).IsEmpty());
    // An inverted rectangle counts zero pixels, not 4 × -4 = -16.
    EXPECT_EQ(XRect(5, 9, 9, 5).PixelCount(), 0);
}

TEST(TTileGrid, CountsAndIndicesComeFromTheDocumentGrid) {
    struct Case {
        VRect bounds;
        VPoint tile;
        int32_t across, down;
        int64_t first;
    };
    // Counts cover the document-grid cells the bounds touch: {10, 10, 300, 300} still spans cells
    // 0..2 each way. With {3, 4} tiles (3 rows by 4 columns), 10 rows give 4 down and 10 columns
    // give 3 across. For {130, 260, ...} the first cell is row 130 / 128 = 1 and column 260 / 128
    // = 2, with 2 across.
    const Case cases[] = {
        {{0, 0, 1, 1}, {128, 128}, 1, 1, 0},
        {{0, 0, 300, 300}, {128, 128}, 3, 3, 0},
        {{10, 10, 300, 300}, {128, 128}, 3, 3, 0},
        // Bounds that start inside the second tile row and third tile column.
        {{130, 260, 300, 400}, {128, 128}, 2, 2, 1 * 2 + 2},
        {{0, 0, 256, 256}, {128, 128}, 2, 2, 0},
        {{0, 0, 10, 10}, {3, 4}, 3, 4, 0},
        {{5, 5, 5, 10}, {128, 128}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const TTileGrid grid(c.bounds, c.tile);
        EXPECT_EQ(grid.TilesAcross(), c.across);
        EXPECT_EQ(grid.TilesDown(), c.down);
        EXPECT_EQ(grid.FirstTileIndex(), c.first);
    }

    const TTileGrid grid(VRect{130, 260, 300, 400}, VPoint{128, 128});
    // Indices are local and row-major: (255, 383) is still the first cell, the next column gives
    // 1, the next row gives 2.
    EXPECT_EQ(grid.IndexOf({130, 260}), 0u);
    EXPECT_EQ(grid.IndexOf({255, 383}), 0u);
    EXPECT_EQ(grid.IndexOf({130, 384}), 1u);
    EXPECT_EQ(grid.IndexOf({256, 260}), 2u);
    EXPECT_EQ(grid.IndexOf({299, 399}), 3u);
    // The cell rows 128..256 and columns 256..384 are clipped to the bounds' top 130 and left 260.
    EXPECT_EQ(grid.TileRectAt({200, 300}), (VRect{130, 260, 256, 384}));
    EXPECT_EQ(grid.TileRectAt({299, 399}), (VRect{256, 384, 300, 400}));
    // Each tile's top-left corner maps back to its own index.
    for (size_t i = 0; i < grid.TileCount(); ++i)
        EXPECT_EQ(grid.IndexOf(grid.TileRect(i).TopLeft()), i);
    // A zero tile height cannot form a grid and throws.
    EXPECT_THROW(TTileGrid(VRect{0, 0, 10, 10}, VPoint{0, 128}), std::invalid_argument);
}

TEST(TTileGrid, NegativeCoordinatesStayOnTheGrid) {
    // Truncating division would put -5 into the cell of 0..127 and miscount the columns.
    const TTileGrid grid(VRect{-200, -200, 5, 5}, VPoint{128, 128});
    EXPECT_EQ(grid.TilesAcross(), 3);
    // Flooring puts -5 into cell -1, which spans -128..0.
    EXPECT_EQ(grid.TileRectAt({-5, -5}), (VRect{-128, -128, 0, 0}));
    // Row -200 lies in cell -2 (-256..-128), clipped at the top to -200; column 0 is cell 0,
    // clipped at the right to 5.
    EXPECT_EQ(grid.TileRectAt({-200, 0}), (VRect{-200, 0, -128, 5}));
    for (size_t i = 0; i < grid.TileCount(); ++i)
        EXPECT_EQ(grid.IndexOf(grid.TileRect(i).TopLeft()), i);
}

std::vector<VRect> RectsOf(const VRegion& region) {
    return region.Rects();
}

TEST(VRegion, CombinesIntoTheBandedNormalForm) {
    VRegion region(VRect{0, 0, 10, 10});
    region.Union(VRect{5, 5, 15, 15});
    EXPECT_EQ(region.Box(), (VRect{0, 0, 15, 15}));
    // Bands split at rows 5 and 10, where the outline changes; in band 5..10 the two squares merge
    // into one span 0..15.
    EXPECT_EQ(RectsOf(region),
              (std::vector<VRect>{{0, 0, 5, 10}, {5, 0, 10, 15}, {10, 5, 15, 15}}));
    EXPECT_TRUE(region.Contains({12, 12}));
    // (12, 2) lies inside the box but in no band.
    EXPECT_FALSE(region.Contains({12, 2}));

    VRegion hole(region);
    hole.Subtract(VRect{2, 2, 4, 4});
    EXPECT_FALSE(hole.Contains({3, 3}));
    EXPECT_TRUE(region.Contains({3, 3})) << "copies are deep";

    VRegion x(VRect{0, 0, 10, 10});
    // Rows 5..10 are in both regions, so Xor removes them.
    x.Xor(VRegion(VRect{0, 5, 10, 15}));
    EXPECT_EQ(RectsOf(x), (std::vector<VRect>{{0, 0, 10, 5}, {0, 10, 10, 15}}));

    // The first argument shifts rows and the second shifts columns: top 0 + 100, left 0 - 5.
    x.Offset(100, -5);
    EXPECT_EQ(x.Box(), (VRect{100, -5, 110, 10}));
    x.Intersect(VRect{0, -3, 105, 7});
    EXPECT_EQ(RectsOf(x), (std::vector<VRect>{{100, -3, 105, 0}, {100, 5, 105, 7}}));
    VRegion expected(VRect{100, -3, 105, 0});
    expected.Union(VRect{100, 5, 105, 7});
    EXPECT_TRUE(x == expected);
    // The single rectangle also covers rows 0..5, the gap between the two pieces, so the regions
    // differ.
    EXPECT_FALSE(x == VRegion(VRect{100, -3, 105, 7}));
}

TEST(VRegion, EmptyRegionsAndMoves) {
    const VRegion none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Box(), VRect{});
    EXPECT_TRUE(none.Rects().empty());
    // An empty rectangle, whatever its edges, makes an empty region.
    EXPECT_TRUE(VRegion(VRect{5, 9, 9, 5}).IsEmpty());
    // Equality compares covered pixels, so an inverted rectangle equals the default region.
    EXPECT_EQ(VRegion(VRect{5, 9, 9, 5}), none);

    VRegion a(VRect{0, 0, 4, 4});
    VRegion b(std::move(a));
    // The moved-from region is left empty and can be used again.
    EXPECT_TRUE(a.IsEmpty()); // NOLINT(bugprone-use-after-move): moved-from is empty
    a.Union(VRect{1, 1, 2, 2});
    EXPECT_EQ(a.Box(), (VRect{1, 1, 2, 2}));
    b = std::move(a);
    EXPECT_EQ(b.Box(), (VRect{1, 1, 2, 2}));
    b.Intersect(VRect{10, 10, 20, 20});
    EXPECT_TRUE(b.IsEmpty());
    // The free Intersection returns a new region and leaves both arguments unchanged.
    EXPECT_EQ(Intersection(VRegion(VRect{0, 0, 8, 8}), VRect{4, 4, 20, 20}).Box(),
              (VRect{4, 4, 8, 8}));
}

} // namespace
