/*
 * Implements the headless IUiBackend over in-memory state. Views sit in a map keyed by increasing
 * ids; each has a framebuffer, an invalid region, a painter, a caption and its visible
 * exclusive-or shapes. Palettes sit in a map keyed by show command. RunLoop pops scripted events
 * one at a time, paints pending regions through PaintViews, then runs idle steps. Each paint gives
 * a painter an offscreen device over the view's framebuffer. Every view and palette operation goes
 * through ViewOf or ExistingPalette, which throw logic_error for unknown keys. Scrolls,
 * exclusive-or draws, capture calls and menu rebuilds are appended to logs that tests read.
 */
#include "ui/headless/headless_ui_backend.h"

#include "hostapi/offscreen_device.h"
#include "ui/headless/xor_pixels.h"
#include "ui/png_file.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ui {

// Forwards each shape, with the view it was made for, to DrawXor. It holds a reference to the
// backend, so it must not outlive it.
class HeadlessUiBackend::Xor final : public IXorContext {
public:
    Xor(HeadlessUiBackend& backend, ViewId view) : backend_(backend), view_(view) {}
    void Draw(const XorPrimitive& primitive) override { backend_.DrawXor(view_, primitive); }

private:
    HeadlessUiBackend& backend_;
    ViewId view_;
};

namespace {

// Rejects empty views at open and resize; MoveView clamps to at least 1 before calling through.
void CheckSize(VPoint size) {
    if (size.v < 1 || size.h < 1)
        throw std::logic_error("a view must be at least one pixel in each direction");
}

VRect Bounds(const Framebuffer& pixels) {
    return VRect{0, 0, pixels.Height(), pixels.Width()};
}

} // namespace

// Resetting quit_ keeps a QuitLoop from an earlier run from ending this one. The loop stops when
// OnEvent, a painter or an idle step calls QuitLoop. It also stops when the queue is empty at the
// top of an iteration, which returns drainedExitCode_. Idle steps run until one returns false,
// quit_ is set, or kMaxIdleCalls is reached.
int HeadlessUiBackend::RunLoop(ILoopClient& client) {
    quit_.reset();
    while (!quit_) {
        if (events_.empty())
            return drainedExitCode_;
        // Taken off the queue before dispatch, so events queued during OnEvent go behind those
        // already waiting.
        const SessionEvent event = std::move(events_.front());
        events_.pop_front();
        client.OnEvent(event);
        if (!quit_)
            PaintViews();
        for (int idle = 0; !quit_ && idle < kMaxIdleCalls; ++idle)
            if (!client.OnIdle(idle))
                break;
    }
    const int code = *quit_;
    quit_.reset();
    return code;
}

HeadlessUiBackend::View& HeadlessUiBackend::ViewOf(ViewId view) {
    const auto found = views_.find(view);
    if (found == views_.end())
        throw std::logic_error("view " + std::to_string(view) + " is not open");
    return found->second;
}

// Shares the lookup and its exception with the non-const overload; nothing is modified through the
// cast.
const HeadlessUiBackend::View& HeadlessUiBackend::ViewOf(ViewId view) const {
    return const_cast<HeadlessUiBackend*>(this)->ViewOf(view);
}

// Ids come from a counter and are not reused after CloseView. A new view's invalid region is
// empty, so nothing is painted until something is invalidated.
ViewId HeadlessUiBackend::OpenView(VPoint size, IViewPainter* painter, ViewKind /*kind*/) {
    CheckSize(size);
    const ViewId id = nextView_++;
    View view;
    view.pixels = Framebuffer(size);
    view.painter = painter;
    views_.emplace(id, std::move(view));
    return id;
}

void HeadlessUiBackend::SetViewCaption(ViewId view, const std::u16string& caption) {
    ViewOf(view).caption = caption;
}

const std::u16string& HeadlessUiBackend::CaptionOf(ViewId view) const {
    return ViewOf(view).caption;
}

VRect HeadlessUiBackend::ViewScreenRect(ViewId view) const {
    const View& v = ViewOf(view);
    return {v.screenOrigin.v, v.screenOrigin.h, v.screenOrigin.v + v.pixels.Height(),
            v.screenOrigin.h + v.pixels.Width()};
}

// Resizes before storing the origin. A rectangle with zero or negative extent still gives a 1x1
// view, so CheckSize does not throw.
void HeadlessUiBackend::MoveView(ViewId view, const VRect& screenClient) {
    ResizeView(view, {std::max(screenClient.bottom - screenClient.top, 1),
                      std::max(screenClient.right - screenClient.left, 1)});
    ViewOf(view).screenOrigin = {screenClient.top, screenClient.left};
}

void HeadlessUiBackend::ShowView(ViewId view, bool shown) {
    ViewOf(view).shown = shown;
}

bool HeadlessUiBackend::IsViewShown(ViewId view) const {
    return ViewOf(view).shown;
}

