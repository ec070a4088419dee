/*
 * Runs the Windows shell: a maximised work window, a message loop, and the views and palettes it
 * owns. Keys, menu commands, frame messages and tablet packets become session events that
 * DeliverPending hands to the loop client between system messages. Views are handled by
 * TViewWindows and palettes by TPaletteWindow objects keyed by their show command. Anything thrown
 * by work run through Guarded is kept in failure_, stops the loop and is rethrown by RunLoop.
 * CreateWorkWindow does nothing once the window exists, so RunLoop, OpenView, CreatePalette and
 * MaximizeWorkWindow can each call it first.
 */
#include "ui/win32/win32_ui_backend.h"

#include "base/string_table.h"
#include "platform/platform.h"
#include "platform/win32/wintab_context.h"
#include "ui/win32/colour_list_pane.h"
#include "ui/win32/keep_drop_details_pane.h"
#include "ui/win32/key_modifiers.h"
#include "ui/win32/options_pane.h"
#include "ui/win32/palette_control.h"
#include "ui/win32/palette_window.h"
#include "ui/win32/progress_strip.h"
#include "ui/win32/window_object.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ui::win32 {

namespace {

constexpr wchar_t kFrameClass[] = L"SelvageWorkWindow";

// The keys whose system-key messages (sent while Alt is down) become key events.
bool IsAltRoutedKey(WPARAM key, bool overView) {
    // Shift, Alt, the arrows, '0', plus and the two bracket keys are always routed; Space only
    // while the pointer is over a view.
    switch (key) {
    case VK_SHIFT:
    case VK_MENU:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case '0':
    case VK_OEM_PLUS:
    case VK_OEM_4: // [
    case VK_OEM_6: // ]
        return true;
    case VK_SPACE:
        return overView;
    default:
        return false;
    }
}

} // namespace

// A pen's packet as the session takes it: the device's integers, unchanged. What the pressure
// means (its axis, the cursor's pressure button) the session learns from Tablet().
TabletPacket Win32UiBackend::TabletPacketOf(const platform::TabletPacketData& packet) {
    // The fields are copied across with no scaling; the pressure range to read them against comes
    // from Tablet().
    return TabletPacket{packet.cursor, packet.buttons, packet.x, packet.y, packet.normalPressure};
}

std::optional<TabletDevice> Win32UiBackend::Tablet() const {
    if (!tablet_)
        return std::nullopt;
    // The axes are read each time Tablet() is called, so the pressure range in the description is
    // fixed at that moment.
    const platform::TabletAxes axes = tablet_->Axes();
    // The session may keep the description longer than the window keeps its context.
    return TabletDevice{
        axes.pressureMinimum, axes.pressureMaximum,
        [context = std::weak_ptr<platform::WintabContext>(tablet_)](uint32_t cursor) {
            // Once the destructor has reset tablet_, lock() fails and the lookup returns an empty
            // TabletCursor instead of touching a destroyed context.
            const auto tablet = context.lock();
            if (!tablet)
                return TabletCursor{};
            const platform::TabletCursorPressure pressure = tablet->CursorPressure(cursor);
            return TabletCursor{pressure.buttonMask, pressure.pressMark};
        }};
}

Win32UiBackend::Win32UiBackend(const TShellSetup& setup)
    : menus_(setup), progress_(std::make_unique<TProgressStrip>()) {
    SetDecontaminationProbe(setup.decontaminationPossible);
    SetKeepDropDetailsMode(setup.imageMode);
    if (setup.screenColour)
        SetSwatchColourConverter([convert = setup.screenColour](uint32_t packed) {
            const uint32_t rgb = convert(packed);
            // The converted value carries red in its low byte, then green, then blue; for example,
            // 0x00FF8040 becomes RGB(0x40, 0x80, 0xFF).
            return RGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        });
    accelerators_ = AcceleratorTable(platform::Platform().KeyLeftOfOne());
}

Win32UiBackend::~Win32UiBackend() {
    // Teardown order: the tablet context, then the shared probe and converter, then the palettes
    // and navigators, and the work window last.
    tablet_.reset();
    SetDecontaminationProbe({});
    SetSwatchColourConverter({});
    palettes_.clear();
    views_.CloseAll();
    if (frame_)
        DestroyWindow(frame_);
}

void Win32UiBackend::Guarded(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        // Only the first failure is kept; later ones are dropped.
        if (!failure_)
            failure_ = std::current_exception();
        // The loop is told to stop with exit code 0, unless a quit code is already set, which is
        // kept.
        quit_ = quit_.value_or(0);
    }
}

// ---- The message loop

