#pragma once
// The 16-bit fixed-point rules every block operation shares. Results of
// the engine depend on them bit for bit, so they live in one place.
#include "engine/tiles/QVGlobal.h"

#include <cstdint>

namespace QV {

// 0xFFFF counts as 65536.
inline uint32_t sc(uint32_t x) { return x + (x >> 15); }

inline uint16_t inv16(uint32_t x) { return static_cast<uint16_t>(0xFFFFu - x); }

// Signed product shifted toward minus infinity (never a division).
inline int64_t floorShift16(int64_t v) { return v >> 16; }

// b moved toward x by the weight m: b + (((x - b) * sc(m)) >>± 16).
inline uint16_t lerp16(uint32_t b, uint32_t x, uint32_t m)
{
    int64_t d = (static_cast<int64_t>(x) - static_cast<int64_t>(b)) * static_cast<int64_t>(sc(m));
    return static_cast<uint16_t>(static_cast<int64_t>(b) + floorShift16(d));
}

// (s * sc(v)) >> 16 for non-negative operands.
inline uint16_t mul16(uint32_t s, uint32_t v)
{
    return static_cast<uint16_t>((s * sc(v)) >> 16);
}

// Eight bits from sixteen and back.
inline uint8_t hiByte(uint32_t s) { return static_cast<uint8_t>(s >> 8); }
inline uint16_t widen8(uint32_t b) { return static_cast<uint16_t>(b * 257u); }

} // namespace QV
