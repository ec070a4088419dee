/*
 * Implements the navigator windows and the manager that owns them. Each TMapWindow pairs a
 * navigator-role rendering with a view that draws through it, and keeps its caption in step with
 * the rendering's view mode. The manager holds the windows as unique pointers in creation order:
 * erasing a pointer destroys its window, and every window is created through Add. Add dereferences
 * the bound backend, so each public path checks IsOpen before it creates anything. The preference
 * callbacks rebuild the list on read and save it on write.
 */
#include "ui/map_window_manager.h"

#include "base/string_table.h"
#include "prefs/preference_codecs.h"

#include <algorithm>

namespace ui {

namespace {

// CaptionFor adds the view mode to this number, so mode 3 reads string 12404.
constexpr int kFirstCaption = 12401;

VRect FromRecord(const TScreenRect16& r) {
    return {r.top, r.left, r.bottom, r.right};
}

TScreenRect16 ToRecord(const VRect& r) {
    // Edges outside the 16-bit range are clamped rather than wrapped: a right edge at 40000 is
    // stored as 32767, not as a negative number.
    auto fit = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    return {fit(r.top), fit(r.left), fit(r.bottom), fit(r.right)};
}

} // namespace

// ---- TMapWindow

TMapWindow::TMapWindow(IUiBackend& backend, VPoint clientSize, VPoint documentSize,
                       const TRenderingSetup& setup)
    : backend_(backend), rendering_(setup, TRendering::Role::Navigator),
      view_(backend, clientSize, documentSize) {
    view_.SetRendering(&rendering_);
    // The window starts hidden, and its callers show it once it has been placed and fitted.
    backend_.ShowView(view_.Id(), false);
    UpdateCaption();
}

std::u16string TMapWindow::CaptionFor(int32_t viewMode) {
    return strings::LoadWide(kFirstCaption + viewMode);
}

void TMapWindow::SetViewMode(int32_t mode) {
    rendering_.ViewMode().SetValue(mode);
    // UpdateCaption reads the mode back from the rendering, so the caption follows the stored
    // value rather than `mode`.
    UpdateCaption();
    view_.InvalidateAll();
}

void TMapWindow::UpdateCaption() {
    backend_.SetViewCaption(view_.Id(), CaptionFor(ViewMode()));
}

void TMapWindow::Show(bool shown) {
    shown_ = shown;
    // Any show, whatever its source, cancels the Tab mark. Hiding leaves the mark alone, and
    // TPanels sets it itself after hiding.
    if (shown)
        hiddenByTab = false;
    backend_.ShowView(view_.Id(), shown);
}

// ---- TMapWindowManager

TMapWindowManager::~TMapWindowManager() {
    DestroyAll();
}

void TMapWindowManager::Open(IUiBackend& backend, VPoint documentSize,
                             const TRenderingSetup& setup) {
    // Windows of an earlier session hold that session's backend, so they go before the new one is
    // bound.
    DestroyAll();
    backend_ = &backend;
    documentSize_ = documentSize;
    setup_ = setup;
}

void TMapWindowManager::Close() {
    DestroyAll();
    backend_ = nullptr;
}

void TMapWindowManager::DestroyAll() {
    // Newest first, so that each navigator erases its mark over the ones still open.
    while (!windows_.empty())
        windows_.pop_back();
}

TMapWindow& TMapWindowManager::Add(VPoint clientSize, int32_t viewMode) {
    // Requires an open manager. The window is created hidden, and SetViewMode then recaptions it
    // with the requested mode.
    windows_.push_back(std::make_unique<TMapWindow>(*backend_, clientSize, documentSize_, setup_));
    TMapWindow& window = *windows_.back();
    window.SetViewMode(viewMode);
    return window;
}

TMapWindow* TMapWindowManager::NewNavigator() {
    if (!IsOpen() || windows_.size() >= size_t(kMaxNavigators))
        return nullptr;
    // A new window is always made, even when one in the original mode exists; ShowNavigatorOfMode
    // reuses instead.
    TMapWindow& window = Add(kNewNavigatorSize, view_mode::Original);
    window.View().Fit();
    window.Show(true);
    return &window;
}

TMapWindow* TMapWindowManager::ShowNavigatorOfMode(int32_t viewMode) {
    if (!IsOpen() || viewMode < view_mode::Original || viewMode > view_mode::Composite)
        return nullptr;
    if (viewMode == view_mode::Composite && !setup_.compositePossible)
        return nullptr;
    const std::u16string caption = TMapWindow::CaptionFor(viewMode);
    // Windows are matched by caption text, not by mode number, and the first match in list order
    // is the one shown.
    for (const auto& window : windows_)
        if (TMapWindow::CaptionFor(window->ViewMode()) == caption) {
            window->Show(true);
            return window.get();
        }
    // Reusing a window needs no free slot; only creating one counts against the limit.
    if (windows_.size() >= size_t(kMaxNavigators))
        return nullptr;
    TMapWindow& window = Add(kNewNavigatorSize, viewMode);
    window.View().Fit();
    window.Show(true);
    return &window;
}

void TMapWindowManager::CloseNavigator(TMapWindow& window) {
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&](const auto& w) { return w.get() == &window; });
    if (found != windows_.end())
        windows_.erase(found);
}

