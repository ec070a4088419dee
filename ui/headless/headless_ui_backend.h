#pragma once
// The UI backend for tests and the native command-line host: no windows, everything recorded.
//
// - The message loop takes its events from a queue (the session-script replay fills it). After
//   each event it calls the client's idle step until that has no more work (at most
//   kMaxIdleCalls times in a row). When the queue runs dry the loop ends as if QuitLoop had been
//   called with the drained exit code (0 unless set).
// - Each view is an offscreen RGBA framebuffer. Invalidated rectangles are merged into the
//   view's invalid region, which stays until Validate or a paint takes it. After each event
//   (before the idle calls), as a window system does when its queue is empty, PaintViews hands
//   every view's invalid region to its painter with an offscreen device over the framebuffer
//   as the platform context (hostapi/offscreen_device.h). Scrolls move the framebuffer's pixels
//   and are recorded.
// - Each view has a caption and a screen rectangle (views open at the screen's top left) and is
//   shown or hidden; SaveViewImage paints what is pending and writes the framebuffer as a PNG.
// - There is no screen to keep windows on: palettes are kPaletteSize large and open at the
//   screen's top left, and move wherever they are asked to.
// - Exclusive-or shapes invert the framebuffer's pixels and are recorded in order, so a test can
//   ask which are still visible: a shape drawn an even number of times is erased.
// - Capture, palette states, menu rebuilds and progress displays are recorded.
//
// One instance per test (or per process for the CLI host); not thread-safe.

#include "image/region.h"
#include "ui/framebuffer.h"
#include "ui/ui_backend.h"

#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace ui {

enum class PaletteState { Absent, Hidden, Shown };

struct XorRecord {
    ViewId view = 0;
    XorPrimitive primitive;
    friend constexpr bool operator==(const XorRecord&, const XorRecord&) = default;
};

struct ScrollRecord {
    ViewId view = 0;
    VRect rect;
    VPoint by;
    friend constexpr bool operator==(const ScrollRecord&, const ScrollRecord&) = default;
};

class HeadlessUiBackend final : public IUiBackend {
public:
    // The background around the image.
    static constexpr Rgba kBackground{0x5A, 0x5A, 0x5A, 0xFF};
    static constexpr int kMaxIdleCalls = 10000;
    static constexpr VPoint kPaletteSize{120, 200};
    // The screen's work area, for a work window that is not maximised.
    static constexpr VPoint kScreenSize{1040, 1920};

    // Scripting.
    void QueueEvent(SessionEvent event) { events_.push_back(std::move(event)); }
    size_t PendingEvents() const { return events_.size(); }
    void SetDrainedExitCode(int code) { drainedExitCode_ = code; }
    // A tablet for the queued packets to come from (none: they are a scripted pen's).
    void SetTablet(std::optional<TabletDevice> tablet) { tablet_ = std::move(tablet); }

    // Observation.
    Framebuffer& FramebufferOf(ViewId view);
    // The view's invalid region (merged) and the same region taken away, as a paint would.
    const VRegion& InvalidRegion(ViewId view) const;
    VRegion Validate(ViewId view);
    const std::vector<ScrollRecord>& Scrolls() const { return scrolls_; }
    // Every exclusive-or shape drawn, in order.
    const std::vector<XorRecord>& XorDrawn() const { return xorDrawn_; }
    // The shapes of a view still on screen: drawn an odd number of times, in the order of their
    // last drawing.
    const std::vector<XorPrimitive>& VisibleXor(ViewId view) const;
    std::optional<ViewId> Captured() const { return captured_; }
    int CaptureTakes() const { return captureTakes_; }
    // ReleaseCapture calls made with nothing captured.
    int StrayCaptureReleases() const { return strayReleases_; }
    PaletteState PaletteStateOf(int showCommand) const;
    // The scroll bars last set for a view (horizontal, vertical), if any.
    std::optional<std::pair<FScrollBarState, FScrollBarState>> ScrollBarsOf(ViewId view) const;
    const std::vector<int>& MenuRebuilds() const { return menuRebuilds_; }
    const std::u16string& CaptionOf(ViewId view) const;
    bool IsViewShown(ViewId view) const;
    std::vector<ViewId> OpenViews() const;
    // Paints every view's invalid region through its painter (views without one are validated).
    void PaintViews();
    framework::TRecordingProgressUi& RecordedProgress() { return progress_; }

