/*
 * Exercises the headless UI backend, which keeps a framebuffer, invalid region and exclusive-or
 * record per view opened on it. Cues drawn through an XorContext invert pixels and are listed as
 * visible until the same shape is drawn again. Scrolls move pixels and invalid marks and mark the
 * uncovered strip, which PaintViews then hands to a view's painter. The backend also records
 * palette states, mouse capture, menu rebuilds and progress events, and runs an event loop that
 * interleaves idle calls. Calls with unknown ids or bad sizes throw std::logic_error.
 */
#include "ui/headless/headless_ui_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

using namespace ui;

namespace {

// A view whose pixels all differ, so a moved or wrongly inverted pixel shows.
struct PatternedView : ::testing::Test {
    HeadlessUiBackend backend;
    // Each test gets a fresh view, 20 rows by 30 columns, whose pixels SetUp patterns.
    ViewId view = backend.OpenView({20, 30}); // 20 rows, 30 columns

    // Red is the row, green the column and blue is 7 × row + column, so any two pixels differ in
    // red or green. For example, (1, 2) and (0, 9) both get blue 9 but different red and green.
    // The largest blue value, 19 × 7 + 29 = 162, still fits in a byte.
    void SetUp() override {
        Framebuffer& pixels = backend.FramebufferOf(view);
        for (int32_t v = 0; v < pixels.Height(); ++v)
            for (int32_t h = 0; h < pixels.Width(); ++h)
                pixels.Set({v, h}, Rgba{uint8_t(v), uint8_t(h), uint8_t(v * 7 + h), 255});
    }
    // Returns by value, so the result is a snapshot that later drawing does not change.
    Framebuffer Pixels() { return backend.FramebufferOf(view); }
    static bool Same(const Framebuffer& a, const Framebuffer& b) {
        // The size check comes first, so the byte comparison, which assumes 4 bytes per pixel,
        // never reads past the end of b.
        return a.Size() == b.Size() &&
               std::equal(a.Data(), a.Data() + size_t(a.Width()) * a.Height() * 4, b.Data());
    }
    // Counts changed pixels and fails the test for any changed pixel that is not the bitwise
    // complement of its colour channels with alpha kept. An unchanged pixel counts as not
    // inverted.
    static int Inverted(const Framebuffer& before, const Framebuffer& after) {
        int count = 0;
        for (int32_t v = 0; v < before.Height(); ++v)
            for (int32_t h = 0; h < before.Width(); ++h) {
                const Rgba a = before.At({v, h}), b = after.At({v, h});
                if (a == b)
                    continue;
                EXPECT_EQ(b, (Rgba{uint8_t(~a.red), uint8_t(~a.green), uint8_t(~a.blue), a.alpha}))
                    << "at " << v << "," << h;
                ++count;
            }
        return count;
    }
};

using XorCues = PatternedView;

// Each shape is drawn once, counted, and drawn again, which must restore the pixels exactly and
// leave no visible cue.
TEST_F(XorCues, EachShapeDrawnTwiceLeavesNothing) {
    // The clipped case shows the counting: rows 15 to 19 and columns 25 to 29 lie in the view, and
    // only the top and left edges fall there, giving 5 + 5 − 1 = 9 pixels. The 5 × 4 outline is 2
    // × 5 + 2 × 4 − 4 = 14, half of which the focus rectangle inverts.
    const struct {
        XorPrimitive shape;
        int pixels; // inverted by one drawing
    } cases[] = {
        {XorPrimitive::Line({2, 3}, {2, 9}), 6},         // end point left out
        {XorPrimitive::Line({0, 0}, {5, 5}), 5},         // diagonal
        {XorPrimitive::Rectangle({2, 2, 6, 7}), 14},     // 5 x 4 outline
        {XorPrimitive::Rectangle({4, 4, 5, 5}), 1},      // one pixel
        {XorPrimitive::FocusRectangle({2, 2, 6, 7}), 7}, // every other outline pixel
        {XorPrimitive::Ellipse({1, 1, 11, 17}), -1},
        {XorPrimitive::Rectangle({15, 25, 40, 50}), 9}, // clipped to the view
        {XorPrimitive::Rectangle({5, 5, 5, 9}), 0},     // empty
    };
    for (const auto& c : cases) {
        const Framebuffer before = Pixels();
        {
            auto xorContext = backend.XorContext(view);
            xorContext->Draw(c.shape);
        }
        const int inverted = Inverted(before, Pixels());
        // A negative count marks the ellipse, whose pixel count is not pinned down here. It only
        // has to invert more than 20 pixels.
        if (c.pixels >= 0)
            EXPECT_EQ(inverted, c.pixels) << int(c.shape.shape);
        else
            EXPECT_GT(inverted, 20);
        EXPECT_EQ(backend.VisibleXor(view).size(), 1u);
        backend.XorContext(view)->Draw(c.shape);
        EXPECT_TRUE(Same(before, Pixels())) << int(c.shape.shape);
        EXPECT_TRUE(backend.VisibleXor(view).empty());
    }
    // XorDrawn keeps every drawing, erasing ones included: 8 cases × 2 = 16.
    EXPECT_EQ(backend.XorDrawn().size(), 2 * std::size(cases));
}

TEST_F(XorCues, EllipseOutlineIsClosedAndSymmetric) {
    const Framebuffer before = Pixels();
    backend.XorContext(view)->Ellipse({0, 0, 10, 16});
    const Framebuffer after = Pixels();
    // A pixel counts as drawn when it differs from the snapshot.
    auto on = [&](int32_t v, int32_t h) { return !(before.At({v, h}) == after.At({v, h})); };
    for (int32_t v = 0; v < 10; ++v)
        for (int32_t h = 0; h < 16; ++h) {
            // Row v mirrors row 9 − v and column h mirrors column 15 − h, which is the symmetry of
            // the 10 × 16 rectangle about both its axes.
            EXPECT_EQ(on(v, h), on(9 - v, h)) << v << "," << h;
            EXPECT_EQ(on(v, h), on(v, 15 - h)) << v << "," << h;
        }
    // It touches all four sides of its rectangle and leaves the centre and corners alone.
    EXPECT_TRUE(on(0, 7) && on(9, 8) && on(4, 0) && on(5, 15));
    EXPECT_FALSE(on(5, 8) || on(0, 0) || on(9, 15));
}

TEST_F(XorCues, TwoCuesEraseIndependently) {
    const Framebuffer before = Pixels();
    const XorPrimitive band = XorPrimitive::Rectangle({2, 2, 12, 20});
    const XorPrimitive brush = XorPrimitive::Ellipse({5, 10, 15, 24}); // overlaps the band
    auto xorContext = backend.XorContext(view);
    xorContext->Draw(band);
    xorContext->Draw(brush);
    // Visible cues are listed in the order they were drawn.
    EXPECT_EQ(backend.VisibleXor(view), (std::vector{band, brush}));
    xorContext->Draw(band); // erase the band: only the brush stays, pixels and record
    EXPECT_EQ(backend.VisibleXor(view), (std::vector{brush}));
    // A second backend starts from the original pixels and draws only the brush. Matching it shows
    // that erasing the band restored even the pixels it shared with the brush, since inversions
    // undo one another in any order.
    HeadlessUiBackend other;
    const ViewId second = other.OpenView(before.Size());
    other.FramebufferOf(second) = before;
    other.XorContext(second)->Draw(brush);
    EXPECT_TRUE(Same(other.FramebufferOf(second), Pixels()));
    // Drawn again after erasing, a cue is visible again, now after the other.
    xorContext->Draw(band);
    // Drawn again, the band goes to the end of the list, behind the brush.
    EXPECT_EQ(backend.VisibleXor(view), (std::vector{brush, band}));
    // Cues of another view are its own.
    const ViewId navigator = backend.OpenView({8, 8});
    backend.XorContext(navigator)->Draw(band);
    // The navigator's cue does not join the first view's list, which still holds its two.
    EXPECT_EQ(backend.VisibleXor(view).size(), 2u);
    EXPECT_EQ(backend.VisibleXor(navigator), (std::vector{band}));
}

TEST_F(XorCues, PolylineInvertsItsJointsOnce) {
    const Framebuffer before = Pixels();
    auto xorContext = backend.XorContext(view);
    xorContext->Line({5, 0}, {5, 10});
    xorContext->Line({5, 10}, {15, 10});
    xorContext->Line({15, 10}, {5, 0});
    // Each line leaves out its end point, so each shared joint is inverted once, not twice. The
    // three lines give 10 columns, 10 rows and 10 diagonal steps.
    EXPECT_EQ(Inverted(before, Pixels()), 10 + 10 + 10);
}

TEST(HeadlessUiBackend, InvalidRectsMergeWithinTheView) {
    HeadlessUiBackend backend;
    const ViewId view = backend.OpenView({100, 200});
    backend.Invalidate(view, {10, 10, 30, 50});
    backend.Invalidate(view, {20, 40, 40, 60});     // overlaps the first
    // Only the part inside the 100 × 200 view is kept, which is the {90, 190, 100, 200} piece in
    // the expected region.
    backend.Invalidate(view, {90, 190, 120, 260});  // partly outside
    // Lies wholly outside, so it adds nothing.
    backend.Invalidate(view, {-50, -50, -10, -10}); // wholly outside
    VRegion expected(VRect{10, 10, 30, 50});
    expected.Union(VRect{20, 40, 40, 60}).Union(VRect{90, 190, 100, 200});
    EXPECT_EQ(backend.InvalidRegion(view), expected);
    // Validate returns the invalid region and clears it, as the next check shows.
    EXPECT_EQ(backend.Validate(view), expected);
    EXPECT_TRUE(backend.InvalidRegion(view).IsEmpty());
    // A view that shrinks drops the marks beyond its new edge.
    backend.Invalidate(view, {50, 50, 80, 80});
    // Shrinking to 60 × 60 cuts the mark at the new edge, so {50, 50, 80, 80} becomes {50, 50, 60,
    // 60}.
    backend.ResizeView(view, {60, 60});
    EXPECT_EQ(backend.InvalidRegion(view), VRegion(VRect{50, 50, 60, 60}));
}

using Scrolling = PatternedView;

TEST_F(Scrolling, MovesPixelsAndMarksTheExposedStrip) {
    const Framebuffer before = Pixels();
    const VRect area{0, 5, 20, 25};
    backend.Invalidate(view, {3, 10, 6, 12}); // inside the area: moves along
    backend.Invalidate(view, {0, 26, 2, 28}); // outside: stays
    backend.Scroll(view, area, {2, -4});      // down 2, left 4
    ASSERT_EQ(backend.Scrolls(), (std::vector<ScrollRecord>{{view, area, {2, -4}}}));
    const Framebuffer after = Pixels();
    for (int32_t v = 0; v < 20; ++v)
        for (int32_t h = 0; h < 30; ++h) {
            const bool inArea = h >= 5 && h < 25;
            // A pixel at (v, h) in the area comes from (v − 2, h + 4). That source exists only for
            // v ≥ 2 and h + 4 < 25, that is h < 21. Area pixels that received nothing are left
            // unchecked, because they are marked for repainting instead.
            const bool landed = inArea && v >= 2 && h < 21;
            if (landed) {
                EXPECT_EQ(after.At({v, h}), before.At({v - 2, h + 4})) << v << "," << h;
            } else if (!inArea) {
                EXPECT_EQ(after.At({v, h}), before.At({v, h})) << v << "," << h;
            }
        }
    // The mark inside the area moves with the pixels: {3, 10, 6, 12} shifted down 2 and left 4
    // gives {5, 6, 8, 8}. The mark outside the area stays where it was.
    VRegion expected(VRect{0, 5, 2, 25}); // rows no pixel landed on
    expected
        .Union(VRect{0, 21, 20, 25}) // columns no pixel landed on
        .Union(VRect{5, 6, 8, 8})    // the earlier mark, moved
        .Union(VRect{0, 26, 2, 28});
    EXPECT_EQ(backend.InvalidRegion(view), expected);
}

TEST_F(Scrolling, UpAndRightAndFurtherThanTheArea) {
    const Framebuffer before = Pixels();
    backend.Scroll(view, {0, 0, 20, 30}, {-3, 2});
    // Up 3 and right 2: the pixel at (3, 0) lands on (0, 2). Rows 17 to 19 and columns 0 and 1
    // receive nothing and are marked.
    EXPECT_EQ(Pixels().At({0, 2}), before.At({3, 0}));
    EXPECT_EQ(Pixels().At({16, 29}), before.At({19, 27}));
    VRegion expected(VRect{17, 0, 20, 30});
    expected.Union(VRect{0, 0, 20, 2});
    EXPECT_EQ(backend.Validate(view), expected);
    // A scroll past the whole area moves nothing and marks all of it.
    const Framebuffer now = Pixels();
    // A shift of 7 columns in an area 5 wide leaves no pixel with a source. Validate above cleared
    // the earlier marks, so only this area is invalid.
    backend.Scroll(view, {5, 5, 10, 10}, {0, 7});
    EXPECT_TRUE(Same(now, Pixels()));
    EXPECT_EQ(backend.InvalidRegion(view), VRegion(VRect{5, 5, 10, 10}));
}

TEST(HeadlessUiBackend, PaletteLifecycle) {
    HeadlessUiBackend backend;
    // Any ids work here; the names only label the two palettes.
    constexpr int kNavigator = 32900, kOptions = 32901;
    EXPECT_EQ(backend.PaletteStateOf(kNavigator), PaletteState::Absent);
    // Creating a palette leaves it hidden until ShowPalette.
    backend.CreatePalette(kNavigator);
    EXPECT_EQ(backend.PaletteStateOf(kNavigator), PaletteState::Hidden);
    backend.ShowPalette(kNavigator);
    backend.ShowPalette(kNavigator); // showing a shown palette is harmless
    EXPECT_TRUE(backend.IsPaletteShown(kNavigator));
    backend.CreatePalette(kOptions);
    EXPECT_FALSE(backend.IsPaletteShown(kOptions));
    backend.HidePalette(kNavigator);
    EXPECT_EQ(backend.PaletteStateOf(kNavigator), PaletteState::Hidden);
    backend.ShowPalette(kNavigator);
    backend.DestroyPalette(kNavigator); // a shown palette may go directly
    EXPECT_EQ(backend.PaletteStateOf(kNavigator), PaletteState::Absent);
    EXPECT_EQ(backend.PaletteStateOf(kOptions), PaletteState::Hidden);
    backend.CreatePalette(kNavigator); // and come back, hidden
    EXPECT_EQ(backend.PaletteStateOf(kNavigator), PaletteState::Hidden);

    // Creating an existing palette throws, as do show, hide and destroy on an id never created.
    // The failed calls leave id 1 absent.
    EXPECT_THROW(backend.CreatePalette(kOptions), std::logic_error);
    EXPECT_THROW(backend.ShowPalette(1), std::logic_error);
    EXPECT_THROW(backend.HidePalette(1), std::logic_error);
    EXPECT_THROW(backend.DestroyPalette(1), std::logic_error);
    EXPECT_EQ(backend.PaletteStateOf(1), PaletteState::Absent);
}

TEST(HeadlessUiBackend, CaptureBalance) {
    HeadlessUiBackend backend;
    const ViewId work = backend.OpenView({10, 10}), map = backend.OpenView({5, 5});
    EXPECT_FALSE(backend.Captured());
    backend.TakeCapture(work);
    // Taking the capture while another view holds it moves it, with no release needed in between.
    backend.TakeCapture(map); // moves to the other view
    EXPECT_EQ(backend.Captured(), map);
    backend.ReleaseCapture();
    EXPECT_FALSE(backend.Captured());
    EXPECT_EQ(backend.StrayCaptureReleases(), 0);
    backend.ReleaseCapture(); // nothing held: recorded, not an error
    EXPECT_EQ(backend.StrayCaptureReleases(), 1);
    // A view that closes while it holds the capture gives it up.
    backend.TakeCapture(work);
    backend.CloseView(work);
    EXPECT_FALSE(backend.Captured());
    // Counts every take, including the one the closed view gave up.
    EXPECT_EQ(backend.CaptureTakes(), 3);
    // A closed view's id is unknown to the backend, so it cannot take the capture.
    EXPECT_THROW(backend.TakeCapture(work), std::logic_error);
}

// Records what the loop delivers and quits on a chosen command.
struct LoopClient : ILoopClient {
    HeadlessUiBackend& backend;
    // With -1, no command the tests queue ends the loop.
    int quitOn = -1;
    int idleWork = 2; // idle calls wanted after each event
    std::vector<std::string> log;

