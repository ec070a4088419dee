#pragma once
// The layout of a tablet packet. A tablet context's packets hold only the fields the context
// asked for (its packet-data bits), in one fixed order, each at its natural alignment: the
// context handle (pointer-sized), status, time, changed bits, serial number, cursor, buttons,
// x, y, z, normal pressure, tangent pressure (four bytes each), orientation and rotation (three
// four-byte values each). So where a field sits depends on the bits and, through the handle, on
// the pointer size. Portable: no Windows headers, so that it can be checked natively.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// One packet as the window shell needs it.
struct TabletPacketData {
    uint32_t cursor = 0;  // the cursor's index: which pen end or puck produced the packet
    uint32_t buttons = 0; // one bit per logical button that is down
    int32_t x = 0, y = 0;
    int32_t normalPressure = 0;
    int32_t tangentPressure = 0; // 0 when the context does not report it
};

namespace wintab {

// Packet-data bits, in the order of the fields in a packet.
constexpr uint32_t kContextField = 0x0001;
constexpr uint32_t kStatusField = 0x0002;
constexpr uint32_t kTimeField = 0x0004;
constexpr uint32_t kChangedField = 0x0008;
constexpr uint32_t kSerialNumberField = 0x0010;
constexpr uint32_t kCursorField = 0x0020;
constexpr uint32_t kButtonsField = 0x0040;
constexpr uint32_t kXField = 0x0080;
constexpr uint32_t kYField = 0x0100;
constexpr uint32_t kZField = 0x0200;
constexpr uint32_t kNormalPressureField = 0x0400;
constexpr uint32_t kTangentPressureField = 0x0800;
constexpr uint32_t kOrientationField = 0x1000;
constexpr uint32_t kRotationField = 0x2000;

// Byte offsets of the fields the shell reads (-1: not in the packet) and the packet's size.
struct PacketLayout {
    int cursor = -1, buttons = -1, x = -1, y = -1, normalPressure = -1, tangentPressure = -1;
    size_t size = 0;
};

constexpr PacketLayout LayoutOf(uint32_t fields, size_t handleBytes) {
    PacketLayout layout;
    size_t at = 0;
    auto take = [&](uint32_t bit, size_t bytes) -> int {
        if (!(fields & bit))
            return -1;
        const size_t offset = at;
        at += bytes;
        return int(offset);
    };
    take(kContextField, handleBytes);
    take(kStatusField, 4);
    take(kTimeField, 4);
    take(kChangedField, 4);
    take(kSerialNumberField, 4);
    layout.cursor = take(kCursorField, 4);
    layout.buttons = take(kButtonsField, 4);
    layout.x = take(kXField, 4);
    layout.y = take(kYField, 4);
    take(kZField, 4);
    layout.normalPressure = take(kNormalPressureField, 4);
    layout.tangentPressure = take(kTangentPressureField, 4);
    take(kOrientationField, 12);
    take(kRotationField, 12);
    // The record is as aligned as its widest field: the handle when it is there.
    const size_t align = (fields & kContextField) && handleBytes > 4 ? handleBytes : 4;
    layout.size = (at + align - 1) / align * align;
    return layout;
}

// Reads the fields of `layout` from a packet of `size` bytes (little-endian, as on every
// Windows machine); nullopt when the bytes are too few for the layout.
inline std::optional<TabletPacketData> DecodePacket(const uint8_t* bytes, size_t size,
                                                    const PacketLayout& layout) {
    if (size < layout.size)
        return std::nullopt;
    auto read = [&](int offset) -> uint32_t {
        if (offset < 0)
            return 0;
        const uint8_t* p = bytes + offset;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    TabletPacketData packet;
    packet.cursor = read(layout.cursor);
    packet.buttons = read(layout.buttons);
    packet.x = int32_t(read(layout.x));
    packet.y = int32_t(read(layout.y));
    packet.normalPressure = int32_t(read(layout.normalPressure));
    packet.tangentPressure = int32_t(read(layout.tangentPressure));
    return packet;
}

} // namespace wintab
} // namespace platform
