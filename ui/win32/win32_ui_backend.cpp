#include "ui/win32/win32_ui_backend.h"

#include "base/string_table.h"
#include "framework/cursor.h"
#include "platform/platform.h"
#include "platform/win32/wintab_context.h"
#include "ui/menu_texts.h"
#include "ui/win32/colour_list_pane.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/keep_drop_details_pane.h"
#include "ui/win32/options_pane.h"
#include "ui/win32/palette_control.h"
#include "ui/win32/palette_window.h"
#include "ui/win32/progress_strip.h"
#include "ui/win32/scroll_bar.h"
#include "ui/win32/window_dpi.h"
#include "ui/win32/window_object.h"
#include "ui/win32/window_picture.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ui::win32 {

namespace {

constexpr wchar_t kFrameClass[] = L"SelvageWorkWindow";
constexpr wchar_t kViewClass[] = L"SelvageView";
// The background around the image: the same gray as the headless views.
constexpr COLORREF kBackground = RGB(0x5A, 0x5A, 0x5A);
constexpr DWORD kNavigatorStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kNavigatorExStyle = WS_EX_TOOLWINDOW;
// The work view's scroll bars are its own and always there, disabled while the picture fits.
constexpr DWORD kWorkViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL;
// Sent to a view when its enclosing window is activated (wParam 1) or deactivated (0).
constexpr UINT kViewActivationMessage = WM_USER + 1;

const wchar_t* W(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

bool Down(int key) {
    return GetKeyState(key) < 0;
}

// The modifier word of session events, from the live key state.
uint32_t LiveModifiers() {
    uint32_t flags = 0;
    if (Down(VK_SHIFT))
        flags |= kScriptShift;
    if (Down(VK_CONTROL))
        flags |= kScriptControl;
    if (Down(VK_MENU))
        flags |= kScriptAlt;
    if (GetKeyState(VK_CAPITAL) & 1)
        flags |= kScriptCapsLock;
    return flags;
}

// The same for a mouse message, whose word carries Shift and Ctrl as they were.
uint32_t MouseModifiers(WPARAM keys, bool right) {
    uint32_t flags = LiveModifiers() & ~(kScriptShift | kScriptControl);
    if (keys & MK_SHIFT)
        flags |= kScriptShift;
    if (keys & MK_CONTROL)
        flags |= kScriptControl;
    if (right)
        flags |= kScriptRightButton;
    return flags;
}

uint8_t AcceleratorModifiers() {
    uint8_t flags = 0;
    if (Down(VK_SHIFT))
        flags |= kAccelShift;
    if (Down(VK_CONTROL))
        flags |= kAccelControl;
    if (Down(VK_MENU))
        flags |= kAccelAlt;
    return flags;
}

RECT ToRect(const VRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

VRegion RegionOf(HRGN region) {
    VRegion result;
    const DWORD bytes = GetRegionData(region, 0, nullptr);
    if (bytes == 0)
        return result;
    std::vector<char> buffer(bytes);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (!GetRegionData(region, bytes, data))
        return result;
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    for (DWORD i = 0; i < data->rdh.nCount; ++i)
        result.Union(VRect{rects[i].top, rects[i].left, rects[i].bottom, rects[i].right});
    return result;
}

// Exclusive-or shapes on a view's window: drawn with the inverting mix, so the second drawing
// of a shape restores the pixels.
class TXorContext final : public IXorContext {
public:
    explicit TXorContext(HWND window)
        : dc_(window), pen_(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))),
          selectedPen_(dc_.Get(), pen_.Get()),
          selectedBrush_(dc_.Get(), GetStockObject(NULL_BRUSH)) {
        SetROP2(dc_.Get(), R2_NOT);
    }
    void Draw(const XorPrimitive& primitive) override {
        const HDC dc = dc_.Get();
        const VRect& r = primitive.bounds;
        switch (primitive.shape) {
        case XorShape::Line:
            // LineTo leaves out the end point, as the shape asks.
            MoveToEx(dc, primitive.from.h, primitive.from.v, nullptr);
            LineTo(dc, primitive.to.h, primitive.to.v);
            break;
        case XorShape::Ellipse:
            ::Ellipse(dc, r.left, r.top, r.right, r.bottom);
            break;
        case XorShape::Rectangle:
            ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
            break;
        case XorShape::FocusRectangle: {
            const RECT rect = ToRect(r);
            DrawFocusRect(dc, &rect);
            break;
        }
        }
    }

private:
    TWindowDc dc_;
    TGdiObject<HPEN> pen_;
    TSelectObject selectedPen_;
    TSelectObject selectedBrush_;
};

// The keys whose system-key messages (sent while Alt is down) become key events.
bool IsAltRoutedKey(WPARAM key, bool overView) {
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

// A pen's packet as the session takes it: the pressure between 0 and 1 on the device's axis,
// measured from the press mark while the cursor's pressure button is down (so that a pen whose
// tip rests lightly reads no pressure), and the tip up or down.
TabletPacket Win32UiBackend::TabletPacketOf(const platform::TabletPacketData& packet) const {
    const platform::TabletAxes axes = tablet_->Axes();
    const platform::TabletCursorPressure cursor = tablet_->CursorPressure(packet.cursor);
    int32_t low = axes.pressureMinimum;
    if (cursor.buttonMask && (packet.buttons & cursor.buttonMask))
        low = cursor.pressMark;
    const int32_t range = axes.pressureMaximum - low;
    const double pressure =
        range > 0 ? std::clamp(double(packet.normalPressure - low) / range, 0.0, 1.0) : 0.0;
    constexpr uint32_t kTip = 1;
    return TabletPacket{pressure, (packet.buttons & kTip) == 0};
}

Win32UiBackend::Win32UiBackend(const TShellSetup& setup)
    : setup_(setup), progress_(std::make_unique<TProgressStrip>()) {
    SetDecontaminationProbe(setup.decontaminationPossible);
    SetKeepDropDetailsMode(setup.imageMode);
    if (setup.screenColour)
        SetSwatchColourConverter([convert = setup.screenColour](uint32_t packed) {
            const uint32_t rgb = convert(packed);
            return RGB(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        });
    accelerators_ = AcceleratorTable(platform::Platform().KeyLeftOfOne());
    if (const auto key = platform::Platform().KeyLeftOfOne()) {
        const UINT character = MapVirtualKeyW(*key, MAPVK_VK_TO_CHAR) & 0x7FFF;
        if (character)
            keyLeftOfOne_ = char16_t(towlower(wchar_t(character)));
    }
}

Win32UiBackend::~Win32UiBackend() {
    tablet_.reset();
    SetDecontaminationProbe({});
    SetSwatchColourConverter({});
    palettes_.clear();
    for (auto& [id, view] : views_)
        if (!view.work && view.window)
            DestroyWindow(view.window);
    views_.clear();
    if (frame_)
        DestroyWindow(frame_);
}

template <typename Work> void Win32UiBackend::Guarded(Work&& work) {
    try {
        work();
    } catch (...) {
        if (!failure_)
            failure_ = std::current_exception();
        quit_ = quit_.value_or(0);
    }
}

// ---- The message loop

int Win32UiBackend::RunLoop(ILoopClient& client) {
    client_ = &client;
    quit_.reset();
    failure_ = nullptr;
    CreateWorkWindow();
    int idleCount = 0;
    bool idle = true;
    while (!quit_) {
        DeliverPending();
        if (quit_)
            break;
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit_ = int(message.wParam);
                break;
            }
            if (!PreTranslate(message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            if (failure_)
                break;
            idleCount = 0;
            idle = true;
            continue;
        }
        if (idle) {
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
    pending_.clear();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return *quit_;
}

void Win32UiBackend::DeliverPending() {
    delivering_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{delivering_};
    while (!pending_.empty() && !quit_) {
        SessionEvent event = std::move(pending_.front());
        pending_.pop_front();
        client_->OnEvent(event);
    }
}

void Win32UiBackend::QueueScroll(bool vertical, HWND window, WPARAM request) {
    ScrollEvent scroll{vertical, ScrollPart::LineBack, 0};
    switch (LOWORD(request)) {
    case SB_LINEUP:
        scroll.part = ScrollPart::LineBack;
        break;
    case SB_LINEDOWN:
        scroll.part = ScrollPart::LineForward;
        break;
    case SB_PAGEUP:
        scroll.part = ScrollPart::PageBack;
        break;
    case SB_PAGEDOWN:
        scroll.part = ScrollPart::PageForward;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scroll.part = ScrollPart::Thumb;
        scroll.position = ThumbTrackPosition(window, vertical ? SB_VERT : SB_HORZ);
        break;
    case SB_TOP:
        scroll.part = ScrollPart::Top;
        break;
    case SB_BOTTOM:
        scroll.part = ScrollPart::Bottom;
        break;
    default: // the end of a scroll: nothing to do
        return;
    }
    Queue(scroll);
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
    const bool repeat = down && (message.lParam & (1 << 30)) != 0;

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
        const bool overView = ViewOfWindow(WindowFromPoint(at)).has_value();
        if (virtualKey == VK_MENU) {
            // Alt is a tool modifier: the work view takes the keyboard.
            for (const auto& [id, view] : views_)
                if (view.work && GetFocus() != view.window)
                    SetFocus(view.window);
        }
        if (!IsAltRoutedKey(message.wParam, overView))
            return false;
        Queue(KeyEvent{down, virtualKey, LiveModifiers(), repeat});
        return true;
    }
    Queue(KeyEvent{down, virtualKey, LiveModifiers(), repeat});
    // The key goes on to the focused window (a palette's control may want it).
    return false;
}

// ---- The work window

void Win32UiBackend::CreateWorkWindow() {
    if (frame_)
        return;
    // The picture is centred: a view that changes size is drawn again whole.
    RegisterPaneClass(kFrameClass, &FrameProc, 0);
    RegisterPaneClass(kViewClass, &ViewProc, CS_HREDRAW | CS_VREDRAW);
    // The window opens over the whole work area and then maximised, so that its first size is
    // already the one it keeps.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    frame_ = CreateWindowExW(0, kFrameClass, W(strings::LoadWide(1061)),
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, work.left, work.top,
                             work.right - work.left, work.bottom - work.top, nullptr, nullptr,
                             PaneInstance(), this);
    if (!frame_)
        throw std::runtime_error("The work window could not be created: " +
                                 platform::Platform().SystemErrorText(GetLastError()));
    progress_->SetWorkWindow(frame_);
    // Pen tablets: without Wintab (or a tablet) there is no context and nothing changes.
    tablet_ = platform::WintabContext::Open(frame_);
    RebuildMenus(0);
    ShowWindow(frame_, SW_SHOWMAXIMIZED);
    UpdateWindow(frame_);
    SetForegroundWindow(frame_);
}

void Win32UiBackend::LayOutWorkWindow() {
    RECT client{};
    GetClientRect(frame_, &client);
    for (auto& [id, view] : views_)
        if (view.work)
            MoveWindow(view.window, 0, 0, client.right, client.bottom, TRUE);
}

LRESULT CALLBACK Win32UiBackend::FrameProc(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    auto* self = WindowObject<Win32UiBackend>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->OnFrameMessage(window, message, wParam, lParam);
}

LRESULT Win32UiBackend::OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE: {
        const bool hasWorkView = std::any_of(views_.begin(), views_.end(),
                                             [](const auto& entry) { return entry.second.work; });
        if (hasWorkView)
            LayOutWorkWindow();
        else if (LOWORD(lParam) > 0 && HIWORD(lParam) > 0)
            // The session opens its work view at this size.
            Queue(ViewSizeEvent{LOWORD(lParam), HIWORD(lParam)});
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 || HIWORD(wParam) == 1)
            Queue(CommandEvent{LOWORD(wParam), {}});
        return 0;
    case WM_INITMENUPOPUP:
        UpdateMenuItems(HMENU(wParam));
        return 0;
    case WM_CLOSE:
        // The close box is the Exit command: the session asks whether to apply first.
        Queue(CommandEvent{command_id::kExit, {}});
        return 0;
    case WM_SETFOCUS:
        for (const auto& [id, view] : views_)
            if (view.work)
                SetFocus(view.window);
        return 0;
    case WM_ACTIVATE: {
        const bool active = LOWORD(wParam) != WA_INACTIVE;
        for (const auto& [id, view] : views_)
            if (view.work)
                SendMessageW(view.window, kViewActivationMessage, active, 0);
        if (tablet_) {
            tablet_->Enable(active);
            tablet_->BringToTop(active);
        }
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

// ---- Menus

void Win32UiBackend::RebuildMenus(int /*tableVersion*/) {
    if (!frame_)
        return;
    HMENU bar = CreateMenu();
    std::map<TopMenu, HMENU> tops;
    std::map<int, HMENU> submenus;
    auto append = [&](HMENU menu, int submenu, int command) {
        if (command == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            return;
        }
        AppendMenuW(menu, MF_STRING, UINT_PTR(command),
                    W(strings::LoadWide(MenuItemTextId(submenu, command))));
    };
    auto popup = [&](HMENU parent, int textId) {
        HMENU menu = CreatePopupMenu();
        AppendMenuW(parent, MF_POPUP | MF_STRING, UINT_PTR(menu), W(strings::LoadWide(textId)));
        return menu;
    };
    for (const TMenuEntry& entry : MenuBar()) {
        HMENU& top = tops[entry.menu];
        if (!top)
            top = popup(bar, TopMenuTextId(entry.menu));
        if (entry.submenu == 0) {
            append(top, 0, entry.command);
            continue;
        }
        // The Mode and Colour channels items stand for the submenus of this plug-in and mode.
        if (entry.submenu == 1910) {
            const TSubmenu mode = ModeSubmenu(setup_.filter, setup_.compositePossible);
            HMENU menu = popup(top, SubmenuTextId(1910));
            for (int command : mode.commands)
                append(menu, mode.resource, command);
            continue;
        }
        if (entry.submenu == 1900) {
            if (const auto channels = ChannelSubmenu(setup_.imageMode)) {
                HMENU menu = popup(top, SubmenuTextId(1900));
                for (int command : channels->commands)
                    append(menu, channels->resource, command);
            }
            continue;
        }
        HMENU& sub = submenus[entry.submenu];
        if (!sub) {
            // Opacity sits inside Highlight.
            const HMENU parent = entry.submenu == 1921 ? submenus[1920] : top;
            sub = popup(parent ? parent : top, SubmenuTextId(entry.submenu));
        }
        append(sub, entry.submenu, entry.command);
    }
    HMENU old = GetMenu(frame_);
    SetMenu(frame_, bar);
    if (old)
        DestroyMenu(old);
    DrawMenuBar(frame_);
}

void Win32UiBackend::UpdateMenuItems(HMENU menu) {
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT command = GetMenuItemID(menu, i);
        if (command == UINT(-1) || command == 0)
            continue; // a submenu or a separator
        std::optional<CommandStatus> status;
        try {
            status = client_ ? client_->StatusOf(int(command)) : std::nullopt;
        } catch (...) {
            status.reset();
        }
        // The text is the item's own, or the session's replacement with the item's keys, and
        // the key left of 1 as this keyboard writes it.
        wchar_t buffer[256] = {};
        GetMenuStringW(menu, i, buffer, 256, MF_BYPOSITION);
        std::u16string text = reinterpret_cast<const char16_t*>(buffer);
        if (status && status->textId) {
            std::u16string replaced = strings::LoadWide(status->textId);
            if (const size_t tab = text.find(u'\t'); tab != std::u16string::npos)
                replaced += text.substr(tab);
            text = std::move(replaced);
        }
        text = WithKeyCharacter(std::move(text), keyLeftOfOne_);
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_STRING | MIIM_STATE;
        item.dwTypeData = const_cast<wchar_t*>(W(text));
        item.fState = 0;
        if (status) {
            item.fState |= status->enabled ? MFS_ENABLED : MFS_DISABLED;
            item.fState |= status->checked ? MFS_CHECKED : MFS_UNCHECKED;
        }
        SetMenuItemInfoW(menu, UINT(i), TRUE, &item);
    }
}

// ---- Views

LRESULT CALLBACK Win32UiBackend::ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = WindowObject<Win32UiBackend>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    const std::optional<ViewId> id = self->ViewOfWindow(window);
    if (!id)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->OnViewMessage(*id, window, message, wParam, lParam);
}

LRESULT Win32UiBackend::OnViewMessage(ViewId id, HWND window, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
    View& view = views_.at(id);
    auto mouse = [&](MousePhase phase, bool right) {
        Queue(MouseEvent{phase, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                         MouseModifiers(wParam, right), false, ViewTarget{id, 0}});
    };
    switch (message) {
    case WM_PAINT:
        Paint(view, window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE: {
        const VPoint size{HIWORD(lParam), LOWORD(lParam)};
        if (view.work && size.v > 0 && size.h > 0 && !(size == view.size)) {
            view.size = size;
            Queue(ViewSizeEvent{size.h, size.v});
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        mouse(MousePhase::Drag, (wParam & MK_RBUTTON) != 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (view.work)
            SetFocus(window);
        mouse(MousePhase::Down, message == WM_RBUTTONDOWN);
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        QueueScroll(message == WM_VSCROLL, window, wParam);
        return 0;
    case kViewActivationMessage:
        Queue(ActivationEvent{ViewTarget{id, 0}, wParam != 0});
        return 0;
    case WM_ACTIVATE:
        // A navigator is its own enclosing window.
        if (!view.work)
            SendMessageW(window, kViewActivationMessage, LOWORD(wParam) != WA_INACTIVE, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        mouse(MousePhase::Up, message == WM_RBUTTONUP);
        return 0;
    case WM_MOUSEWHEEL: {
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(window, &at);
        Queue(WheelEvent{GET_WHEEL_DELTA_WPARAM(wParam), at.x, at.y,
                         MouseModifiers(GET_KEYSTATE_WPARAM(wParam), false)});
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            platform::Platform().SetCursor(ToolCursor());
            return TRUE;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        if (captured_ == id && HWND(lParam) != window)
            captured_.reset();
        return 0;
    case WM_CLOSE:
        // A navigator's close box: the session closes it through its own command.
        ShowWindow(window, SW_HIDE);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void Win32UiBackend::Paint(View& view, HWND window) {
    TGdiObject<HRGN> update(CreateRectRgn(0, 0, 0, 0));
    GetUpdateRgn(window, update.Get(), FALSE);
    const VRegion region = RegionOf(update.Get());
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    if (dc && view.painter && !region.IsEmpty()) {
        // The host's display service draws at the device context's window origin.
        POINT origin{};
        SetWindowOrgEx(dc, 0, 0, &origin);
        Guarded([&] { view.painter->Paint(region, dc); });
        SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
    }
    EndPaint(window, &paint);
}

ViewId Win32UiBackend::OpenView(VPoint size, IViewPainter* painter, ViewKind kind) {
    if (size.v < 1 || size.h < 1)
        throw std::logic_error("a view needs a size of at least 1 by 1");
    const bool work = kind == ViewKind::Work;
    if (work && std::any_of(views_.begin(), views_.end(),
                            [](const auto& entry) { return entry.second.work; }))
        throw std::logic_error("the work window has its work view already");
    CreateWorkWindow();
    const ViewId id = nextView_++;
    View& view = views_[id];
    view.painter = painter;
    view.work = work;
    view.size = size;
    HWND window = nullptr;
    if (work) {
        window = CreateWindowExW(0, kViewClass, L"", kWorkViewStyle, 0, 0, size.h, size.v, frame_,
                                 nullptr, PaneInstance(), this);
    } else {
        // Navigators open at the left of the work area below the menu bar, each new one a
        // little below and to the right of the one before.
        RECT frame{0, 0, size.h, size.v};
        AdjustWindowRectEx(&frame, kNavigatorStyle, FALSE, kNavigatorExStyle);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const int earlier =
            int(std::count_if(views_.begin(), views_.end(),
                              [](const auto& entry) { return !entry.second.work; })) -
            1; // this one is in the list already
        const int cascade = earlier % 10 * GetSystemMetrics(SM_CYCAPTION);
        window = CreateWindowExW(
            kNavigatorExStyle, kViewClass, L"", kNavigatorStyle, work.left + cascade,
            work.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + cascade,
            frame.right - frame.left, frame.bottom - frame.top, frame_, nullptr, PaneInstance(),
            this);
    }
    if (!window) {
        views_.erase(id);
        throw std::runtime_error("The view window could not be created: " +
                                 platform::Platform().SystemErrorText(GetLastError()));
    }
    view.window = window;
    if (work) {
        LayOutWorkWindow();
        SetFocus(window);
    } else {
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    return id;
}

void Win32UiBackend::ResizeView(ViewId id, VPoint size) {
    View& view = ViewOf(id);
    if (view.work)
        return; // the work view fills the work window
    RECT frame{0, 0, std::max(size.h, 1), std::max(size.v, 1)};
    AdjustWindowRectEx(&frame, kNavigatorStyle, FALSE, kNavigatorExStyle);
    SetWindowPos(view.window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    view.size = size;
}

void Win32UiBackend::CloseView(ViewId id) {
    View& view = ViewOf(id);
    if (captured_ == id)
        ReleaseCapture();
    DestroyWindow(view.window);
    views_.erase(id);
}

void Win32UiBackend::SetViewCaption(ViewId id, const std::u16string& caption) {
    const View& view = ViewOf(id);
    SetWindowTextW(view.work ? frame_ : view.window, W(caption));
}

VRect Win32UiBackend::ViewScreenRect(ViewId id) const {
    const View& view = ViewOf(id);
    RECT client{};
    GetClientRect(view.window, &client);
    POINT origin{0, 0};
    ClientToScreen(view.window, &origin);
    return VRect{origin.y, origin.x, origin.y + client.bottom, origin.x + client.right};
}

void Win32UiBackend::MoveView(ViewId id, const VRect& screenClient) {
    View& view = ViewOf(id);
    if (view.work)
        return;
    RECT frame{screenClient.left, screenClient.top,
               std::max(screenClient.right, screenClient.left + 1),
               std::max(screenClient.bottom, screenClient.top + 1)};
    AdjustWindowRectEx(&frame, kNavigatorStyle, FALSE, kNavigatorExStyle);
    SetWindowPos(view.window, nullptr, frame.left, frame.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32UiBackend::ShowView(ViewId id, bool shown) {
    const View& view = ViewOf(id);
    ShowWindow(view.work ? frame_ : view.window, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

std::optional<std::string> Win32UiBackend::SaveViewImage(ViewId id,
                                                         const std::filesystem::path& file) {
    const View& view = ViewOf(id);
    UpdateWindow(view.window);
    return SaveClientArea(view.window, file);
}

void Win32UiBackend::Invalidate(ViewId id, const VRect& rect) {
    const RECT r = ToRect(rect);
    InvalidateRect(ViewOf(id).window, &r, FALSE);
}

void Win32UiBackend::Scroll(ViewId id, const VRect& rect, VPoint by) {
    const RECT r = ToRect(rect);
    ScrollWindowEx(ViewOf(id).window, by.h, by.v, &r, &r, nullptr, nullptr, SW_INVALIDATE);
}

void Win32UiBackend::SetScrollBars(ViewId id, const FScrollBarState& horizontal,
                                   const FScrollBarState& vertical) {
    const View& view = ViewOf(id);
    if (!view.work)
        return;
    for (const auto& [bar, state] :
         {std::pair{SB_HORZ, horizontal}, std::pair{SB_VERT, vertical}}) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
        info.nMin = state.minimum;
        // The system's maximum is the last position a page can start at plus the page, less one.
        info.nMax = std::max(state.maximum - 1, state.minimum);
        info.nPage = UINT(std::max(state.page, 0));
        info.nPos = state.position;
        SetScrollInfo(view.window, bar, &info, TRUE);
    }
}

void Win32UiBackend::FillBackground(void* platformContext, const VRegion& clientArea) {
    const HDC dc = HDC(platformContext);
    TGdiObject<HBRUSH> brush(CreateSolidBrush(kBackground));
    for (const VRect& r : clientArea.Rects()) {
        const RECT rect = ToRect(r);
        FillRect(dc, &rect, brush.Get());
    }
}

void Win32UiBackend::TakeCapture(ViewId id) {
    SetCapture(ViewOf(id).window);
    captured_ = id;
}

void Win32UiBackend::ReleaseCapture() {
    if (!captured_)
        return;
    captured_.reset();
    ::ReleaseCapture();
}

std::unique_ptr<IXorContext> Win32UiBackend::XorContext(ViewId id) {
    return std::make_unique<TXorContext>(ViewOf(id).window);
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
    const LONG firstTop = work.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    if (palettes_.empty())
        paletteColumn_ = {work.right, firstTop, work.right};
    auto palette = std::make_unique<TPaletteWindow>(
        showCommand, frame_, POINT{paletteColumn_.right, paletteColumn_.nextTop});
    RECT placed = palette->WindowRect();
    if (placed.bottom > work.bottom && paletteColumn_.nextTop > firstTop) {
        paletteColumn_ = {paletteColumn_.left, firstTop, paletteColumn_.left};
        palette->SetHome(POINT{paletteColumn_.right, firstTop});
        placed = palette->WindowRect();
    }
    paletteColumn_.nextTop = placed.bottom;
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
    if (bool(IsZoomed(frame_)) != maximized)
        ShowWindow(frame_, maximized ? SW_MAXIMIZE : SW_RESTORE);
}

SIZE Win32UiBackend::WorkWindowSizeFor(VPoint clientSize) const {
    RECT view{0, 0, clientSize.h, clientSize.v};
    AdjustWindowRectEx(&view, kWorkViewStyle & ~WS_CHILD, FALSE, 0);
    RECT frame{0, 0, view.right - view.left, view.bottom - view.top};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, frame_ && GetMenu(frame_), 0);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

VPoint Win32UiBackend::WorkViewRoom() const {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const SIZE around = WorkWindowSizeFor({0, 0});
    return {std::max(int(work.bottom - work.top) - 4 - int(around.cy), 1),
            std::max(int(work.right - work.left) - 4 - int(around.cx), 1)};
}

void Win32UiBackend::FitWorkWindowAround(ViewId id, VPoint clientSize) {
    if (!ViewOf(id).work || !frame_)
        return;
    RECT placed{};
    GetWindowRect(frame_, &placed);
    const SIZE size = WorkWindowSizeFor(clientSize);
    SetWindowPos(frame_, nullptr, placed.left, placed.top, size.cx, size.cy, SWP_NOZORDER);
    SetActiveWindow(frame_);
    SetForegroundWindow(frame_);
}

framework::IProgressUi& Win32UiBackend::Progress() {
    return *progress_;
}

// ---- Lookup

Win32UiBackend::View& Win32UiBackend::ViewOf(ViewId id) {
    const auto found = views_.find(id);
    if (found == views_.end())
        throw std::logic_error("view " + std::to_string(id) + " is not open");
    return found->second;
}

const Win32UiBackend::View& Win32UiBackend::ViewOf(ViewId id) const {
    return const_cast<Win32UiBackend*>(this)->ViewOf(id);
}

std::optional<ViewId> Win32UiBackend::ViewOfWindow(HWND window) const {
    for (const auto& [id, view] : views_)
        if (view.window == window)
            return id;
    return std::nullopt;
}

} // namespace ui::win32

namespace ui {

std::unique_ptr<IUiBackend> MakeWindowShell(const TShellSetup& setup) {
    return std::make_unique<win32::Win32UiBackend>(setup);
}

} // namespace ui
