#pragma once
// A small world of tools for the tests of the tool machinery: logging tools under the real
// tool ids, a fake view, and a headless platform for the clock and the key state.

#include "framework/tool.h"
#include "framework/tool_ids.h"
#include "framework/tool_view.h"
#include "framework/toolbox.h"
#include "framework/toolbox_tool.h"
#include "history/end_tracking.h"
#include "platform/headless/headless_platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace tooltest {

using Log = std::vector<std::string>;

class FakeView final : public FToolView {
public:
    bool HoldsCapture() const override { return capture; }
    VRect VisibleRect() const override { return visible; }
    void ScrollBy(int32_t dv, int32_t dh) override { scrolls.push_back({dv, dh}); }
    void DrawFocusRect(const VRect& rect) override {
        if (failDrawing)
            throw std::bad_alloc(); // as a drawing that runs out of memory
        focusRects.push_back(rect);
    }

    bool capture = false;
    bool failDrawing = false;
    VRect visible{0, 0, 100, 200};
    std::vector<VPoint> scrolls;
    std::vector<VRect> focusRects;
};

// A toolbox tool that logs the operations the machinery calls, as "<key>.<operation>".
class LoggingTool final : public TToolboxTool {
public:
    LoggingTool(int id, std::string key, Log& log, bool mayBecomePermanent = true)
        : TToolboxTool(id), key_(std::move(key)), log_(log), permanent_(mayBecomePermanent) {}

    void MouseDown() override {
        Add("down");
        TToolboxTool::MouseDown();
    }
    void MouseUp(bool cancelled) override { Add(cancelled ? "up(cancel)" : "up"); }
    void Activate() override {
        Add("activate");
        TToolboxTool::Activate();
    }
    void Deactivate() override {
        Add("deactivate");
        TToolboxTool::Deactivate();
    }
    void Pushed() override {
        Add("pushed");
        TToolboxTool::Pushed();
    }
    void Popped() override { Add("popped"); }
    void Reselected(bool doubleClick) override { Add(doubleClick ? "reselect(2)" : "reselect"); }
    bool MayBecomePermanent() const override { return permanent_; }
    TParameter* GetHorizontalParameter() override { return horizontal; }
    TParameter* GetVerticalParameter() override { return vertical; }

    TParameter* horizontal = nullptr;
    TParameter* vertical = nullptr;

private:
    void Add(const char* what) { log_.push_back(key_ + "." + what); }
    std::string key_;
    Log& log_;
    bool permanent_;
};

// The brush, the magic brush, the pen, the magic pen and a hand that never becomes permanent
// by a tap; the magic brush is selected. The stack is emptied again afterwards.
class ToolWorld : public ::testing::Test {
protected:
    ToolWorld() {
        system.SetMilliseconds(1'000'000);
        SelectTool(magicBrush);
        Toolbox().SetEraseRestoreMode(0);
        system.AdvanceMilliseconds(10'000);
        log.clear();
    }
    ~ToolWorld() override {
        ToolViewGoingAway(&view); // the fake view goes with the fixture
        PopToolsTo(nullptr);
        framework::SetEndTrackingHandler(nullptr);
    }

    int Current() const { return CurrentTool() ? CurrentTool()->GetID() : 0; }
    int Depth() const {
        int depth = 0;
        for (const FTool* t = CurrentTool(); t; t = t->Previous())
            ++depth;
        return depth;
    }

    platform::HeadlessPlatform system;
    platform::ScopedPlatform scope{system};
    Log log;
    FakeView view;
    LoggingTool brush{tool_id::kBrush, "brush", log};
    LoggingTool magicBrush{tool_id::kMagicBrush, "magic", log};
    LoggingTool pen{tool_id::kPen, "pen", log};
    LoggingTool magicPen{tool_id::kMagicPen, "mpen", log};
    LoggingTool hand{tool_id::kHand, "hand", log, false};
};

} // namespace tooltest