std::vector<ViewId> HeadlessUiBackend::OpenViews() const {
    std::vector<ViewId> ids;
    for (const auto& [id, view] : views_)
        ids.push_back(id);
    return ids;
}

// The invalid region is taken before the painter check, so a view without a painter is validated
// as well. rowBytes of width*4 matches the framebuffer's row layout.
void HeadlessUiBackend::PaintView(View& view) {
    if (view.invalid.IsEmpty())
        return;
    const VRegion update = std::exchange(view.invalid, VRegion());
    if (!view.painter)
        return;
    host::TOffscreenDevice device;
    device.width = view.pixels.Width();
    device.height = view.pixels.Height();
    device.rowBytes = device.width * 4;
    device.rgba = view.pixels.Data();
    view.painter->Paint(update, &device);
}

void HeadlessUiBackend::PaintViews() {
    // A painter may open or close views; walk the ids that are open at each step.
    for (ViewId id : OpenViews()) {
        // A view that an earlier painter in this pass closed is skipped; looking it up through
        // ViewOf would throw.
        const auto found = views_.find(id);
        if (found != views_.end())
            PaintView(found->second);
    }
}

// Paints the pending invalid area first so the PNG includes it, then returns WritePngSnapshot's
// result.
std::optional<std::string> HeadlessUiBackend::SaveViewImage(ViewId view,
                                                            const std::filesystem::path& file) {
    View& v = ViewOf(view);
    PaintView(v);
    return WritePngSnapshot(ViewOf(view).pixels, file);
}

// Drops any invalid area past the new bounds. Growing does not invalidate the new pixels, which
// Framebuffer leaves opaque black.
void HeadlessUiBackend::ResizeView(ViewId view, VPoint size) {
    CheckSize(size);
    View& v = ViewOf(view);
    v.pixels.Resize(size);
    v.invalid.Intersect(Bounds(v.pixels));
}

// ViewOf is called only for its throw on an unknown id. Closing the captured view clears capture
// without counting a stray release.
void HeadlessUiBackend::CloseView(ViewId view) {
    ViewOf(view);
    views_.erase(view);
    if (captured_ == view)
        captured_.reset();
}

Framebuffer& HeadlessUiBackend::FramebufferOf(ViewId view) {
    return ViewOf(view).pixels;
}

const VRegion& HeadlessUiBackend::InvalidRegion(ViewId view) const {
    return ViewOf(view).invalid;
}

// A moved-from region has no guaranteed contents, hence the explicit reset.
VRegion HeadlessUiBackend::Validate(ViewId view) {
    View& v = ViewOf(view);
    VRegion taken = std::move(v.invalid);
    v.invalid = VRegion();
    return taken;
}

// Clipping to the framebuffer keeps the invalid region inside the view.
void HeadlessUiBackend::Invalidate(ViewId view, const VRect& rect) {
    View& v = ViewOf(view);
    v.invalid.Union(Intersection(VRegion(rect), Bounds(v.pixels)));
}

// Example: the area spans rows 0..100 and by.v = +10. An invalid strip at rows 50..60 moves to
// 60..70, and marks pushed past row 100 are dropped by the second Intersect. Rows 0..10 receive no
// pixel and are added as uncovered. Marks outside the area stay put.
void HeadlessUiBackend::Scroll(ViewId view, const VRect& rect, VPoint by) {
    View& v = ViewOf(view);
    scrolls_.push_back({view, rect, by});
    const VRegion area = Intersection(VRegion(rect), Bounds(v.pixels));
    v.pixels.Move(rect, by);
    // What was marked inside the area moves with the pixels; the rest of the mark stays.
    VRegion moved = v.invalid;
    moved.Intersect(area);
    v.invalid.Subtract(area);
    moved.Offset(by);
    moved.Intersect(area);
    // The part of the area no moved pixel landed on.
    VRegion covered = area;
    covered.Offset(by);
    covered.Intersect(area);
    VRegion uncovered = area;
    uncovered.Subtract(covered);
    v.invalid.Union(moved).Union(uncovered);
}

// Acts only when the context is an offscreen device; any other context is ignored. Each rectangle
// is clipped to the device, so parts beyond it cause no writes.
void HeadlessUiBackend::FillBackground(void* platformContext, const VRegion& clientArea) {
    host::TOffscreenDevice* device = host::AsOffscreenDevice(platformContext);
    if (!device)
        return;
    for (const VRect& r : clientArea.Rects()) {
        const int32_t top = std::max(r.top, 0), left = std::max(r.left, 0);
        const int32_t bottom = std::min(r.bottom, device->height);
        const int32_t right = std::min(r.right, device->width);
        for (int32_t v = top; v < bottom; ++v) {
            uint8_t* p = device->rgba + size_t(v) * size_t(device->rowBytes) + size_t(left) * 4;
            for (int32_t h = left; h < right; ++h, p += 4) {
                p[0] = kBackground.red;
                p[1] = kBackground.green;
                p[2] = kBackground.blue;
                p[3] = kBackground.alpha;
            }
        }
    }
}