int Win32UiBackend::RunLoop(ILoopClient& client) {
    // Each run starts with no quit code and no failure.
    client_ = &client;
    quit_.reset();
    failure_ = nullptr;
    CreateWorkWindow();
    int idleCount = 0;
    bool idle = true;
    while (!quit_) {
        // Queued events are handed over before each message is taken, so what one message queued
        // is delivered before the next is dispatched.
        DeliverPending();
        if (quit_)
            break;
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit_ = int(message.wParam);
                break;
            }
            // PreTranslate returns true when it has consumed the message, for example as an
            // accelerator.
            if (!PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            // A failure from a window procedure ends the loop at once, without further idle work.
            if (failure_)
                break;
            idleCount = 0;
            idle = true;
            continue;
        }
        if (idle) {
            // OnIdle is called again with a rising count while it returns true, and the palettes
            // are refreshed after each call. Once it returns false, WaitMessage blocks until a new
            // message arrives.
            idle = client.OnIdle(idleCount++);
            for (auto& [command, palette] : palettes_)
                palette->Refresh();
            continue;
        }
        WaitMessage();
        idle = true;
        idleCount = 0;
    }
    client_ = nullptr;
    // Events still queued when the loop ends are dropped, not kept for the next run.
    pending_.clear();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return *quit_;
}

void Win32UiBackend::DeliverPending() {
    // The Done guard clears delivering_ even when OnEvent throws, so DeliverNow does not stay
    // blocked afterwards.
    delivering_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{delivering_};
    // A quit raised by one event leaves the rest of the queue undelivered.
    while (!pending_.empty() && !quit_) {
        SessionEvent event = std::move(pending_.front());
        pending_.pop_front();
        client_->OnEvent(event);
    }
}

void Win32UiBackend::DeliverNow(HWND window) {
    // Inside the system's tracking loop the session's own loop is not running: deliver here,
    // unless this message arrived while the session was already handling an event.
    if (client_ && !delivering_) {
        Guarded([&] { DeliverPending(); });
        UpdateWindow(window);
    }
}

bool Win32UiBackend::PreTranslate(const MSG& message) {
    const UINT kind = message.message;
    const bool key = kind == WM_KEYDOWN || kind == WM_KEYUP;
    const bool systemKey = kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP;
    if (!key && !systemKey)
        return false;
    const bool down = kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN;
    const int virtualKey = int(message.wParam);
    // Bit 30 of lParam is set when the key was already down, which marks auto-repeat.
    const bool repeat = down && (message.lParam & (1 << 30)) != 0;

    // Accelerators are checked first, for plain and Alt key-downs alike, and a match consumes the
    // key.
    if (down) {
        if (const int command =
                FindAccelerator(accelerators_, uint16_t(virtualKey), AcceleratorModifiers())) {
            Queue(CommandEvent{command, {}});
            return true;
        }
    }
    if (systemKey) {
        POINT at{};
        GetCursorPos(&at);
        // The window under the pointer is used, not the focused one, to decide whether Space is
        // routed.
        const bool overView = views_.IsView(WindowFromPoint(at));
        if (virtualKey == VK_MENU)
            views_.FocusWorkView(); // Alt is a tool modifier: the work view takes the keyboard
        // Unrouted system keys go on to default processing, so Alt still works the menu bar.
        if (!IsAltRoutedKey(message.wParam, overView))
            return false;
        Queue(KeyEvent{down, virtualKey, LiveModifiers(), repeat});
        return true;
    }
    // Plain keys are queued and also dispatched.
    Queue(KeyEvent{down, virtualKey, LiveModifiers(), repeat});
    // The key goes on to the focused window (a palette's control may want it).
    return false;
}

// ---- The work window

void Win32UiBackend::CreateWorkWindow() {
    if (frame_)
        return;
    RegisterPaneClass(kFrameClass, &FrameProc, 0);
    // The window opens over the whole work area and then maximised, so that its first size is
    // already the one it keeps.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The window is made with the work area's size and position before it is shown maximised, so
    // the maximised size is its first size.
    frame_ = CreateWindowExW(0, kFrameClass, WideChars(strings::LoadWide(1061)),
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, work.left, work.top,
                             work.right - work.left, work.bottom - work.top, nullptr, nullptr,
                             PaneInstance(), this);
    // The error text comes from GetLastError, read straight after the failed create.
    if (!frame_)
        throw std::runtime_error("The work window could not be created: " +
                                 platform::Platform().SystemErrorText(GetLastError()));
    progress_->SetWorkWindow(frame_);
    // Pen tablets: without Wintab (or a tablet) there is no context and nothing changes.
    tablet_ = platform::WintabContext::Open(frame_);
    // Menus are built before the window is first shown.
    RebuildMenus(0);
    ShowWindow(frame_, SW_SHOWMAXIMIZED);
    UpdateWindow(frame_);
    SetForegroundWindow(frame_);
}

LRESULT CALLBACK Win32UiBackend::FrameProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // WindowObject gives null until the window is tied to this backend; such messages get default
    // handling.
    auto* self = WindowObject<Win32UiBackend>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->OnFrameMessage(window, message, wParam, lParam);
}

