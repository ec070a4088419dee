// The geometry of a magnified view: coordinate conversions across the 16384 base, scrolling
// with clamping and centring, scroll bars, scale limits, snapping and zooming.

#include "framework/magnified_view_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

// Readable failure messages for the value types.
void PrintTo(const VPoint& p, std::ostream* os) {
    *os << "(v " << p.v << ", h " << p.h << ")";
}
void PrintTo(const VRect& r, std::ostream* os) {
    *os << "(top " << r.top << ", left " << r.left << ", bottom " << r.bottom << ", right "
        << r.right << ")";
}
void PrintTo(const XRect& r, std::ostream* os) {
    PrintTo(static_cast<const VRect&>(r), os);
}
void PrintTo(const FScrollChange& c, std::ostream* os) {
    *os << (c.changed ? "changed by " : "unchanged ");
    PrintTo(c.shift, os);
}

namespace {

// A view of a `height` x `width` document at `scale` with a `clientV` x `clientH` client,
// scrolled to the content corner (cornerV, cornerH).
FMagnifiedViewGeometry MakeView(int32_t height, int32_t width, double scale, int32_t clientV,
                                int32_t clientH, int32_t cornerV = 0, int32_t cornerH = 0) {
    FMagnifiedViewGeometry view;
    view.SetDocumentSize({height, width});
    view.SetScale(scale);
    view.ScrollTo(XRect::FromSize({cornerV, cornerH}, {clientV, clientH}));
    return view;
}

// ---- Conversions

TEST(MagnifiedViewGeometry, ConvertsAcrossTheBase) {
    // Content 90000 wide at scale 3; the visible corner 40000 lies in the third 16384 band.
    const FMagnifiedViewGeometry view = MakeView(30000, 30000, 3.0, 500, 500, 40000, 40000);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{40000, 40000}));
    EXPECT_EQ(view.DrawingOrigin(), (VPoint{7232, 7232}));
    EXPECT_EQ(view.Base(), (VPoint{32768, 32768}));

    EXPECT_EQ(view.DocToView(VPoint{13334, 13334}), (VPoint{7234, 7234}));
    EXPECT_EQ(view.ViewToDoc({7234, 7234}), (VPoint{13334, 13334}));
    EXPECT_EQ(view.ViewToDoc({7233, 7235}), (VPoint{13333, 13334})); // 40001/3, 40003/3
    EXPECT_EQ(view.ClientToView({0, 10}), (VPoint{7232, 7242}));
    EXPECT_EQ(view.ViewToContent({7232, 7242}), (VPoint{40000, 40010}));

    // Every visible document pixel comes back to itself.
    for (int32_t d = 13330; d < 13500; ++d) {
        ASSERT_EQ(view.ViewToDoc(view.DocToView(VPoint{d, d})), (VPoint{d, d})) << d;
    }
}

TEST(MagnifiedViewGeometry, RoundsDownAtNegativeCoordinates) {
    // A 100 x 100 image at scale 3 is centred in a 500 x 500 client: the corner is at -100.
    const FMagnifiedViewGeometry view = MakeView(100, 100, 3.0, 500, 500);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{-100, -100}));
    EXPECT_EQ(view.DrawingOrigin(), (VPoint{-100, -100}));
    EXPECT_EQ(view.Base(), (VPoint{0, 0}));

    EXPECT_EQ(view.ViewToDoc({-101, -1}), (VPoint{-34, -1})); // floor, not truncation
    EXPECT_EQ(view.ViewToDoc({-99, 2}), (VPoint{-33, 0}));
    EXPECT_EQ(view.DocToView(VPoint{-34, 0}), (VPoint{-102, 0}));
    EXPECT_EQ(view.DocToView(0.5, -0.5), (VPoint{1, -2})); // floor(1.5), floor(-1.5)
}

TEST(MagnifiedViewGeometry, DocumentRectanglesCoverTheViewRectangle) {
    struct Case {
        double scale;
        XRect view;
        XRect document;
    };
    const Case cases[] = {
        {3.0, XRect(1, 1, 5, 5), XRect(0, 0, 2, 2)},         // bottom-right rounds up
        {3.0, XRect(-101, -4, 1, 3), XRect(-34, -2, 1, 1)},  // and negative ones too
        {1.0 / 3, XRect(0, 0, 10, 10), XRect(0, 0, 30, 30)}, // zoomed out
        {2.0, XRect(2, 2, 6, 6), XRect(1, 1, 3, 3)},         // exact multiples stay exact
    };
    for (const Case& c : cases) {
        // A large client keeps the base at 0: the view coordinates equal the content ones.
        const FMagnifiedViewGeometry view = MakeView(10000, 10000, c.scale, 100, 100);
        ASSERT_EQ(view.Base(), (VPoint{0, 0}));
        EXPECT_EQ(view.ViewToDocRect(c.view), c.document) << c.scale;
        const XRect back = view.DocToViewRect(c.document);
        EXPECT_TRUE(back.Contains(c.view)) << c.scale;
    }
}

