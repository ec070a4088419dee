#pragma once
// The work window's shell inside a Windows host: plain Win32 windows behind IUiBackend.
//
// Win32UiBackend is the work window and its message loop; the views in it are TViewWindows
// (ui/win32/view_windows.h), its menu bar a TMenuBar (ui/win32/menu_bar.h), its palettes
// TPaletteWindows (ui/win32/palette_window.h).
// - The work window is a top-level window that opens maximised, with the menu bar built from
//   the command tables. Its client area holds the work view, the first view a session opens;
//   every later view (a navigator) and every palette is a tool window owned by it. Palettes
//   stack down the right edge of the work area in the order they are made.
// - The message loop runs until QuitLoop. Window procedures never call the session: they turn
//   what they receive into session events (sizes, keys, the mouse, the wheel, commands) and
//   queue them; the loop hands each to the client after the message that made it, outside any
//   window procedure, so an exception of the session leaves RunLoop as it would headless.
//   When no message waits, the client's idle step runs until it has no more work.
// - Keys pass the accelerator table first (the 53 entries, with the key left of 1 as this
//   keyboard has it); an accelerator becomes its command and goes no further. Other key presses
//   and releases become key events and then go on to the focused window. Alt: the system-key
//   messages of Shift, Alt, the arrows, 0, =/+, [ and ] (and Space over a view) become key
//   events and stop there, and Alt moves the keyboard focus to the work view, so Alt acts as a
//   tool modifier and never opens the menu bar.
// - A pen tablet (through Wintab, when it is there) sends its packets to the work window; they
//   reach the session as tablet events while the window is active.
// - Long work shows a progress strip along the bottom of the work window.
//
// One instance per session; host thread only.

#include "ui/command_table.h"
#include "ui/ui_backend.h"
#include "ui/win32/menu_bar.h"
#include "ui/win32/view_windows.h"
#include "ui/window_shell.h"

#include <windows.h>

#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class WintabContext;
struct TabletPacketData;
} // namespace platform

namespace ui::win32 {

class TPaletteWindow;
class TProgressStrip;

class Win32UiBackend final : public IUiBackend, private IViewEvents {
public:
    explicit Win32UiBackend(const TShellSetup& setup);
    ~Win32UiBackend() override;
    Win32UiBackend(const Win32UiBackend&) = delete;
    Win32UiBackend& operator=(const Win32UiBackend&) = delete;

    int RunLoop(ILoopClient& client) override;
    void QuitLoop(int exitCode) override { quit_ = exitCode; }
    bool PointerReadable() const override { return true; }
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
    bool IsWorkWindowMaximized() const override;
    void MaximizeWorkWindow(bool maximized) override;
    VPoint WorkViewRoom() const override;
    void FitWorkWindowAround(ViewId view, VPoint clientSize) override;
    void RebuildMenus(int tableVersion) override;
    framework::IProgressUi& Progress() override;
    std::optional<TabletDevice> Tablet() const override;

    HWND WorkWindow() const { return frame_; }

private:
    // IViewEvents: what the view windows receive.
    void Queue(SessionEvent event) override { pending_.push_back(std::move(event)); }
    void Guarded(const std::function<void()>& work) override;
    void DeliverNow(HWND window) override;

    static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    void CreateWorkWindow();
    // The work window's size for a work view of `clientSize` (its frame, menu bar and the view's
    // scroll bars around it).
    SIZE WorkWindowSizeFor(VPoint clientSize) const;
    // True when the message was consumed before dispatch.
    bool PreTranslate(const MSG& message);
    void DeliverPending();

    TPaletteWindow& PaletteOf(int showCommand) const;
    static TabletPacket TabletPacketOf(const platform::TabletPacketData& packet);

    ILoopClient* client_ = nullptr;
    std::optional<int> quit_;
    std::deque<SessionEvent> pending_;
    bool delivering_ = false;
    std::exception_ptr failure_;
    HWND frame_ = nullptr;
    TViewWindows views_{*this};
    TMenuBar menus_;
    std::vector<TAccelerator> accelerators_;
    std::map<int, std::unique_ptr<TPaletteWindow>> palettes_;
    // Where the next palette opens: the column's right edge, the next free row, and the left
    // edge of the widest palette in the column so far.
    struct PaletteColumn {
        LONG right = 0;
        LONG nextTop = 0;
        LONG left = 0;
    } paletteColumn_;
    std::unique_ptr<TProgressStrip> progress_;
    std::shared_ptr<platform::WintabContext> tablet_; // shared: Tablet() hands out weak ones
};

} // namespace ui::win32
