// The tablet packet's layout follows the requested fields in their fixed order, and the handle's
// size moves everything after it; a wrong offset would turn pressure into a coordinate.

#include "platform/win32/wintab_packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform::wintab;

// The five fields these tests treat as the base set; the context handle is not among them, so the
// handle size does not move them.
constexpr uint32_t kShellFields =
    kCursorField | kButtonsField | kXField | kYField | kNormalPressureField;

// Offsets in expected are bytes from the packet start, or -1 when the field is not requested; size
// is the whole packet.
struct LayoutCase {
    const char* name;
    uint32_t fields;
    size_t handleBytes;
    PacketLayout expected; // cursor, buttons, x, y, normal, tangent; size
};

// Every field but the handle, orientation and rotation takes 4 bytes: status, time and serial
// number push the cursor to 12, and z sits at 8 before pressure at 12. Orientation and rotation
// together fill 24 bytes after x, ending at 28. A 4-byte handle puts the cursor at 4 and the end
// at 8, while an 8-byte one puts it at 8 and pads 12 to 16.
const LayoutCase kLayouts[] = {
    {"shell fields", kShellFields, 8, {0, 4, 8, 12, 16, -1, 20}},
    {"with tangent pressure", kShellFields | kTangentPressureField, 8, {0, 4, 8, 12, 16, 20, 24}},
    {"leading fields shift all",
     kShellFields | kStatusField | kTimeField | kSerialNumberField,
     4,
     {12, 16, 20, 24, 28, -1, 32}},
    {"z between y and pressure",
     kXField | kYField | kZField | kNormalPressureField,
     4,
     {-1, -1, 0, 4, 12, -1, 16}},
    {"trailing orientation and rotation",
     kXField | kOrientationField | kRotationField,
     4,
     {-1, -1, 0, -1, -1, -1, 28}},
    {"32-bit handle", kContextField | kCursorField, 4, {4, -1, -1, -1, -1, -1, 8}},
    {"64-bit handle, padded to 8", kContextField | kCursorField, 8, {8, -1, -1, -1, -1, -1, 16}},
};

TEST(WintabPacket, LayoutFollowsTheRequestedFields) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        const PacketLayout layout = LayoutOf(c.fields, c.handleBytes);
        EXPECT_EQ(layout.cursor, c.expected.cursor);
        EXPECT_EQ(layout.buttons, c.expected.buttons);
        EXPECT_EQ(layout.x, c.expected.x);
        EXPECT_EQ(layout.y, c.expected.y);
        EXPECT_EQ(layout.normalPressure, c.expected.normalPressure);
        EXPECT_EQ(layout.tangentPressure, c.expected.tangentPressure);
        EXPECT_EQ(layout.size, c.expected.size);
    }
}

// Appends the value little-endian, the byte order the decoder reads.
void Put(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Six 4-byte fields matching the layout with tangent pressure, 24 bytes in all. -20 and -300 are
// stored as two's complement and must decode negative, and 70000 needs more than 16 bits.
TEST(WintabPacket, DecodesFieldsSignedAndRefusesShortPackets) {
    std::vector<uint8_t> bytes;
    for (const uint32_t v : {3u, 0x5u, uint32_t(-20), 70000u, 1023u, uint32_t(-300)})
        Put(bytes, v);
    const PacketLayout layout = LayoutOf(kShellFields | kTangentPressureField, 8);
    const auto packet = DecodePacket(bytes.data(), bytes.size(), layout);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->cursor, 3u);
    EXPECT_EQ(packet->buttons, 5u);
    EXPECT_EQ(packet->x, -20);
    EXPECT_EQ(packet->y, 70000);
    EXPECT_EQ(packet->normalPressure, 1023);
    EXPECT_EQ(packet->tangentPressure, -300);

    // Without the tangent field the same bytes give no tangent pressure.
    const auto without = DecodePacket(bytes.data(), bytes.size(), LayoutOf(kShellFields, 8));
    ASSERT_TRUE(without);
    EXPECT_EQ(without->normalPressure, 1023);
    // An absent field decodes as 0.
    EXPECT_EQ(without->tangentPressure, 0);

    // One byte short of the 24-byte layout gives no packet.
    EXPECT_FALSE(DecodePacket(bytes.data(), bytes.size() - 1, layout));
}

} // namespace