TEST(MagnifiedViewGeometry, VisibleCoordinatesFitIn16BitsAtEveryScrollPosition) {
    // 30000 x 30000 at scale 16: 480000 content pixels a side.
    FMagnifiedViewGeometry view = MakeView(30000, 30000, 16.0, 700, 900);
    for (int32_t corner = 0; corner <= 480000; corner += 7919) {
        view.ScrollTo(XRect::FromSize({corner, corner}, {700, 900}));
        const VPoint base = view.Base();
        ASSERT_EQ(base.v % 16384, 0) << corner;
        ASSERT_EQ(base.h % 16384, 0) << corner;
        const XRect visible = view.VisibleRect();
        const VPoint far = view.ContentToView({visible.bottom, visible.right});
        ASSERT_GE(view.DrawingOrigin().v, 0);
        ASSERT_LE(far.v, 32767) << corner;
        ASSERT_LE(far.h, 32767) << corner;
    }
    // At the far corner the conversions still agree.
    view.ScrollTo(XRect::FromSize({480000, 480000}, {700, 900}));
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{479300, 479100}));
    EXPECT_EQ(view.Base(), (VPoint{475136, 475136}));
    EXPECT_EQ(view.DocToView(VPoint{29999, 29999}), (VPoint{4848, 4848}));
    EXPECT_EQ(view.ViewToDoc({4863, 4863}), (VPoint{29999, 29999}));
    EXPECT_EQ(view.VisibleDocumentRect(), XRect(29956, 29943, 30000, 30000));
}

// ---- Scrolling

TEST(MagnifiedViewGeometry, ClampsScrollingToTheContent) {
    // 1000 x 2000 at scale 1 in a 500 x 800 client.
    FMagnifiedViewGeometry view = MakeView(1000, 2000, 1.0, 500, 800, 100, 100);
    EXPECT_EQ(view.ScrollTo(XRect::FromSize({-50, 5000}, {500, 800})),
              (FScrollChange{true, {100, -1100}}));
    EXPECT_EQ(view.VisibleRect(), XRect(0, 1200, 500, 2000));
    EXPECT_EQ(view.ScrollBy({-10, 10}), FScrollChange{}); // already at both ends
    EXPECT_EQ(view.ScrollBy({30, -200}), (FScrollChange{true, {-30, 200}}));
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{30, 1000}));
}

TEST(MagnifiedViewGeometry, CentresContentSmallerThanTheClient) {
    // 101 rows in 500: -(399 / 2) rounds toward zero. 2000 columns in 800 scroll
    // normally.
    FMagnifiedViewGeometry view = MakeView(101, 2000, 1.0, 500, 800, 0, 300);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{-199, 300}));
    EXPECT_EQ(view.ScrollBy({50, 0}), FScrollChange{}); // rows cannot scroll
    EXPECT_EQ(view.ScrollBy({50, 40}), (FScrollChange{true, {0, -40}}));
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{-199, 340}));

    // A resize keeps the corner and re-centres or re-clamps.
    EXPECT_EQ(view.Resize({301, 2100}), (FScrollChange{true, {-99, 390}}));
    EXPECT_EQ(view.VisibleRect(), XRect(-100, -50, 201, 2050));
    EXPECT_EQ(view.Resize({50, 1000}), (FScrollChange{true, {-100, -50}}));
    EXPECT_EQ(view.VisibleRect(), XRect(0, 0, 50, 1000));
}

TEST(MagnifiedViewGeometry, CentresOnADocumentPoint) {
    // 1000 x 2000 at scale 2: content 2000 x 4000; client 501 x 800.
    FMagnifiedViewGeometry view = MakeView(1000, 2000, 2.0, 501, 800);
    EXPECT_TRUE(view.CenterOn({500, 1000}).changed);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{750, 1600}));
    view.CenterOn({10, 1990}); // near the edges: clamped
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{0, 3200}));
}