    explicit LoopClient(HeadlessUiBackend& b) : backend(b) {}
    // Records each event, and for the chosen command asks the loop to stop with ten times the
    // command number as its exit code.
    void OnEvent(const SessionEvent& event) override {
        const auto* command = std::get_if<CommandEvent>(&event);
        log.push_back(command ? "command " + std::to_string(command->number) : "other");
        if (command && command->number == quitOn)
            backend.QuitLoop(command->number * 10);
    }
    // Returning true asks for another idle call. With idleWork 2, call 0 returns true and call 1
    // returns false, giving two idle calls after each event.
    bool OnIdle(int idleCount) override {
        log.push_back("idle " + std::to_string(idleCount));
        return idleCount + 1 < idleWork;
    }
};

TEST(HeadlessUiBackend, LoopDeliversQueuedEventsWithIdleBetween) {
    HeadlessUiBackend backend;
    backend.QueueEvent(ViewSizeEvent{100, 50});
    backend.QueueEvent(CommandEvent{7, ""});
    backend.QueueEvent(CommandEvent{8, ""});
    LoopClient client(backend);
    client.quitOn = 7;
    // The size event is logged as other and followed by two idle calls. Command 7 then stops the
    // loop at once with 70, before any idle call, so command 8 stays queued.
    EXPECT_EQ(backend.RunLoop(client), 70);
    EXPECT_EQ(client.log, (std::vector<std::string>{"other", "idle 0", "idle 1", "command 7"}));
    EXPECT_EQ(backend.PendingEvents(), 1u); // left for the next loop
    client.log.clear();
    backend.SetDrainedExitCode(-3);
    // This run delivers command 8 and its two idle calls. The queue is then drained, so RunLoop
    // returns the code set just above.
    EXPECT_EQ(backend.RunLoop(client), -3);
    EXPECT_EQ(client.log, (std::vector<std::string>{"command 8", "idle 0", "idle 1"}));
    // A client that always has idle work does not hold the loop forever.
    client.idleWork = 1 << 30;
    client.log.clear();
    backend.QueueEvent(CommandEvent{9, ""});
    EXPECT_EQ(backend.RunLoop(client), -3);
    // The one command plus kMaxIdleCalls idle calls: the backend stops asking for idle work after
    // that many, even though the client keeps returning true.
    EXPECT_EQ(client.log.size(), 1u + HeadlessUiBackend::kMaxIdleCalls);
}

TEST(HeadlessUiBackend, MenusAndProgressAreRecorded) {
    HeadlessUiBackend backend;
    backend.RebuildMenus(3);
    backend.RebuildMenus(4);
    // Each rebuild is recorded, in call order.
    EXPECT_EQ(backend.MenuRebuilds(), (std::vector{3, 4}));
    {
        // The bar lives only in this block, so its end produces the Removed event, giving three
        // events: Shown with caption 1200, the redraw at 40, and Removed.
        auto bar = backend.Progress().CreateBar(1200, u"Working");
        ASSERT_TRUE(bar);
        bar->Redraw(40);
    }
    const auto& events = backend.RecordedProgress().Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, framework::TRecordingProgressUi::Event::Shown);
    EXPECT_EQ(events[0].captionId, 1200);
    EXPECT_EQ(events[1].percent, 40);
    EXPECT_EQ(events[2].kind, framework::TRecordingProgressUi::Event::Removed);
}

