#pragma once
// A pen tablet's context on a window, through the tablet driver's Wintab32.dll, which is loaded
// at run time: without the library or a tablet, Open returns null and the window simply gets no
// tablet messages. Host thread only.

#include "platform/win32/wintab_packet.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// What the brushes need to turn a packet's pressure into a percentage.
struct TabletAxes {
    int32_t pressureMinimum = 0, pressureMaximum = 0; // the device's normal-pressure range
    int32_t tangentMinimum = 0, tangentMaximum = 0;   // its tangent-pressure range, if any
    bool hasTangentPressure = false;
    // The normal-pressure button of the device's first cursor, as a bit of the packet's buttons
    // (0: none). Cursors differ; CursorPressure gives the one of a packet's cursor.
    uint32_t pressureButtonMask = 0;
};

// A cursor's normal-pressure button: the bit of the packet's buttons that pressure presses, and
// the pressure at which it counts as pressed.
struct TabletCursorPressure {
    uint32_t buttonMask = 0; // 0: the cursor has no such button
    int32_t pressMark = 0;
};

class WintabContext {
public:
    // The packet message of the context (the first of the default message range).
    static constexpr unsigned kPacketMessage = 0x7FF0;

    // Loads Wintab32.dll with the system's error boxes suppressed and opens a context on
    // `window` (an HWND): the default system context (pointer movement stays the system's),
    // sending packet messages, packets of cursor, buttons, x, y, normal pressure and, when the
    // device has it, tangent pressure, all absolute; a queue of 32 packets; enabled. The
    // context's settings are read back and kept for Activate. Null when the library or a tablet
    // is missing or any step fails.
    static std::unique_ptr<WintabContext> Open(void* window);
    ~WintabContext(); // closes the context and frees the library

    WintabContext(const WintabContext&) = delete;
    WintabContext& operator=(const WintabContext&) = delete;

    TabletAxes Axes() const { return axes_; }
    // The normal-pressure button of cursor `cursor` (a packet's cursor field).
    TabletCursorPressure CursorPressure(uint32_t cursor) const;

    // When the window is activated: enables the context, puts it on top of the tablet's
    // contexts and applies the settings read back at opening again.
    void Activate();
    // When the window is deactivated: disables the context.
    void Deactivate();
    // On kPacketMessage (wParam = serial, lParam = context): the packet, or nullopt when the
    // message is another context's or the packet has left the queue.
    std::optional<TabletPacketData> Packet(uintptr_t serial, intptr_t context);

private:
    struct Library;
    struct Settings;
    WintabContext(std::unique_ptr<Library> library, void* context, uint32_t fields, TabletAxes axes,
                  std::unique_ptr<Settings> saved);

    std::unique_ptr<Library> library_;
    void* context_;
    wintab::PacketLayout layout_;
    TabletAxes axes_;
    std::unique_ptr<Settings> saved_; // null: the driver could not give them
};

} // namespace platform
