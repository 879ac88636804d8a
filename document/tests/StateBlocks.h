#pragma once
// Parameter blocks written out by hand for the dialog state tests:
// little-endian int32 fields, and a float's bits as such a field.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

inline std::vector<uint8_t> block(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> out;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return out;
}

inline int32_t floatBits(float f)
{
    int32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}
