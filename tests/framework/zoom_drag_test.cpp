// The zoom tool's gesture: a click zooms in one level on the spot, a drag of 7 view pixels or
// more fits the dragged area.

#include "framework/zoom_drag.h"

#include <gtest/gtest.h>

namespace {

TEST(ZoomDrag, TellsClicksFromDrags) {
    FMagnifiedViewGeometry view;
    view.SetDocumentSize({1000, 2000});
    view.SetScale(2.0);
    view.ScrollTo(XRect::FromSize({100, 200}, {500, 800}));

    // Anchor and pointer are given in client pixels, handed over as view points.
    struct Case {
        VPoint anchor;
        VPoint pointer;
        XRect document;
        double scale;
    };
    const Case cases[] = {
        {{10, 10}, {10, 10}, XRect(55, 105, 56, 106), 3.0}, // a plain click
        {{15, 15}, {10, 10}, XRect(55, 105, 58, 108), 3.0}, // 6 x 6: still a click
        {{10, 10}, {16, 10}, XRect(55, 105, 59, 106), 0.0}, // 7 high: a drag
        {{10, 30}, {11, 10}, XRect(55, 105, 56, 116), 0.0}, // 21 wide, backwards: a drag
    };
    for (const Case& c : cases) {
        const FZoomRequest request =
            ZoomDragTarget(view, view.ClientToView(c.anchor), view.ClientToView(c.pointer));
        EXPECT_EQ(request.document, c.document) << c.pointer.v << "," << c.pointer.h;
        EXPECT_EQ(request.scale, c.scale) << c.pointer.v << "," << c.pointer.h;
    }

    // Following a click through: one level in, the clicked pixel at the client's centre.
    const FZoomRequest click =
        ZoomDragTarget(view, view.ClientToView({400, 700}), view.ClientToView({400, 700}));
    EXPECT_EQ(click.document, XRect(250, 450, 251, 451));
    ASSERT_TRUE(view.ZoomTo(click.document, click.scale));
    EXPECT_EQ(view.Scale(), 3.0);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{500, 950}));
    EXPECT_EQ(view.ViewToClient(view.DocToView(VPoint{250, 450})), (VPoint{250, 400}));
}

} // namespace