TEST(MagnifiedViewGeometry, PagesByNineTenthsOfTheClientHeight) {
    struct Case {
        int32_t clientHeight;
        int32_t step;
    };
    for (const Case c : {Case{500, 450}, Case{7, 6}, Case{1, 0}, Case{333, 299}}) {
        FMagnifiedViewGeometry view = MakeView(5000, 100, 1.0, c.clientHeight, 100, 1000);
        view.PageDown();
        EXPECT_EQ(view.VisibleRect().top, 1000 + c.step) << c.clientHeight;
        view.PageUp();
        view.PageUp();
        EXPECT_EQ(view.VisibleRect().top, 1000 - c.step) << c.clientHeight;
    }
    FMagnifiedViewGeometry bottom = MakeView(5000, 100, 1.0, 500, 100, 4300);
    EXPECT_EQ(bottom.PageDown(), (FScrollChange{true, {-200, 0}})); // clamped at the end
}

// ---- Scroll bars

TEST(MagnifiedViewGeometry, ScrollBarsHalveLongContent) {
    // 100000 columns halve twice (25000); 32767 rows need no halving, 32768 one.
    FMagnifiedViewGeometry view = MakeView(32767, 100000, 1.0, 600, 800, 1001, 50001);
    EXPECT_EQ(view.ScrollBar(FScrollAxis::kHorizontal), (FScrollBarState{0, 25000, 200, 12500, 2}));
    EXPECT_EQ(view.ScrollBar(FScrollAxis::kVertical), (FScrollBarState{0, 32767, 600, 1001, 0}));
    view.SetDocumentSize({32768, 100000});
    EXPECT_EQ(view.ScrollBar(FScrollAxis::kVertical), (FScrollBarState{0, 16384, 300, 500, 1}));

    // The thumb comes back scaled up; the far end clamps.
    view.HandleScroll(FScrollAxis::kHorizontal, FScrollRequest::kThumbTrack, 12345);
    EXPECT_EQ(view.VisibleRect().left, 49380);
    view.HandleScroll(FScrollAxis::kHorizontal, FScrollRequest::kThumbPosition, 25000);
    EXPECT_EQ(view.VisibleRect().left, 100000 - 800);
}

TEST(MagnifiedViewGeometry, ScrollBarRequests) {
    struct Case {
        FScrollRequest request;
        int32_t corner; // the new left edge, from 1000 with an 800-wide client
    };
    const Case cases[] = {
        {FScrollRequest::kLineBack, 950},   {FScrollRequest::kLineForward, 1050},
        {FScrollRequest::kPageBack, 200},   {FScrollRequest::kPageForward, 1800},
        {FScrollRequest::kTop, 0},          {FScrollRequest::kBottom, 4000 - 800},
        {FScrollRequest::kEndScroll, 1000},
    };
    for (const Case& c : cases) {
        FMagnifiedViewGeometry view = MakeView(3000, 4000, 1.0, 500, 800, 1000, 1000);
        view.HandleScroll(FScrollAxis::kHorizontal, c.request);
        EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{1000, c.corner}))
            << static_cast<int>(c.request);
    }
    // Rows fit in the client: their bar ignores everything.
    FMagnifiedViewGeometry fits = MakeView(300, 4000, 1.0, 500, 800, 0, 1000);
    EXPECT_EQ(fits.HandleScroll(FScrollAxis::kVertical, FScrollRequest::kBottom), FScrollChange{});
}

// ---- Scale

TEST(MagnifiedViewGeometry, ClampsTheScaleToTheViewsLimits) {
    struct Case {
        int32_t height;
        int32_t width;
        double minimum;
    };
    // A 100 x 20000 image cannot shrink below 2 pixels: 0.02. A 1 x 1 image stays at 2.
    for (const Case c : {Case{20000, 100, 0.02}, Case{1000, 1000, 0.01}, Case{1, 1, 2.0}}) {
        FMagnifiedViewGeometry view = MakeView(c.height, c.width, 1.0, 500, 500);
        EXPECT_DOUBLE_EQ(view.MinimumScale(), c.minimum);
        view.SetScale(0.0001);
        EXPECT_DOUBLE_EQ(view.Scale(), c.minimum);
        EXPECT_FALSE(view.CanZoomOut()) << c.width;
        EXPECT_TRUE(view.CanZoomIn()) << c.width;
        view.SetScale(100.0);
        EXPECT_EQ(view.Scale(), 16.0);
        EXPECT_FALSE(view.CanZoomIn()) << c.width;
        EXPECT_TRUE(view.CanZoomOut()) << c.width;
    }
    FMagnifiedViewGeometry narrow = MakeView(20000, 100, 0.02, 500, 500);
    EXPECT_EQ(narrow.ContentSize(), (VPoint{400, 2}));
    EXPECT_DOUBLE_EQ(narrow.NextZoomOut(), 0.015); // the level exists, but not for this view
}