std::optional<bool> TMapWindowManager::IsCommandEnabled(int command) const {
    if (command == kNewNavigatorCommand)
        return IsOpen() && windows_.size() < size_t(kMaxNavigators);
    if (command >= kFirstViewModeCommand && command <= kLastViewModeCommand)
        return IsOpen() && (command != kLastViewModeCommand || setup_.compositePossible);
    return std::nullopt;
}

bool TMapWindowManager::DoCommand(int command) {
    if (command == kNewNavigatorCommand) {
        NewNavigator();
        // True means the command is the manager's, even when NewNavigator refused and returned
        // null.
        return true;
    }
    if (command >= kFirstViewModeCommand && command <= kLastViewModeCommand) {
        // The offset from the first command is the view mode: 233 gives mode 3.
        ShowNavigatorOfMode(command - kFirstViewModeCommand);
        return true;
    }
    return false;
}

void TMapWindowManager::BeginRead() {
    DestroyAll();
}

void TMapWindowManager::ReadRecordSecondPass(uint32_t tag, std::span<const uint8_t> data,
                                             bool /*isWorkspace*/) {
    // Records past the limit are dropped, so at most kMaxNavigators windows come back.
    if (tag != kMapWindowTag || !IsOpen() || windows_.size() >= size_t(kMaxNavigators))
        return;
    const std::optional<TMapWindowRecord> record = TMapWindowRecord::Decode(data);
    if (!record)
        return;
    TMapWindow& window = Add(kNewNavigatorSize, record->viewMode);
    backend_->MoveView(window.View().Id(), FromRecord(record->client));
    // The view is resized to the rectangle the backend actually gave it, as height then width: top
    // 100, bottom 340, left 50, right 230 gives {240, 180}, so Fit works on the placed size. The
    // window stays hidden until EndRead.
    const VRect placed = backend_->ViewScreenRect(window.View().Id());
    window.View().Resize({placed.bottom - placed.top, placed.right - placed.left});
    window.View().Fit();
}

void TMapWindowManager::EndRead() {
    for (const auto& window : windows_)
        window->Show(true);
}

void TMapWindowManager::Write() {
    if (!IsOpen())
        return;
    for (const auto& window : windows_) {
        // The rectangle passes through ToRecord's clamp; every window is written under the same
        // tag.
        const TMapWindowRecord record{ToRecord(backend_->ViewScreenRect(window->View().Id())),
                                      window->ViewMode()};
        WriteRecord(kMapWindowTag, record.Encode());
    }
}

} // namespace ui
