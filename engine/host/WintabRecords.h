#pragma once
// The records of the pen tablet interface this program reads, laid out as
// the interface publishes them. They hold no pointers, so the 32-bit layout
// is the 64-bit one.
#include <cstdint>

namespace QV::wintab {

inline constexpr uint32_t kCategoryDevices = 100;
inline constexpr uint32_t kCategoryDefaultSystemContext = 4;
inline constexpr uint32_t kDeviceNormalPressure = 15;
inline constexpr uint32_t kDeviceX = 12;
inline constexpr uint32_t kDeviceY = 13;

// Packet items: status, cursor, buttons, x, y, normal pressure, orientation.
inline constexpr uint32_t kPacketStatus = 0x0002;
inline constexpr uint32_t kPacketCursor = 0x0020;
inline constexpr uint32_t kPacketButtons = 0x0040;
inline constexpr uint32_t kPacketX = 0x0080;
inline constexpr uint32_t kPacketY = 0x0100;
inline constexpr uint32_t kPacketNormalPressure = 0x0400;
inline constexpr uint32_t kPacketOrientation = 0x1000;
inline constexpr uint32_t kPacketItems = kPacketStatus | kPacketCursor | kPacketButtons | kPacketX | kPacketY |
                                         kPacketNormalPressure | kPacketOrientation;
static_assert(kPacketItems == 0x15E2);
inline constexpr uint32_t kPacketButtonsRelative = 0x0040;
inline constexpr uint32_t kMessageBase = 0x7FF0;

struct Axis {
    int32_t minimum;
    int32_t maximum;
    uint32_t units;
    uint32_t resolution;   // fixed point 16.16
};
static_assert(sizeof(Axis) == 16);

struct ContextA {
    char name[40];
    uint32_t options;
    uint32_t status;
    uint32_t locks;
    uint32_t messageBase;
    uint32_t device;
    uint32_t packetRate;
    uint32_t packetData;
    uint32_t packetMode;
    uint32_t moveMask;
    uint32_t buttonDownMask;
    uint32_t buttonUpMask;
    int32_t inOrigin[3];
    int32_t inExtent[3];
    int32_t outOrigin[3];
    int32_t outExtent[3];
    uint32_t sensitivity[3];
    int32_t systemMode;
    int32_t systemOrigin[2];
    int32_t systemExtent[2];
    uint32_t systemSensitivity[2];
};
static_assert(sizeof(ContextA) == 172);

struct Packet {
    uint32_t status;
    uint32_t cursor;
    uint32_t buttons;
    int32_t x;
    int32_t y;
    uint32_t normalPressure;
    int32_t orientation[3];
};
static_assert(sizeof(Packet) == 36);

} // namespace QV::wintab