TEST(HeadlessUiBackend, ViewsRefuseBadIdsAndSizes) {
    HeadlessUiBackend backend;
    // A size with zero rows is refused.
    EXPECT_THROW(backend.OpenView({0, 10}), std::logic_error);
    const ViewId view = backend.OpenView({4, 6});
    // view + 1 was never opened, so calls naming it throw.
    EXPECT_THROW(backend.Invalidate(view + 1, {0, 0, 1, 1}), std::logic_error);
    EXPECT_THROW(backend.XorContext(view + 1), std::logic_error);
    backend.FramebufferOf(view).Set({3, 5}, Rgba{1, 2, 3, 4});
    backend.ResizeView(view, {8, 9}); // keeps the shared part, new pixels opaque black
    EXPECT_EQ(backend.FramebufferOf(view).At({3, 5}), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(backend.FramebufferOf(view).At({7, 8}), Rgba{});
    backend.CloseView(view);
    EXPECT_THROW(backend.FramebufferOf(view), std::logic_error);
}

} // namespace

namespace {

// Paints only what it is asked to, in a colour of its own, through the offscreen device.
struct StripPainter final : IViewPainter {
    // Must be set before the backend paints the view, since Paint calls through it.
    HeadlessUiBackend* backend = nullptr;
    std::vector<VRegion> asked;
    // Records each region it is asked to paint and fills exactly that region with the backend's
    // background colour through the context it receives.
    void Paint(const VRegion& clientUpdate, void* platformContext) override {
        asked.push_back(clientUpdate);
        backend->FillBackground(platformContext, clientUpdate);
    }
};

TEST(HeadlessPainting, AfterAScrollOnlyTheUncoveredStripIsPainted) {
    HeadlessUiBackend backend;
    StripPainter painter;
    painter.backend = &backend;
    const ViewId view = backend.OpenView({100, 200}, &painter);
    backend.Invalidate(view, {0, 0, 100, 200});
    // The whole view was invalid, so one call paints all of it and clears the invalid region.
    backend.PaintViews();
    ASSERT_EQ(painter.asked.size(), 1u);
    EXPECT_EQ(backend.FramebufferOf(view).At({99, 199}), HeadlessUiBackend::kBackground);
    EXPECT_TRUE(backend.InvalidRegion(view).IsEmpty());

    backend.FramebufferOf(view).Set({50, 50}, Rgba{1, 2, 3, 255});
    // Scrolling up 30 moves the marked pixel from row 50 to row 20 and leaves rows 70 to 99
    // uncovered. That strip is the only region the next paint asks for.
    backend.Scroll(view, {0, 0, 100, 200}, {-30, 0});
    backend.PaintViews();
    ASSERT_EQ(painter.asked.size(), 2u);
    EXPECT_EQ(painter.asked[1].Box(), (VRect{70, 0, 100, 200}));
    EXPECT_EQ(backend.FramebufferOf(view).At({20, 50}), (Rgba{1, 2, 3, 255}))
        << "moved, not redrawn";
    // The scroll's strip was painted and validated, so this call finds nothing to ask the painter
    // for.
    backend.PaintViews();
    EXPECT_EQ(painter.asked.size(), 2u) << "nothing left to paint";
}

} // namespace
