#pragma once
// The events of an editing session: what a window shell or a session script hands the session's
// message loop. The window shells make the window events (view sizes, keys, the mouse, the
// wheel, commands, scroll bars, activations, pen packets); the script-only events (answers,
// pointer samples, waits, snapshots, areas) come from session scripts (ui/session_script.h)
// alone.
//
// Plain values; any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace ui {

// Bits of the modifier word (the same values the tools read).
inline constexpr uint32_t kScriptRightButton = 0x02;
inline constexpr uint32_t kScriptShift = 0x04;
inline constexpr uint32_t kScriptControl = 0x08;
inline constexpr uint32_t kScriptAlt = 0x20;
inline constexpr uint32_t kScriptCapsLock = 0x80;

// view WIDTH HEIGHT: the work view's client size in pixels.
struct ViewSizeEvent {
    int width = 0;
    int height = 0;
    bool operator==(const ViewSizeEvent&) const = default;
};

// key down|up: a virtual key (1..254) with the live modifiers; `repeat` marks auto-repeat.
struct KeyEvent {
    bool down = true;
    int key = 0;
    uint32_t modifiers = 0;
    bool repeat = false;
    bool operator==(const KeyEvent&) const = default;
};

// Leave: the pointer left the view. CaptureLost: another window took the mouse from a drag in
// progress (the window shell's; a drag so interrupted ends as cancelled). Neither has a position.
enum class MousePhase { Down, Drag, Up, Leave, CaptureLost };

// The view an event is meant for. Scripts name navigators by their place in the order they
// were made (1 the oldest still open); window shells name the view they received the event in.
// Neither: the work view.
struct ViewTarget {
    int view = 0;      // the backend's id of the view, or 0
    int navigator = 0; // 1-based place among the navigators, or 0
    bool operator==(const ViewTarget&) const = default;
};

// mouse: a button press, a move with the button held, or the release. `modifiers` has
// kScriptRightButton when the right button is meant. `image` marks image coordinates (replay
// converts them through the work view); otherwise x and y are coordinates of the client area of
// the target view.
struct MouseEvent {
    MousePhase phase = MousePhase::Down;
    int x = 0;
    int y = 0;
    uint32_t modifiers = 0;
    bool image = false;
    ViewTarget target;
    bool operator==(const MouseEvent&) const = default;
};

// scroll: a request of one of the work view's scroll bars. "Back" is up or left. `Thumb` moves
// the thumb to `position`, in the bar's own units (the content halved until it fits 32767).
enum class ScrollPart { LineBack, LineForward, PageBack, PageForward, Thumb, Top, Bottom };
struct ScrollEvent {
    bool vertical = false;
    ScrollPart part = ScrollPart::LineForward;
    int position = 0;
    bool operator==(const ScrollEvent&) const = default;
};

// activate|deactivate: the window holding a view was activated or deactivated.
struct ActivationEvent {
    ViewTarget target;
    bool active = true;
    bool operator==(const ActivationEvent&) const = default;
};

// wheel: DELTA in wheel units (120 a notch, positive away from the user) at view point x, y.
struct WheelEvent {
    int delta = 0;
    int x = 0;
    int y = 0;
    uint32_t modifiers = 0;
    bool operator==(const WheelEvent&) const = default;
};

// command: a menu command by number (1..65535, name empty) or by name (number 0; the name is
// resolved at replay).
struct CommandEvent {
    int number = 0;
    std::string name;
    bool operator==(const CommandEvent&) const = default;
};

enum class MessageButton { Ok, Yes, No, Cancel };

// The answers are queued at their place in the script and used by the next message box, dialog,
// colour picker or file dialog that opens.
struct MessageAnswer {
    MessageButton button = MessageButton::Ok;
    bool operator==(const MessageAnswer&) const = default;
};

// answer dialog: OK or Cancel, after setting the named fields (in script order) to their text.
struct DialogAnswer {
    bool ok = true;
    std::vector<std::pair<std::string, std::string>> fields;
    bool operator==(const DialogAnswer&) const = default;
};

struct ColourAnswer {
    bool cancelled = false;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const ColourAnswer&) const = default;
};

struct FileAnswer {
    bool cancelled = false;
    std::string path; // the rest of the line, spaces included
    bool operator==(const FileAnswer&) const = default;
};

// pointer: one sample for the brush sampler, at view point x, y.
struct PointerSample {
    int x = 0;
    int y = 0;
    bool down = false;
    bool shift = false;
    bool operator==(const PointerSample&) const = default;
};

// tablet: one pen packet as the tablet reports it, in the device's own integers: the cursor
// (which pen end or puck), the buttons down (one bit each), the position and the normal
// pressure on the device's axis (TabletDevice); pressure 0 is the pen lifted.
struct TabletPacket {
    uint32_t cursor = 0;
    uint32_t buttons = 0;
    int32_t x = 0, y = 0;
    int32_t pressure = 0;
    bool operator==(const TabletPacket&) const = default;
};

// A scripted pen is a device of its own: one cursor without a pressure button, its normal
// pressure on an axis of 0 to kScriptedPenPressureMax, its tip the first button.
constexpr int32_t kScriptedPenPressureMax = 1023;
constexpr uint32_t kScriptedPenTip = 1;

struct WaitEvent {
    int milliseconds = 0;
    bool operator==(const WaitEvent&) const = default;
};

// snapshot: write the work view as PNG to FILE (the rest of the line).
struct SnapshotEvent {
    std::string file;
    bool operator==(const SnapshotEvent&) const = default;
};

// area: marks the keep or drop area from a gray picture of the document's size, as if painted
// with the highlighter: `keep` and `drop` mark the picture's light pixels (128 and above) in
// that area; `trimap` marks the white ones (192 and above) as keep and the black ones (63 and
// below) as drop and leaves the grey ones unknown. The reader keeps the file name; the session
// loads the picture before it starts (`gray`, one byte per pixel, row by row) and refuses the
// line when it cannot.
enum class AreaKind { Keep, Drop, Trimap };
struct AreaEvent {
    AreaKind kind = AreaKind::Keep;
    std::string file; // the rest of the line
    std::shared_ptr<const std::vector<uint8_t>> gray;
    bool operator==(const AreaEvent&) const = default;
};

using SessionEvent =
    std::variant<ViewSizeEvent, KeyEvent, MouseEvent, WheelEvent, CommandEvent, MessageAnswer,
                 DialogAnswer, ColourAnswer, FileAnswer, PointerSample, TabletPacket, WaitEvent,
                 SnapshotEvent, AreaEvent, ScrollEvent, ActivationEvent>;

} // namespace ui
