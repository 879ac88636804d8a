#pragma once
// The engine's byte stream. Integers travel little-endian, written and
// read through the fixed-width helpers below.
#include <cstdint>

namespace QV {

class ARCBase {
public:
    int32_t mode = 0;   // set by document reads and writes, never by the stream

    ARCBase() = default;
    virtual ~ARCBase() = default;
    ARCBase(const ARCBase&) = delete;
    ARCBase& operator=(const ARCBase&) = delete;

    virtual int32_t read(void* buffer, int32_t count) = 0;
    virtual int32_t write(const void* buffer, int32_t count) = 0;
    // Reads and discards; a count of 0 or less does nothing.
    virtual void skip(int32_t count);
    virtual int32_t read1(uint8_t* dst);
    virtual int32_t read2(uint16_t* dst);
    virtual int32_t read4(uint32_t* dst);
};

ARCBase& operator>>(ARCBase& ar, int16_t& v);
ARCBase& operator>>(ARCBase& ar, int32_t& v);
ARCBase& operator>>(ARCBase& ar, double& v);

uint8_t readU8(ARCBase& ar);
uint16_t readU16(ARCBase& ar);
uint32_t readU32(ARCBase& ar);
int32_t readI32(ARCBase& ar);
void writeU8(ARCBase& ar, uint8_t v);
void writeU16(ARCBase& ar, uint16_t v);
void writeU32(ARCBase& ar, uint32_t v);
void writeI32(ARCBase& ar, int32_t v);
void writeF64(ARCBase& ar, double v);

inline uint16_t loadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t loadLE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void storeLE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void storeLE32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace QV
