#include "hostapi/document_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentGeometry, FilterOverWholeImage) {
    const auto g = TDocumentGeometry::ForFilter({100, 200}, {0, 0}, {0, 0, 100, 200});
    EXPECT_EQ(g.documentRect, (VRect{0, 0, 100, 200}));
    EXPECT_EQ(g.areaOrigin, (VPoint{0, 0}));
    EXPECT_EQ(g.hostOrigin, (VPoint{0, 0}));
}

TEST(DocumentGeometry, FloatingRectanglePartlyOutsideIsClipped) {
    // A 50 x 60 floating selection whose top left lies at (-10, 30) in a 100 x 100 image. The
    // filter rectangle is in the float's own coordinates; only its rows from 10 on are inside
    // the image, and they start at the image's row 0.
    const Point16 whole{100, 100};
    const Point16 floatCoord{-10, 30};
    const Rect16 filterRect{0, 0, 50, 60};
    const auto g = TDocumentGeometry::ForFilter(whole, floatCoord, filterRect);
    EXPECT_EQ(g.documentRect, (VRect{0, 0, 40, 60}));
    EXPECT_EQ(g.areaOrigin, (VPoint{10, 0}));
    EXPECT_EQ(g.hostOrigin, (VPoint{0, 30}));
}

TEST(DocumentGeometry, SelectionTakesTheBoundsAsGiven) {
    const auto g = TDocumentGeometry::ForSelection({0, 0, 480, 640});
    EXPECT_EQ(g.documentRect, (VRect{0, 0, 480, 640}));
    EXPECT_EQ(g.hostOrigin, (VPoint{0, 0}));
}

} // namespace