TEST(MagnifiedViewGeometry, SnapsNewScalesDownToALevel) {
    FMagnifiedViewGeometry view = MakeView(1000, 1000, 1.0, 500, 500);
    view.SetScale(0.37);
    EXPECT_EQ(view.Scale(), 0.37);
    view.SetSnap(true);
    view.SetScale(0.37);
    EXPECT_DOUBLE_EQ(view.Scale(), 1.0 / 3);
    EXPECT_EQ(view.ContentSize(), (VPoint{333, 333}));

    // Fitting snaps only when asked and leaves the flag as it was.
    FMagnifiedViewGeometry fit = MakeView(1000, 1000, 1.0, 500, 500);
    EXPECT_DOUBLE_EQ(fit.FitScale({400, 370}), 0.37);
    EXPECT_TRUE(fit.FitOnScreen({400, 370}, true));
    EXPECT_DOUBLE_EQ(fit.Scale(), 1.0 / 3);
    EXPECT_FALSE(fit.Snap());
    fit.FitOnScreen({400, 370}, false);
    EXPECT_DOUBLE_EQ(fit.Scale(), 0.37);
}

TEST(MagnifiedViewGeometry, ReportsOnlyRealContentChanges) {
    FMagnifiedViewGeometry view = MakeView(1000, 2000, 1.0, 500, 800);
    EXPECT_FALSE(view.SetScale(1.0));
    EXPECT_TRUE(view.SetScale(2.5));
    EXPECT_EQ(view.ContentSize(), (VPoint{2500, 5000}));
    EXPECT_FALSE(view.SetScale(2.5000001)); // a new scale, the same content size
    EXPECT_EQ(view.Scale(), 2.5000001);
}

// ---- Zooming

TEST(MagnifiedViewGeometry, ZoomsToARectangle) {
    FMagnifiedViewGeometry view = MakeView(1000, 2000, 1.0, 500, 800);
    // Fitting 100 x 200 into 500 x 800: scale min(800/200, 500/100) = 4, centred on (450, 500).
    EXPECT_TRUE(view.ZoomTo(XRect(400, 400, 500, 600), 0));
    EXPECT_EQ(view.Scale(), 4.0);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{1550, 1600}));
    EXPECT_EQ(view.VisibleDocumentRect(), XRect(387, 400, 513, 600));

    // Partly outside: clipped to the document first (fits 100 x 100, centre (50, 50)).
    EXPECT_TRUE(view.ZoomTo(XRect(-100, -100, 100, 100), 0));
    EXPECT_EQ(view.Scale(), 5.0);
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{0, 0}));

    // Entirely outside: nothing changes.
    const FMagnifiedViewGeometry before = view;
    EXPECT_FALSE(view.ZoomTo(XRect(2000, 0, 2100, 100), 2.0));
    EXPECT_EQ(view.Scale(), before.Scale());
    EXPECT_EQ(view.VisibleRect(), before.VisibleRect());
}

TEST(MagnifiedViewGeometry, ZoomingInAndOutKeepsTheCentre) {
    // As the zoom commands do it: ZoomTo(visible document rectangle, next level).
    FMagnifiedViewGeometry view = MakeView(1000, 2000, 1.0, 500, 800, 250, 600);
    view.ZoomTo(view.VisibleDocumentRect(), view.NextZoomIn());
    EXPECT_EQ(view.Scale(), 2.0);
    EXPECT_EQ(view.VisibleDocumentRect(), XRect(375, 800, 625, 1200));
    view.ZoomTo(view.VisibleDocumentRect(), view.NextZoomOut());
    view.ZoomTo(view.VisibleDocumentRect(), view.NextZoomOut());
    EXPECT_DOUBLE_EQ(view.Scale(), 2.0 / 3);
    EXPECT_EQ(view.ContentSize(), (VPoint{666, 1333}));
    EXPECT_EQ(view.VisibleRect().TopLeft(), (VPoint{83, 266}));
}

} // namespace
