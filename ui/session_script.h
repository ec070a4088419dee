#pragma once
// Session scripts: a whole editing session written as text, one event per line, so that tests
// and batch runs can drive the session through the same entry points the mouse and keyboard
// reach. This file only reads the text into events (ui/session_event.h); the session replays them.
//
// The format is documented for users in docs/session-scripts.md. In brief: words are separated
// by spaces or tabs; blank lines and lines whose first non-blank character is '#' are skipped;
// lines end with LF or CRLF. Every other line is one event:
//   view WIDTH HEIGHT
//   key down|up KEY [shift] [ctrl] [alt] [capslock] [repeat]
//   mouse down|drag|up X Y [button left|right] [shift] [ctrl] [alt] [capslock] [image]
//         [navigator N]
//   scroll horizontal|vertical line-back|line-forward|page-back|page-forward|top|bottom
//   scroll horizontal|vertical thumb POSITION
//   activate|deactivate work|navigator N
//   wheel DELTA X Y [shift] [ctrl] [alt] [capslock]
//   command NUMBER|NAME
//   answer message ok|yes|no|cancel
//   answer dialog ok|cancel [FIELD=VALUE ...]
//   answer colour R G B | answer colour cancel
//   answer file PATH | answer file cancel
//   pointer X Y [down] [shift]
//   tablet PRESSURE [lifted]
//   wait MILLISECONDS
//   snapshot FILE
//   area keep|drop|trimap FILE
//
// Modifiers are stored as the tools' modifier word, so replay hands them on unchanged.
//
// Pure functions; any thread.

#include "ui/session_event.h"

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Limits: a longer script or line is refused before anything is read from it.
inline constexpr size_t kMaxSessionScriptBytes = 1 << 20;
inline constexpr size_t kMaxSessionScriptLine = 1000;
// Coordinates (view or image) lie within ±kMaxScriptCoordinate; views are 1..kMaxScriptViewSize.
inline constexpr int kMaxScriptCoordinate = 1000000;
inline constexpr int kMaxScriptViewSize = 32767;
inline constexpr int kMaxScriptWait = 600000; // milliseconds

// One event and the 1-based line it came from (for errors found while replaying).
struct ScriptEvent {
    int line = 0;
    SessionEvent event;
    bool operator==(const ScriptEvent&) const = default;
};

// A script that cannot be read. line() is 1-based, or 0 for the script as a whole (too large,
// unreadable file); reason() is one line of plain English; what() is "line N: reason".
class SessionScriptError : public std::runtime_error {
public:
    SessionScriptError(int line, const std::string& reason);
    int line() const { return line_; }
    const std::string& reason() const { return reason_; }

private:
    int line_;
    std::string reason_;
};

// The events of `text` in order. Throws SessionScriptError at the first line that cannot be
// read, and for text longer than kMaxSessionScriptBytes.
std::vector<ScriptEvent> ParseSessionScript(std::string_view text);

// Reads and parses a script file. Throws SessionScriptError (line 0) when the file cannot be
// opened or is larger than kMaxSessionScriptBytes, which is checked before it is read.
std::vector<ScriptEvent> ReadSessionScriptFile(const std::filesystem::path& file);

// The virtual key of a key name ("a", "F5", "pagedown", "0x7E"), or 0 when there is none.
// Letters and names are case-insensitive.
int ScriptKeyCode(std::string_view name);

} // namespace ui