    // IUiBackend
    int RunLoop(ILoopClient& client) override;
    void QuitLoop(int exitCode) override { quit_ = exitCode; }
    using IUiBackend::OpenView;
    ViewId OpenView(VPoint size, IViewPainter* painter, ViewKind kind) override;
    void ResizeView(ViewId view, VPoint size) override;
    void CloseView(ViewId view) override;
    void SetViewCaption(ViewId view, const std::u16string& caption) override;
    VRect ViewScreenRect(ViewId view) const override;
    void MoveView(ViewId view, const VRect& screenClient) override;
    void ShowView(ViewId view, bool shown) override;
    std::optional<std::string> SaveViewImage(ViewId view,
                                             const std::filesystem::path& file) override;
    void Invalidate(ViewId view, const VRect& rect) override;
    void Scroll(ViewId view, const VRect& rect, VPoint by) override;
    void SetScrollBars(ViewId view, const FScrollBarState& horizontal,
                       const FScrollBarState& vertical) override;
    void FillBackground(void* platformContext, const VRegion& clientArea) override;
    void TakeCapture(ViewId view) override;
    void ReleaseCapture() override;
    std::unique_ptr<IXorContext> XorContext(ViewId view) override;
    void CreatePalette(int showCommand) override;
    void ShowPalette(int showCommand) override;
    void HidePalette(int showCommand) override;
    void DestroyPalette(int showCommand) override;
    bool IsPaletteShown(int showCommand) const override;
    VRect PaletteScreenRect(int showCommand) const override;
    void MovePalette(int showCommand, VPoint screenTopLeft) override;
    void MovePaletteHome(int showCommand) override;
    bool IsWorkWindowMaximized() const override { return maximized_; }
    void MaximizeWorkWindow(bool maximized) override { maximized_ = maximized; }
    VPoint WorkViewRoom() const override { return {kScreenSize.v - 4, kScreenSize.h - 4}; }
    void FitWorkWindowAround(ViewId view, VPoint clientSize) override {
        ResizeView(view, clientSize);
    }
    void RebuildMenus(int tableVersion) override { menuRebuilds_.push_back(tableVersion); }
    framework::IProgressUi& Progress() override { return progress_; }
    std::optional<TabletDevice> Tablet() const override { return tablet_; }

private:
    class Xor;
    struct View {
        Framebuffer pixels;
        VRegion invalid;
        std::vector<XorPrimitive> visibleXor;
        IViewPainter* painter = nullptr;
        std::u16string caption;
        VPoint screenOrigin;
        bool shown = true;
        std::optional<std::pair<FScrollBarState, FScrollBarState>> scrollBars;
    };
    struct Palette {
        PaletteState state = PaletteState::Hidden;
        VPoint screenTopLeft;
    };

    void PaintView(View& view);

    View& ViewOf(ViewId view);
    const View& ViewOf(ViewId view) const;
    void DrawXor(ViewId view, const XorPrimitive& primitive);
    Palette& ExistingPalette(int showCommand, const char* operation);
    const Palette& ExistingPalette(int showCommand, const char* operation) const;

    std::deque<SessionEvent> events_;
    std::optional<int> quit_;
    int drainedExitCode_ = 0;
    std::optional<TabletDevice> tablet_;
    std::map<ViewId, View> views_;
    ViewId nextView_ = 1;
    std::vector<ScrollRecord> scrolls_;
    std::vector<XorRecord> xorDrawn_;
    std::optional<ViewId> captured_;
    int captureTakes_ = 0;
    int strayReleases_ = 0;
    std::map<int, Palette> palettes_;
    bool maximized_ = true;
    std::vector<int> menuRebuilds_;
    framework::TRecordingProgressUi progress_;
};

} // namespace ui
