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

// The high and low halves of a * k. The low half multiplies by k + 65536,
// which leaves the same 16 bits; the two products then stay apart and
// each maps to one 16-bit vector multiply, where one shared 32-bit
// product would be split with shuffles.
inline uint16_t mulHigh16(uint16_t a, uint16_t k) { return static_cast<uint16_t>((static_cast<uint32_t>(a) * k) >> 16); }
inline uint16_t mulLow16(uint16_t a, uint16_t k)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(a) * (k + 0x10000u));
}

// Branch-free forms of mul16 and lerp16 for whole-tile loops. They give
// the same value for every operand (proven in the arithmetic tests) and
// compile to 16-bit vector multiplies. sc(v) fits 16 bits except at
// 0xFFFF (65536), which is selected.
inline uint16_t mul16Flat(uint16_t s, uint16_t v)
{
    const uint16_t p = mulHigh16(s, static_cast<uint16_t>(v + (v >> 15)));
    return v == 0xFFFF ? s : p;
}

// With k = sc(m) below 65536, (x - b) * k splits into 16-bit halves:
// (hx - hb) * 65536 + (lx - lb), so its floor shift is hx - hb less a
// borrow when lx < lb. All of it fits 16-bit lanes. k is 65536 only at
// m = 0xFFFF, which is selected.
inline uint16_t lerp16Flat(uint16_t b, uint16_t x, uint16_t m)
{
    const uint16_t k = static_cast<uint16_t>(m + (m >> 15));
    const uint16_t borrow = mulLow16(x, k) < mulLow16(b, k) ? 1 : 0;
    const uint16_t r = static_cast<uint16_t>(b + mulHigh16(x, k) - mulHigh16(b, k) - borrow);
    return m == 0xFFFF ? x : r;
}

// Eight bits from sixteen and back.
inline uint8_t hiByte(uint32_t s) { return static_cast<uint8_t>(s >> 8); }
inline uint16_t widen8(uint32_t b) { return static_cast<uint16_t>(b * 257u); }

} // namespace QV