LRESULT Win32UiBackend::OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        // Before the work view exists, a non-zero client size is queued for the session; a
        // minimised window reports zero and is skipped.
        if (views_.HasWorkView())
            views_.LayOut(window);
        else if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0)
            // The session opens its work view at this size.
            Queue(ViewSizeEvent{LOWORD(lParam), HIWORD(lParam)});
        return 0;
    }
    case WM_ERASEBKGND:
        // Returning 1 reports the background as erased, so the system does not fill the client
        // area.
        return 1;
    case WM_COMMAND:
        // The high word is 0 for a menu item and 1 for an accelerator; control notifications are
        // ignored.
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)
            Queue(CommandEvent{LOWORD(wParam), {}});
        return 0;
    case WM_INITMENUPOPUP:
        // client_ is null outside RunLoop, and that null is passed on as it is.
        menus_.UpdateItems(HMENU(wParam), client_);
        return 0;
    case WM_CLOSE:
        // The close box is the Exit command: the session asks whether to apply first.
        Queue(CommandEvent{command_id::kExit, {}});
        return 0;
    case WM_SETFOCUS:
        views_.FocusWorkView();
        return 0;
    case WM_ACTIVATE: {
        const bool active = LOWORD(wParam) != WA_INACTIVE;
        views_.ActivateWorkView(active);
        if (tablet_) {
            if (active)
                tablet_->Activate();
            else
                tablet_->Deactivate();
        }
        // After telling the view and the tablet, default processing still runs.
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case platform::WintabContext::kPacketMessage:
        if (tablet_)
            if (const auto packet = tablet_->Packet(uintptr_t(wParam), intptr_t(lParam)))
                Queue(TabletPacketOf(*packet));
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// ---- Menus and views

void Win32UiBackend::RebuildMenus(int /*tableVersion*/) {
    if (frame_)
        menus_.Rebuild(frame_);
}

ViewId Win32UiBackend::OpenView(VPoint size, IViewPainter* painter, ViewKind kind) {
    CreateWorkWindow();
    return views_.Open(frame_, size, painter, kind);
}

void Win32UiBackend::ResizeView(ViewId id, VPoint size) {
    views_.Resize(id, size);
}

void Win32UiBackend::CloseView(ViewId id) {
    views_.Close(id);
}

void Win32UiBackend::SetViewCaption(ViewId id, const std::u16string& caption) {
    // The work view is a child of the frame, so its caption goes on the frame's title bar.
    SetWindowTextW(views_.IsWork(id) ? frame_ : views_.Window(id), WideChars(caption));
}

VRect Win32UiBackend::ViewScreenRect(ViewId id) const {
    return views_.ScreenRect(id);
}

void Win32UiBackend::MoveView(ViewId id, const VRect& screenClient) {
    views_.Move(id, screenClient);
}

void Win32UiBackend::ShowView(ViewId id, bool shown) {
    // Showing uses SW_SHOWNOACTIVATE, so a view that appears does not take activation.
    ShowWindow(views_.IsWork(id) ? frame_ : views_.Window(id), shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

std::optional<std::string> Win32UiBackend::SaveViewImage(ViewId id,
                                                         const std::filesystem::path& file) {
    return views_.SaveImage(id, file);
}

void Win32UiBackend::Invalidate(ViewId id, const VRect& rect) {
    views_.Invalidate(id, rect);
}

void Win32UiBackend::Scroll(ViewId id, const VRect& rect, VPoint by) {
    views_.Scroll(id, rect, by);
}

void Win32UiBackend::SetScrollBars(ViewId id, const FScrollBarState& horizontal,
                                   const FScrollBarState& vertical) {
    views_.SetScrollBars(id, horizontal, vertical);
}

void Win32UiBackend::FillBackground(void* platformContext, const VRegion& clientArea) {
    TViewWindows::FillBackground(HDC(platformContext), clientArea);
}

void Win32UiBackend::TakeCapture(ViewId id) {
    views_.TakeCapture(id);
}

void Win32UiBackend::ReleaseCapture() {
    views_.ReleaseCapture();
}

std::unique_ptr<IXorContext> Win32UiBackend::XorContext(ViewId id) {
    return views_.XorContext(id);
}

// ---- Palettes

void Win32UiBackend::CreatePalette(int showCommand) {
    if (palettes_.count(showCommand))
        throw std::logic_error("palette " + std::to_string(showCommand) + " exists");
    CreateWorkWindow();
    // Palettes stack down the right edge of the work area below the menu bar, in the order they
    // are made; one that would reach past the bottom starts a new column to the left.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The first palette of each column sits below the caption and menu-bar heights, measured from
    // the top of the work area.
    const LONG firstTop = work.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    if (palettes_.empty())
        paletteColumn_ = {work.right, firstTop, work.right};
    auto palette = std::make_unique<TPaletteWindow>(
        showCommand, frame_, POINT{paletteColumn_.right, paletteColumn_.nextTop});
    RECT placed = palette->WindowRect();
    // A palette that is already first in its column stays there even if it is too tall, so it
    // never starts an endless run of new columns.
    if (placed.bottom > work.bottom && paletteColumn_.nextTop > firstTop) {
        paletteColumn_ = {paletteColumn_.left, firstTop, paletteColumn_.left};
        palette->SetHome(POINT{paletteColumn_.right, firstTop});
        placed = palette->WindowRect();
    }
    paletteColumn_.nextTop = placed.bottom;
    // left keeps the leftmost edge in the column. For example, in a column starting at right 1920,
    // a palette placed at left 1720 makes the next column {1720, firstTop, 1720}.
    paletteColumn_.left = std::min(paletteColumn_.left, placed.left);
    palettes_[showCommand] = std::move(palette);
}

void Win32UiBackend::ShowPalette(int showCommand) {
    PaletteOf(showCommand).Show(true);
}

void Win32UiBackend::HidePalette(int showCommand) {
    PaletteOf(showCommand).Show(false);
}

void Win32UiBackend::DestroyPalette(int showCommand) {
    if (!palettes_.erase(showCommand))
        throw std::logic_error("palette " + std::to_string(showCommand) + " does not exist");
}

bool Win32UiBackend::IsPaletteShown(int showCommand) const {
    const auto found = palettes_.find(showCommand);
    // A show command that has no palette reads as hidden rather than throwing.
    return found != palettes_.end() && found->second->IsShown();
}

TPaletteWindow& Win32UiBackend::PaletteOf(int showCommand) const {
    const auto found = palettes_.find(showCommand);
    if (found == palettes_.end())
        throw std::logic_error("palette " + std::to_string(showCommand) + " does not exist");
    return *found->second;
}

VRect Win32UiBackend::PaletteScreenRect(int showCommand) const {
    return PaletteOf(showCommand).ClientScreenRect();
}

void Win32UiBackend::MovePalette(int showCommand, VPoint screenTopLeft) {
    PaletteOf(showCommand).MoveClientTo(screenTopLeft);
}

void Win32UiBackend::MovePaletteHome(int showCommand) {
    PaletteOf(showCommand).MoveHome();
}

bool Win32UiBackend::IsWorkWindowMaximized() const {
    return frame_ && IsZoomed(frame_);
}

void Win32UiBackend::MaximizeWorkWindow(bool maximized) {
    CreateWorkWindow();
    // IsZoomed returns BOOL, so it is converted to bool before the comparison.
    if (bool(IsZoomed(frame_)) != maximized)
        ShowWindow(frame_, maximized ? SW_MAXIMIZE : SW_RESTORE);
}

SIZE Win32UiBackend::WorkWindowSizeFor(VPoint clientSize) const {
    RECT view{0, 0, clientSize.h, clientSize.v};
    // The view's own non-client frame is added first, and the frame window is then measured around
    // that.
    AdjustWindowRectEx(&view, TViewWindows::WorkViewStyle() & ~WS_CHILD, FALSE, 0);
    RECT frame{0, 0, view.right - view.left, view.bottom - view.top};
    // The menu bar is counted only when the work window exists and has a menu.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, frame_ && GetMenu(frame_), 0);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

VPoint Win32UiBackend::WorkViewRoom() const {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The non-client size around an empty client is what each axis loses.
    const SIZE around = WorkWindowSizeFor({0, 0});
    // Each axis keeps 4 pixels of margin and is at least 1. For example, a work area 1080 high
    // with 60 around gives 1016.
    return {std::max(int(work.bottom - work.top) - 4 - int(around.cy), 1),
            std::max(int(work.right - work.left) - 4 - int(around.cx), 1)};
}

void Win32UiBackend::FitWorkWindowAround(ViewId id, VPoint clientSize) {
    // Navigators and a missing work window are ignored.
    if (!views_.IsWork(id) || !frame_)
        return;
    RECT placed{};
    GetWindowRect(frame_, &placed);
    const SIZE size = WorkWindowSizeFor(clientSize);
    // The top-left corner stays where it is; only the size changes, and the z-order is left alone.
    SetWindowPos(frame_, nullptr, placed.left, placed.top, size.cx, size.cy, SWP_NOZORDER);
    SetActiveWindow(frame_);
    SetForegroundWindow(frame_);
}

framework::IProgressUi& Win32UiBackend::Progress() {
    return *progress_;
}

} // namespace ui::win32

namespace ui {

std::unique_ptr<IUiBackend> MakeWindowShell(const TShellSetup& setup) {
    return std::make_unique<win32::Win32UiBackend>(setup);
}

} // namespace ui