// Taking capture again replaces the holder and still counts, so CaptureTakes counts calls, not
// distinct views.
void HeadlessUiBackend::TakeCapture(ViewId view) {
    ViewOf(view);
    captured_ = view;
    ++captureTakes_;
}

// A release with nothing captured is counted before the reset.
void HeadlessUiBackend::ReleaseCapture() {
    if (!captured_)
        ++strayReleases_;
    captured_.reset();
}

std::unique_ptr<IXorContext> HeadlessUiBackend::XorContext(ViewId view) {
    ViewOf(view);
    return std::make_unique<Xor>(*this, view);
}

// Inverts the pixels and logs the draw, then toggles the shape in visibleXor. A second identical
// draw removes it; a third appends it at the end, which keeps the list in order of last drawing.
// Matching uses XorPrimitive's operator==, so a shape that differs in any field counts as new.
void HeadlessUiBackend::DrawXor(ViewId view, const XorPrimitive& primitive) {
    View& v = ViewOf(view);
    for (VPoint p : XorPixels(primitive))
        v.pixels.Invert(p);
    xorDrawn_.push_back({view, primitive});
    auto& visible = v.visibleXor;
    const auto same = std::find(visible.begin(), visible.end(), primitive);
    if (same != visible.end())
        visible.erase(same);
    else
        visible.push_back(primitive);
}

const std::vector<XorPrimitive>& HeadlessUiBackend::VisibleXor(ViewId view) const {
    return ViewOf(view).visibleXor;
}

// Palettes never created, or already destroyed, report Absent rather than throwing.
PaletteState HeadlessUiBackend::PaletteStateOf(int showCommand) const {
    const auto found = palettes_.find(showCommand);
    return found == palettes_.end() ? PaletteState::Absent : found->second.state;
}

// Reuses the const lookup and casts the result back; the object is non-const here, so the cast is
// well defined.
HeadlessUiBackend::Palette& HeadlessUiBackend::ExistingPalette(int showCommand,
                                                               const char* operation) {
    const auto& self = *this;
    return const_cast<Palette&>(self.ExistingPalette(showCommand, operation));
}

const HeadlessUiBackend::Palette& HeadlessUiBackend::ExistingPalette(int showCommand,
                                                                     const char* operation) const {
    const auto found = palettes_.find(showCommand);
    if (found == palettes_.end())
        throw std::logic_error(std::string(operation) + " of palette " +
                               std::to_string(showCommand) + ", which does not exist");
    return found->second;
}

// A new palette starts Hidden at screen origin {0, 0}; creating the same one twice throws.
void HeadlessUiBackend::CreatePalette(int showCommand) {
    if (!palettes_.emplace(showCommand, Palette{}).second)
        throw std::logic_error("palette " + std::to_string(showCommand) + " exists already");
}

void HeadlessUiBackend::ShowPalette(int showCommand) {
    ExistingPalette(showCommand, "show").state = PaletteState::Shown;
}

void HeadlessUiBackend::HidePalette(int showCommand) {
    ExistingPalette(showCommand, "hide").state = PaletteState::Hidden;
}

// The lookup only supplies the exception for a missing palette. Afterwards PaletteStateOf reports
// Absent, and calls that need the palette throw.
void HeadlessUiBackend::DestroyPalette(int showCommand) {
    ExistingPalette(showCommand, "destroy");
    palettes_.erase(showCommand);
}

bool HeadlessUiBackend::IsPaletteShown(int showCommand) const {
    return PaletteStateOf(showCommand) == PaletteState::Shown;
}

// The size is fixed at kPaletteSize: a palette at {10, 20} spans {10, 20, 130, 220}.
VRect HeadlessUiBackend::PaletteScreenRect(int showCommand) const {
    const VPoint at = ExistingPalette(showCommand, "place").screenTopLeft;
    return {at.v, at.h, at.v + kPaletteSize.v, at.h + kPaletteSize.h};
}

void HeadlessUiBackend::MovePalette(int showCommand, VPoint screenTopLeft) {
    ExistingPalette(showCommand, "move").screenTopLeft = screenTopLeft;
}

// Home is {0, 0}, the screen's top left, where palettes open.
void HeadlessUiBackend::MovePaletteHome(int showCommand) {
    ExistingPalette(showCommand, "move").screenTopLeft = {};
}

void HeadlessUiBackend::SetScrollBars(ViewId view, const FScrollBarState& horizontal,
                                      const FScrollBarState& vertical) {
    ViewOf(view).scrollBars = std::pair(horizontal, vertical);
}

std::optional<std::pair<FScrollBarState, FScrollBarState>>
HeadlessUiBackend::ScrollBarsOf(ViewId view) const {
    return ViewOf(view).scrollBars;
}

} // namespace ui
