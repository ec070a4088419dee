#pragma once
// The mask tools' tests run inside a plug-in call over our host: an RGB document with a layer
// mask, a headless platform (clock, pointer samples, messages), a tool view that shows the
// image at 100 % at the screen's origin, and the engine's inputs reset around every test.

#include "plugin/call_scope.h"

#include "framework/tool.h"
#include "framework/tool_view.h"
#include "framework/toolbox.h"
#include "hostdoc/host_doc.h"
#include "keepdrop/keep_drop_area.h"
#include "keepdrop/keep_drop_lists.h"
#include "platform/headless/headless_platform.h"
#include "tools/brush/sample_ring.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace tooltest {

using Bytes = std::vector<uint8_t>;

class PlainView final : public FToolView {
public:
    bool HoldsCapture() const override { return false; }
    VRect VisibleRect() const override { return {-10000, -10000, 10000, 10000}; }
    void ScrollBy(int32_t, int32_t) override {}
    void DrawFocusRect(const VRect&) override {}
    void DrawOutlineEllipse(const VRect& rect) override { ellipses.push_back(rect); }

    std::vector<VRect> ellipses;
};

class ToolFixture : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 240, kHeight = 160;

    explicit ToolFixture(VPoint tile = {64, 64})
        : doc(hostapp::MakeDocument(host::modeRGBColor, kWidth, kHeight, tile, {.mask = true})) {
        history.ForgetDocument();
        ResetKeepDropAreas();
        KeepList().Clear();
        DropList().Clear();
        SampleRing().Reset();
        Toolbox().SetEraseRestoreMode(0);
    }
    ~ToolFixture() override {
        ToolViewGoingAway(&view);
        PopToolsTo(nullptr);
        history.ForgetDocument();
        KeepList().Clear();
        DropList().Clear();
        ResetKeepDropAreas();
    }

    hostapp::Channel& Mask() { return *doc.TargetLayer()->mask; }
    Bytes MaskBytes() { return Mask().Bytes(); }
    uint8_t MaskAt(int32_t v, int32_t h) { return MaskBytes()[size_t(v * kWidth + h)]; }
    void FillColours(const std::function<std::array<uint8_t, 3>(int32_t, int32_t)>& colour) {
        for (int c = 0; c < 3; ++c)
            doc.TargetLayer()->composite[size_t(c)]->Fill(
                [&](int32_t v, int32_t h) { return colour(v, h)[size_t(c)]; });
    }

    // A drag in the view through the pointer sampler: the samples (view points, button down)
    // are queued, the button goes down at the first, and once the sampler has taken them all
    // and seen the button up, one drag event and the button going up follow.
    void Stroke(const std::vector<VPoint>& points, FModifiers modifiers = 0) {
        for (const VPoint p : points)
            system.QueuePointerSample({p.v, p.h, true, (modifiers & kShift) != 0});
        const int taken = system.PointerSamplesTaken();
        ToolMouseDown(&view, points.front(), modifiers);
        while (system.PointerSamplesTaken() < taken + int(points.size()) + 1)
            std::this_thread::yield();
        ToolMouseDrag(&view, points.back(), modifiers);
        ToolMouseUp(&view, points.back(), modifiers);
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform platformScope{system};
    hostapp::Host host;
    hostapp::Document doc;
    TCallScope call{doc, host};
    THostDoc& history = THostDoc::Instance();
    PlainView view;
};

} // namespace tooltest
