#pragma once
// Cursor numbers. A tool's AdjustCursor picks a number and applies it with SetToolCursor; the
// number stays current so that it can be applied again (and saved and restored around busy
// work). Numbers in the system ranges name system cursors; every other number names a cursor
// resource of the plug-in, and the tool cursors are numbered from their tool's id
// (3200..3409 and 3501..3515). Host thread only.

namespace cursors {

// System cursors.
constexpr int kArrow = 32512;
constexpr int kIBeam = 32513;
constexpr int kWait = 32514;
constexpr int kCross = 32515;
constexpr int kUpArrow = 32516;
constexpr int kSizeNWSE = 32642;
constexpr int kSizeNESW = 32643;
constexpr int kSizeWE = 32644;
constexpr int kSizeNS = 32645;
constexpr int kSizeAll = 32646;
constexpr int kNo = 32648;
constexpr int kAppStarting = 32650;
constexpr int kHelp = 32651;

// True for the numbers of system cursors: 32512..32516, 32640..32646, 32648, 32650, 32651.
constexpr bool IsSystemCursor(int number) {
    return (number >= 32512 && number <= 32516) || (number >= 32640 && number <= 32646) ||
           number == 32648 || number == 32650 || number == 32651;
}

} // namespace cursors

// Makes `number` the current cursor number and shows it.
void SetToolCursor(int number);
// The current cursor number (the arrow until one is set).
int ToolCursor();
