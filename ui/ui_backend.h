#pragma once
// What the portable views, tools and application need from windows, behind one small interface.
//
// Two implementations: ui/win32 (plain Win32 windows inside the host) and ui/headless (an
// offscreen framebuffer per view, input replayed from a session script, everything recorded).
// What the operating system offers beyond windows stays in platform/platform.h and is not
// repeated here: message boxes, cursors, the modal dialogs (IPlatform::RunDialog runs their
// models and returns the button), file dialogs. The progress display is the framework's
// IProgressUi (base/progress_display.h); the backend hands out the one it implements.
//
// Views are the windows the backend draws into; the backend names them with a ViewId when it
// opens them. Calls with a ViewId that is not open are programming errors (std::logic_error).
//
// Host thread only, inside a session.

#include "base/progress_display.h"
#include "base/vrect.h"
#include "framework/magnified_view_geometry.h"
#include "image/region.h"
#include "ui/session_event.h"
#include "ui/xor_primitive.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

using ViewId = int;
enum class ViewKind { Work, Navigator };

// What a menu shows for one command when it opens.
struct CommandStatus {
    bool enabled = true;
    bool checked = false;
    int textId = 0; // a string to show instead of the menu's own text, or 0
};

// Receives what the message loop delivers. The loop calls OnEvent for each input event (view
// size, keys, mouse, wheel, commands, pointer samples, tablet packets, waits) and, when no
// event is waiting, OnIdle with the count of idle calls since the last event (0, 1, 2...) until
// OnIdle returns false or an event arrives.
class ILoopClient {
public:
    virtual ~ILoopClient() = default;
    virtual void OnEvent(const SessionEvent& event) = 0;
    // True when the client has more idle work.
    virtual bool OnIdle(int idleCount) = 0;
    // The state of `command` when a menu shows it; nullopt for commands the client does not
    // know (their items keep the menu's own state).
    virtual std::optional<CommandStatus> StatusOf(int /*command*/) { return std::nullopt; }
};

// Draws shapes in exclusive-or into one view; drawing a shape twice restores the pixels. The
// context is released when the object goes.
class IXorContext {
public:
    virtual ~IXorContext() = default;
    virtual void Draw(const XorPrimitive& primitive) = 0;

    void Line(VPoint from, VPoint to) { Draw(XorPrimitive::Line(from, to)); }
    void Ellipse(const VRect& bounds) { Draw(XorPrimitive::Ellipse(bounds)); }
    void Rectangle(const VRect& bounds) { Draw(XorPrimitive::Rectangle(bounds)); }
    void FocusRectangle(const VRect& bounds) { Draw(XorPrimitive::FocusRectangle(bounds)); }
};

// Paints a view when the window system asks for it: `clientUpdate` (client coordinates) into
// `platformContext` (a device context on Windows, an offscreen device natively).
class IViewPainter {
public:
    virtual ~IViewPainter() = default;
    virtual void Paint(const VRegion& clientUpdate, void* platformContext) = 0;
};

// A pen tablet as its driver describes it: the range of its normal-pressure axis, and for each
// cursor (a packet's cursor field) its normal-pressure button, which the pressure itself
// presses, and the press mark, the pressure at which that button counts as down.
struct TabletCursor {
    uint32_t pressureButtonMask = 0; // as a bit of a packet's buttons; 0: no such button
    int32_t pressMark = 0;
};

struct TabletDevice {
    int32_t pressureMinimum = 0;
    int32_t pressureMaximum = 0;
    // Asked for each packet; empty, or a cursor it no longer knows: no pressure button.
    std::function<TabletCursor(uint32_t cursor)> cursor;
};

class IUiBackend {
public:
    virtual ~IUiBackend() = default;

    // The message loop: delivers events to `client` until QuitLoop is called, then returns the
    // code given to QuitLoop. QuitLoop called from inside the loop ends it after the current
    // event or idle call.
    virtual int RunLoop(ILoopClient& client) = 0;
    virtual void QuitLoop(int exitCode) = 0;
    // True where the pointer moves between the events the loop delivers and can be read at any
    // time (a window system), so the brush samples it on a thread of its own; false where the
    // events are the whole input (scripts, tests), each mouse event one pointer sample.
    virtual bool PointerReadable() const { return false; }

