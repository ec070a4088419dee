// The flood and the bucket fill: the flood against a plain breadth-first reference on random
// masks across tile edges, a winding mask on a small stack, and the fill tool on a real host
// document (nothing for a transparent pixel, the 4-connected region only, undo, restoring the
// colours once they were modified).

#include "mask_document_fixture.h"

#include "framework/cursor.h"
#include "hostdoc/host_image.h"
#include "tools/actions/fill_opacity_action.h"
#include "tools/actions/flood_fill.h"
#include "tools/actions/restore_fill_action.h"
#include "tools/fill_tool.h"

#include <pthread.h>

#include <deque>
#include <random>

namespace {

using namespace tooltest;

// A flood test over a plain byte mask (non-zero passes).
struct TByteMaskTest {
    // Flood test over a byte mask of the given width. FloodFill calls BeginTile, Passes and
    // EndTile on it. Passes counts every call in total and per pixel in tested, and a pixel passes
    // when its byte is non-zero.
    const std::vector<uint8_t>& mask;
    int32_t width;
    int tests = 0;
    std::vector<uint8_t> tested;

    void BeginTile(const XRect&) {}
    bool Passes(int32_t v, int32_t h) {
        ++tests;
        ++tested[size_t(v) * size_t(width) + size_t(h)];
        return mask[size_t(v) * size_t(width) + size_t(h)] != 0;
    }
    void EndTile() {}
};

// Reference flood: breadth-first over the four direct neighbours, returning 1 for each reached
// pixel and 0 elsewhere. A pixel is marked when queued, so it is queued at most once. A seed whose
// byte is 0 gives an all-zero result.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& mask, int32_t w, int32_t h, VPoint s) {
    std::vector<uint8_t> out(mask.size(), 0);
    if (!mask[size_t(s.v * w + s.h)])
        return out;
    std::deque<VPoint> queue{s};
    out[size_t(s.v * w + s.h)] = 1;
    while (!queue.empty()) {
        const VPoint p = queue.front();
        queue.pop_front();
        for (const VPoint d : {VPoint{-1, 0}, VPoint{1, 0}, VPoint{0, -1}, VPoint{0, 1}}) {
            const VPoint q{p.v + d.v, p.h + d.h};
            if (q.v < 0 || q.h < 0 || q.v >= h || q.h >= w)
                continue;
            const size_t i = size_t(q.v * w + q.h);
            if (mask[i] && !out[i]) {
                out[i] = 1;
                queue.push_back(q);
            }
        }
    }
    return out;
}

// Turns a flood result into the reference's form by reading its bitmap one pixel at a time through
// a 1 × 1 lock. With no bitmap, every pixel is 0.
std::vector<uint8_t> Filled(const TFloodResult& r, int32_t w, int32_t h) {
    std::vector<uint8_t> out(size_t(w * h), 0);
    if (!r.filled)
        return out;
    for (int32_t v = 0; v < h; ++v)
        for (int32_t x = 0; x < w; ++x) {
            const TBitmapReadLock lock(*r.filled, XRect(v, x, v + 1, x + 1));
            out[size_t(v * w + x)] = lock.Row(0).Get(0) ? 1 : 0;
        }
    return out;
}

TEST(FloodFill, MatchesABreadthFirstFloodAndTestsEachPixelOnce) {
    // The fixed seed keeps the 60 random cases the same on every run.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Masks are 5 to 64 wide and 5 to 44 high, with tiles of 1 to 9 pixels a side, so runs
        // cross many tile edges. Between 35 and 84 % of the pixels pass.
        const int32_t w = 5 + int32_t(random() % 60), h = 5 + int32_t(random() % 40);
        const VPoint tile{1 + int32_t(random() % 9), 1 + int32_t(random() % 9)};
        const int density = 35 + int(random() % 50);
        std::vector<uint8_t> mask(size_t(w * h));
        for (auto& m : mask)
            m = int(random() % 100) < density ? 1 : 0;
        const VPoint seed{int32_t(random() % uint32_t(h)), int32_t(random() % uint32_t(w))};
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << w << "x" << h);
        TByteMaskTest test{mask, w, 0, std::vector<uint8_t>(mask.size(), 0)};
        // The arguments are the bounds, the tile size and the seed, then the test.
        const TFloodResult r = FloodFill(XRect(0, 0, h, w), tile, seed, test);
        const auto expected = Reference(mask, w, h, seed);
        ASSERT_EQ(Filled(r, w, h), expected);
        int64_t count = 0;
        for (const uint8_t e : expected)
            count += e;
        EXPECT_EQ(r.count, count);
        // A count above 1 in tested means the flood asked about the same pixel again.
        for (const uint8_t t : test.tested)
            ASSERT_LE(t, 1) << "a pixel was tested twice";
    }
}

