#pragma once
// A real host document for the fill, wand, revert and highlighter tests: RGB with a layer
// mask as the output channel, small tiles so that regions cross tile edges, the engine's
// inputs reset, and helpers that draw and read the mask as text art ('#' = 255, '.' = 0).

#include "plugin/call_scope.h"

#include "framework/tool.h"
#include "framework/tool_view.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/clicked_colour.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "keepdrop/parameters.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace fill_testing {

using Bytes = std::vector<uint8_t>;
using Art = std::vector<std::string>;

inline void ResetEngine() {
    ResetKeepDropAreas();
    KeepList().Clear();
    DropList().Clear();
    KeepHighlightList().Clear();
    DropHighlightList().Clear();
    ThresholdParameter().Reset();
    DecontaminateParameter().Reset();
    MagicFillParameter().Reset();
    ClickedColourSample() = TKeepDropColour();
    THostDoc::Instance().ForgetDocument();
}

// A tool view in document coordinates at 100 %.
class TPlainView final : public FToolView {
public:
    bool HoldsCapture() const override { return false; }
    VRect VisibleRect() const override { return {-100000, -100000, 100000, 100000}; }
    void ScrollBy(int32_t, int32_t) override {}
    void DrawFocusRect(const VRect&) override {}
};

class MaskDocumentTest : public ::testing::Test {
protected:
    explicit MaskDocumentTest(int32_t width = 40, int32_t height = 30, VPoint tile = {8, 8})
        : width_(width), height_(height),
          doc(hostapp::MakeDocument(host::modeRGBColor, width, height, tile, {.mask = true})) {
        ResetEngine();
        SetKeepDropDocument(doc.Bounds());
        Mask().SetUniform(255);
    }
    ~MaskDocumentTest() override {
        PopToolsTo(nullptr);
        ToolViewGoingAway(&view);
        ResetEngine();
    }

    hostapp::Channel& Mask() { return *doc.TargetLayer()->mask; }
    uint8_t MaskAt(int32_t v, int32_t h) { return Mask().Bytes()[size_t(v * width_ + h)]; }
    Bytes Colours() {
        Bytes all;
        for (int c = 0; c < 3; ++c) {
            const Bytes plane = doc.TargetLayer()->composite[size_t(c)]->Bytes();
            all.insert(all.end(), plane.begin(), plane.end());
        }
        return all;
    }
    void FillColour(const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& colour) {
        for (int c = 0; c < 3; ++c)
            doc.TargetLayer()->composite[size_t(c)]->Fill(
                [&](int32_t v, int32_t h) { return colour(v, h)[size_t(c)]; });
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

    // Mouse input to the current tool through a view at 100 %.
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
    TPlainView view;
};

} // namespace fill_testing