    // Views. The size is the client size in pixels (v = height, h = width), each at least 1.
    // A view opens shown; `painter` (may be null: nothing is painted) must outlive the view.
    // The work view fills the work window; a navigator is a small window of its own, and may
    // open before the work view does (navigators come back from the preferences first).
    virtual ViewId OpenView(VPoint size, IViewPainter* painter, ViewKind kind) = 0;
    ViewId OpenView(VPoint size, IViewPainter* painter) {
        return OpenView(size, painter, ViewKind::Work);
    }
    ViewId OpenView(VPoint size) { return OpenView(size, nullptr, ViewKind::Work); }
    virtual void ResizeView(ViewId view, VPoint size) = 0;
    virtual void CloseView(ViewId view) = 0;
    // The caption of the window that holds the view.
    virtual void SetViewCaption(ViewId view, const std::u16string& caption) = 0;
    // The view's client area in screen coordinates; moving it also sizes it (each side at least
    // 1), without activating the window.
    virtual VRect ViewScreenRect(ViewId view) const = 0;
    virtual void MoveView(ViewId view, const VRect& screenClient) = 0;
    virtual void ShowView(ViewId view, bool shown) = 0;
    // Writes what the view shows, pending paints done, as a PNG file. Returns a one-line reason
    // when it cannot.
    virtual std::optional<std::string> SaveViewImage(ViewId view,
                                                     const std::filesystem::path& file) = 0;

    // Marks `rect` (view coordinates) of a view for redrawing; the part outside the view is
    // ignored.
    virtual void Invalidate(ViewId view, const VRect& rect) = 0;
    // Moves the pixels inside `rect` by `by` (v down, h right), clipped to `rect`, and marks the
    // part of `rect` they left uncovered for redrawing. Parts already marked move with them.
    virtual void Scroll(ViewId view, const VRect& rect, VPoint by) = 0;

    // What the view's scroll bars show. Only the work view has scroll bars; other views ignore
    // it. A bar whose page covers its whole range is shown disabled.
    virtual void SetScrollBars(ViewId view, const FScrollBarState& horizontal,
                               const FScrollBarState& vertical) = 0;

    // Fills `clientArea` (client coordinates) of a painter's context with the background shown
    // around the image.
    virtual void FillBackground(void* platformContext, const VRegion& clientArea) = 0;

    // Mouse capture: while a view holds it, it receives the mouse wherever the pointer is.
    // Taking it for another view moves it; releasing with nothing captured does nothing.
    virtual void TakeCapture(ViewId view) = 0;
    virtual void ReleaseCapture() = 0;

    // An exclusive-or drawing context for a view.
    virtual std::unique_ptr<IXorContext> XorContext(ViewId view) = 0;

    // Palettes, named by the command that shows them. A palette is created hidden, then shown and
    // hidden any number of times, then destroyed. Creating one that exists, or showing, hiding or
    // destroying one that does not, is a programming error (std::logic_error).
    virtual void CreatePalette(int showCommand) = 0;
    virtual void ShowPalette(int showCommand) = 0;
    virtual void HidePalette(int showCommand) = 0;
    virtual void DestroyPalette(int showCommand) = 0;
    virtual bool IsPaletteShown(int showCommand) const = 0;
    // Where a palette is: its client area in screen coordinates.
    virtual VRect PaletteScreenRect(int showCommand) const = 0;
    // Moves a palette so that its client area's top left corner is at `screenTopLeft`, kept on
    // the screen. A palette is as large as its contents need; only its place is chosen.
    virtual void MovePalette(int showCommand, VPoint screenTopLeft) = 0;
    // Puts a palette back where it first opened.
    virtual void MovePaletteHome(int showCommand) = 0;

    // The work window fills the screen (maximised) or stands as a window of its own.
    virtual bool IsWorkWindowMaximized() const = 0;
    virtual void MaximizeWorkWindow(bool maximized) = 0;
    // The largest client area the work view can have when its window is not maximised: the
    // screen's work area inset by 2 pixels, less the window's frame around the view.
    virtual VPoint WorkViewRoom() const = 0;
    // Sizes the work window (not maximised) around a work view of `clientSize`, then activates
    // it and brings it to the front.
    virtual void FitWorkWindowAround(ViewId view, VPoint clientSize) = 0;

    // Builds the menus again from the command tables; `tableVersion` is their version.
    virtual void RebuildMenus(int tableVersion) = 0;

    // The progress display of this backend.
    virtual framework::IProgressUi& Progress() = 0;

    // The pen tablet whose packets the loop delivers, once a work window has one; nullopt where
    // there is none (the packets, if any, come from a script's pen: kScriptedPenPressureMax).
    virtual std::optional<TabletDevice> Tablet() const { return std::nullopt; }
};

} // namespace ui
