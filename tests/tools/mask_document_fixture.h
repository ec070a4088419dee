#pragma once
// The mask tools' tests run inside a plug-in call over our host: an RGB document with a layer
// mask as the output channel, a headless platform (clock, pointer samples, messages), a tool
// view that shows the image at 100 % at the screen's origin, and the engine's inputs reset
// around every test.
//
// MaskDocumentFixture is that much, with helpers that read the mask and the colours, write the
// colours, make coverage buffers for actions, and send mouse input to the current tool (the
// actions' tests use it as it is). MaskDocumentTest, for the fill, wand,
// revert and highlighter tests, makes it a small document with small tiles (regions cross tile
// edges), an opaque mask and the keep and drop areas' size, and draws and reads the mask as
// text art ('#' = 255, '.' = 0). The brush family's fixture is ToolFixture (tool_fixture.h).

#include "plugin/call_scope.h"

#include "keepdrop/engine_fixture.h"

#include "framework/tool.h"
#include "framework/tool_view.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "image/buffer_image.h"
#include "image/image_mode.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tooltest {

using Bytes = std::vector<uint8_t>;
using Art = std::vector<std::string>;

// The engine's inputs as a new session has them (the highlighters' lists and the magic fill
// too), and no document in the history.
inline void ResetEngine() {
    enginetest::ResetEngineInputs();
    KeepHighlightList().Clear();
    DropHighlightList().Clear();
    MagicFillParameter().Reset();
}

// A tool view in document coordinates at 100 %; it keeps the outline ellipses it draws.
class PlainView final : public FToolView {
public:
    bool HoldsCapture() const override { return false; }
    VRect VisibleRect() const override { return {-10000, -10000, 10000, 10000}; }
    void ScrollBy(int32_t, int32_t) override {}
    void DrawFocusRect(const VRect&) override {}
    void DrawOutlineEllipse(const VRect& rect) override { ellipses.push_back(rect); }

    std::vector<VRect> ellipses;
};

class MaskDocumentFixture : public ::testing::Test {
protected:
    MaskDocumentFixture(int32_t width, int32_t height, VPoint tile)
        : width_(width), height_(height),
          doc(hostapp::MakeDocument(host::modeRGBColor, width, height, tile, {.mask = true})) {
        ResetEngine();
    }
    ~MaskDocumentFixture() override {
        PopToolsTo(nullptr);
        ToolViewGoingAway(&view);
        ResetEngine();
    }

    hostapp::Channel& Mask() { return *doc.TargetLayer()->mask; }
    Bytes MaskBytes() { return Mask().Bytes(); }
    uint8_t MaskAt(int32_t v, int32_t h) { return MaskBytes()[size_t(v * width_ + h)]; }
    Bytes Colours() {
        Bytes all;
        for (int c = 0; c < 3; ++c) {
            const Bytes plane = doc.TargetLayer()->composite[size_t(c)]->Bytes();
            all.insert(all.end(), plane.begin(), plane.end());
        }
        return all;
    }
    void FillColours(const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& colour) {
        for (int c = 0; c < 3; ++c)
            doc.TargetLayer()->composite[size_t(c)]->Fill(
                [&](int32_t v, int32_t h) { return colour(v, h)[size_t(c)]; });
    }
    // A coverage buffer over `rect` on the document's tile grid: `value` at each pixel.
    std::unique_ptr<TBufferImage> Coverage(const VRect& rect,
                                           const std::function<uint8_t(int32_t, int32_t)>& value) {
        auto coverage =
            std::make_unique<TBufferImage>(IImageMode(mode::Grayscale), rect, doc.TileSize());
        const XRect r(rect);
        Bytes bytes(size_t(r.PixelCount()));
        for (int32_t v = 0; v < r.Height(); ++v)
            for (int32_t h = 0; h < r.Width(); ++h)
                bytes[size_t(v * r.Width() + h)] = value(r.top + v, r.left + h);
        coverage->Write(rect, TPixelCursor{bytes.data(), 1, r.Width()}, pad::Strict);
        return coverage;
    }

    // Mouse input to the current tool through the view.
    void Down(VPoint p, FModifiers m = 0) { ToolMouseDown(&view, p, m); }
    void Drag(VPoint p, FModifiers m = 0) { ToolMouseDrag(&view, p, m); }
    void Up(VPoint p, FModifiers m = 0) { ToolMouseUp(&view, p, m); }
    void Click(VPoint p, FModifiers m = 0) {
        Down(p, m);
        Up(p, m);
    }
    void SetMode(int mode) {
        Toolbox().SetEraseRestoreMode(mode);
        ASSERT_EQ(Toolbox().GetEraseRestoreMode(), mode);
    }

    int32_t width_, height_;
    platform::HeadlessPlatform system;
    platform::ScopedPlatform platformScope{system};
    hostapp::Host host;
    hostapp::Document doc;
    TCallScope call{doc, host};
    THostDoc& history = THostDoc::Instance();
    PlainView view;
};

class MaskDocumentTest : public MaskDocumentFixture {
protected:
    explicit MaskDocumentTest(int32_t width = 40, int32_t height = 30, VPoint tile = {8, 8})
        : MaskDocumentFixture(width, height, tile) {
        SetKeepDropDocument(doc.Bounds());
        Mask().SetUniform(255);
    }

    // Draws text art at the top left of the mask; everything else becomes `rest`.
    void DrawMask(const Art& art, uint8_t rest = 0) {
        Mask().Fill([&](int32_t v, int32_t h) -> uint8_t {
            if (size_t(v) < art.size() && size_t(h) < art[size_t(v)].size())
                return art[size_t(v)][size_t(h)] == '#' ? 255 : 0;
            return rest;
        });
    }
    // The mask's top left `rows` × `columns` as text art; other values show as '+'.
    Art MaskArt(int32_t rows, int32_t columns) {
        const Bytes bytes = Mask().Bytes();
        Art art;
        for (int32_t v = 0; v < rows; ++v) {
            std::string line;
            for (int32_t h = 0; h < columns; ++h) {
                const uint8_t b = bytes[size_t(v * width_ + h)];
                line += b == 255 ? '#' : b == 0 ? '.' : '+';
            }
            art.push_back(line);
        }
        return art;
    }
};

} // namespace tooltest
