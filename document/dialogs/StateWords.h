#pragma once
// The 32-bit little-endian words the dialogs' parameter blocks are made of,
// and the checks their fields pass on the way in.
#include <cstddef>
#include <cstdint>

namespace statewords {

inline uint32_t word(const uint8_t* p, size_t index)
{
    p += index * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int32_t int32At(const uint8_t* p, size_t index) { return static_cast<int32_t>(word(p, index)); }

inline void putWord(uint8_t* p, size_t index, uint32_t v)
{
    p += index * 4;
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The fields in block order from the first word on.
template <size_t N>
void putInts(uint8_t* out, const int32_t (&v)[N])
{
    for (size_t i = 0; i < N; ++i)
        putWord(out, i, static_cast<uint32_t>(v[i]));
}

inline int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
// A switch: on only for exactly 1.
inline int32_t flag(int32_t v) { return v == 1 ? 1 : 0; }
// A choice of 0 .. last; anything else is the first.
inline int32_t indexOr0(int32_t v, int32_t last) { return v >= 0 && v <= last ? v : 0; }

} // namespace statewords