TEST(FloodFill, DiagonalContactDoesNotCarryAndAFailingSeedFillsNothing) {
    // Two blocks touching only at a corner.
    const std::vector<uint8_t> mask = {
        1, 1, 0, 0, //
        1, 1, 0, 0, //
        0, 0, 1, 1, //
        0, 0, 1, 1,
    };
    TByteMaskTest test{mask, 4, 0, std::vector<uint8_t>(16, 0)};
    // From (0, 0) the flood reaches only the top-left 2 × 2 block, 4 pixels, since (1, 1) and (2,
    // 2) touch only at a corner.
    const TFloodResult r = FloodFill(XRect(0, 0, 4, 4), VPoint{2, 2}, VPoint{0, 0}, test);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.box, XRect(0, 0, 2, 2));
    // Seed (0, 3) has byte 0, so the result is empty and has no bitmap.
    const TFloodResult none = FloodFill(XRect(0, 0, 4, 4), VPoint{2, 2}, VPoint{0, 3}, test);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FALSE(none.filled);
}

// A square spiral corridor one pixel wide with one-pixel walls: the longest 4-connected path a
// mask of its size can hold, the worst case for a flood that recurses per pixel or per run.
std::vector<uint8_t> Spiral(int32_t w, int32_t h, int64_t& cells) {
    std::vector<uint8_t> m(size_t(w) * size_t(h), 0);
    auto marked = [&](int32_t v, int32_t x) {
        return v >= 0 && x >= 0 && v < h && x < w && m[size_t(v) * size_t(w) + size_t(x)];
    };
    auto inside = [&](int32_t v, int32_t x) { return v >= 0 && x >= 0 && v < h && x < w; };
    const VPoint dirs[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    VPoint p{0, 0};
    int d = 0;
    m[0] = 1;
    cells = 1;
    auto canMove = [&](int dir) {
        const VPoint a{p.v + dirs[dir].v, p.h + dirs[dir].h};
        const VPoint b{a.v + dirs[dir].v, a.h + dirs[dir].h};
        return inside(a.v, a.h) && !marked(a.v, a.h) && !marked(b.v, b.h);
    };
    for (;;) {
        if (!canMove(d)) {
            d = (d + 1) % 4;
            if (!canMove(d))
                break;
        }
        p = {p.v + dirs[d].v, p.h + dirs[d].h};
        m[size_t(p.v) * size_t(w) + size_t(p.h)] = 1;
        ++cells;
    }
    return m;
}

TEST(FloodFill, ASpiralOfTwentyFourMegapixelsFillsOnASmallStack) {
    constexpr int32_t w = 6000, h = 4000;
    int64_t cells = 0;
    const std::vector<uint8_t> mask = Spiral(w, h, cells);
    // Makes sure the spiral covers more than a third of the 24 million pixels before it is
    // flooded.
    ASSERT_GT(cells, int64_t(w) * h / 3);
    int64_t filled = -1;
    // 256 KiB of stack: a per-pixel or per-run recursion would need far more.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    // Job hands the mask and the result slot to the thread through its one void pointer.
    struct Job {
        const std::vector<uint8_t>* mask;
        int64_t* filled;
    } job{&mask, &filled};
    pthread_t thread;
    ASSERT_EQ(
        pthread_create(
            &thread, &attr,
            [](void* arg) -> void* {
                // The lambda captures nothing, so it converts to the function pointer
                // pthread_create takes. w and h are constexpr and usable inside without capture.
                auto* j = static_cast<Job*>(arg);
                struct Test {
                    const uint8_t* m;
                    void BeginTile(const XRect&) {}
                    bool Passes(int32_t v, int32_t x) const {
                        return m[size_t(v) * size_t(w) + size_t(x)] != 0;
                    }
                    void EndTile() {}
                } test{j->mask->data()};
                *j->filled =
                    FloodFill(XRect(0, 0, h, w), VPoint{128, 128}, VPoint{h / 2, 0}, test).count;
                return nullptr;
            },
            &job),
        0);
    // Joining before reading filled makes the thread's write visible here.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // The seed (h/2, 0) lies on the outer ring's left side.
    EXPECT_EQ(filled, cells);
}

// ---- The bucket fill on a host document

class BucketFillTest : public MaskDocumentTest {
protected:
    // Each test runs with the fill tool pushed as the current tool.
    BucketFillTest() { PushTool(tool); }
    TFillTool tool;
};

TEST_F(BucketFillTest, ErasesTheFourConnectedRegionOnlyAndUndoGivesItBack) {
    const Art art = {
        "##..#####.", "##..#...#.", "..###.#.#.", "......#...", ".#.....##.",
    };
    DrawMask(art);
    // Mode 0 erases: a click on an opaque pixel makes its 4-connected opaque region transparent.
    SetMode(0);
    Click({0, 3}); // on a transparent pixel: nothing
    EXPECT_EQ(history.HistorySize(), 0u);

    // (2, 3) lies in the region running from (2, 2) up column 4, across row 0 and down column 8.
    // The pillar at column 6, rows 2 to 3, meets it only across transparent pixels, so it stays.
    Click({2, 3});
    EXPECT_EQ(MaskArt(5, 10), (Art{
                                  "##........",
                                  "##........",
                                  "......#...",
                                  "......#...",
                                  ".#.....##.",
                              }))
        << "the block at the top left touches the region only diagonally";
    EXPECT_EQ(history.HistorySize(), 1u);
    // The fill is one history entry, and that entry begins a stroke.
    EXPECT_TRUE(history.Entry(0).StartsStroke());
    history.Undo();
    EXPECT_EQ(MaskArt(5, 10), art);
}

TEST_F(BucketFillTest, RestoreFillsTheNotOpaqueRegionAndBringsModifiedColoursBack) {
    FillColours([](int32_t v, int32_t h) {
        return std::array<uint8_t, 3>{uint8_t(v), uint8_t(h), 7};
    });
    const Bytes original = Colours();
    // Half-transparent wall down column 5; a faint region on the left, opaque on the right.
    Mask().Fill([](int32_t, int32_t h) -> uint8_t { return h == 5 ? 255 : h < 5 ? 40 : 255; });
    // Mode 1 restores: the click raises the not-opaque region around (3, 2), columns 0 to 4, to
    // 255. A click on an already opaque pixel records nothing.
    SetMode(1);
    Click({3, 2});
    EXPECT_EQ(MaskAt(3, 0), 255);
    EXPECT_EQ(MaskAt(29, 4), 255);
    EXPECT_EQ(history.HistorySize(), 1u);
    Click({3, 20}); // already opaque
    EXPECT_EQ(history.HistorySize(), 1u);
    history.Undo();

    // With modified colours, restoring puts the host's colours back in the region only.
    {
        // The colours as a decontamination would have written them.
        TOutColourHostImage out;
        // Interleaved RGB at 3 bytes per pixel and width × 3 per row, every byte 99.
        Bytes grey(size_t(width_ * height_ * 3), 99);
        out.Write(out.Bounds(), TPixelCursor{grey.data(), 3, width_ * 3}, pad::Strict);
    }
    history.SetColoursModified(true);
    Click({3, 2});
    ASSERT_EQ(history.HistorySize(), 1u);
    EXPECT_TRUE(history.ColoursModified()) << "the restore fill leaves the flag alone";
    const Bytes now = Colours();
    // Colours() holds one plane per channel, so adding plane moves to the same pixel's second
    // channel. (3, 2) gets its host values back, while (3, 20) beyond the wall keeps 99.
    const size_t plane = size_t(width_ * height_);
    EXPECT_EQ(now[size_t(3 * width_ + 2)], original[size_t(3 * width_ + 2)]);
    EXPECT_EQ(now[plane + size_t(3 * width_ + 2)], original[plane + size_t(3 * width_ + 2)]);
    EXPECT_EQ(now[size_t(3 * width_ + 20)], 99) << "outside the region the colours stay";
}

TEST_F(BucketFillTest, ApplyToAllSetsTheWholeMaskAndCursorsFollowTheMode) {
    SetMode(0);
    ToolAdjustCursor(&view, {1, 1}, 0);
    EXPECT_EQ(ToolCursor(), TFillTool::kEraseCursor);
    ToolAdjustCursor(&view, {1, 1}, kCapsLock);
    EXPECT_EQ(ToolCursor(), TFillTool::kCapsLockCursor);
    // In erase mode, Apply to All clears every mask byte.
    tool.Reselected(true);
    EXPECT_EQ(Mask().Bytes(), Bytes(size_t(width_ * height_), 0));
    SetMode(1);
    ToolAdjustCursor(&view, {1, 1}, 0);
    EXPECT_EQ(ToolCursor(), TFillTool::kRestoreCursor);
}

TEST_F(BucketFillTest, ApplyToAllRestoringAfterModifiedColoursBringsEveryColourBack) {
    FillColours([](int32_t v, int32_t h) {
        return std::array<uint8_t, 3>{uint8_t(v), uint8_t(h), 7};
    });
    const Bytes original = Colours();
    // Pixels where v × 7 + h is a multiple of 3 are transparent and the rest are 90, so none is
    // opaque and the restore changes every pixel.
    Mask().Fill([](int32_t v, int32_t h) { return uint8_t((v * 7 + h) % 3 == 0 ? 0 : 90); });
    const Bytes maskBefore = Mask().Bytes();
    {
        // The colours as a decontamination would have written them.
        TOutColourHostImage out;
        Bytes grey(size_t(width_ * height_ * 3), 99);
        out.Write(out.Bounds(), TPixelCursor{grey.data(), 3, width_ * 3}, pad::Strict);
    }
    const Bytes modified = Colours();
    history.SetColoursModified(true);
    SetMode(1);
    // Restoring the whole document sets every mask byte to 255 and writes every host colour back,
    // so the modified flag is cleared. Undo brings back the mask, the grey colours and the flag
    // together.
    tool.Reselected(true);
    EXPECT_EQ(Mask().Bytes(), Bytes(size_t(width_ * height_), 255));
    EXPECT_EQ(Colours(), original);
    EXPECT_FALSE(history.ColoursModified()) << "every colour is the host's again";
    history.Undo();
    EXPECT_EQ(Mask().Bytes(), maskBefore);
    EXPECT_EQ(Colours(), modified);
    EXPECT_TRUE(history.ColoursModified());
}

} // namespace
