#pragma once
// Byte helpers for the colour-source and sample-file tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/MemArc.h"

namespace tvcolor::testing {

using Bytes = std::vector<uint8_t>;

inline void putI32(Bytes& b, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
inline void putU16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void putF32(Bytes& b, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putI32(b, static_cast<int32_t>(bits));
}
// An end colour of three inline values and no further ones.
inline void putEnd(Bytes& b, uint16_t r, uint16_t g, uint16_t bl)
{
    putI32(b, 3);
    putU16(b, r);
    putU16(b, g);
    putU16(b, bl);
    putI32(b, 0);
    putI32(b, 16);
}

// Three channel values of an opaque colour.
inline QV::ChannelValues rgb(uint16_t r, uint16_t g, uint16_t b)
{
    return QV::ChannelValues(QV::Color16(r, g, b, 0xFFFF));
}

// A record: the kind word, then the body.
inline Bytes withKind(int32_t kind, Bytes body)
{
    const uint32_t k = static_cast<uint32_t>(kind);
    body.insert(body.begin(), {static_cast<uint8_t>(k), static_cast<uint8_t>(k >> 8), static_cast<uint8_t>(k >> 16),
                               static_cast<uint8_t>(k >> 24)});
    return body;
}

template <class F>
Bytes written(F&& write)
{
    QV::BuffArc arc;
    write(arc);
    return Bytes(arc.data, arc.data + arc.size);
}

} // namespace tvcolor::testing
