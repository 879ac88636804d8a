/*
 * Builds typed values on the stream's raw byte calls. Multi-byte values pass through small buffers
 * and the little-endian load and store helpers, so the stream's layout doesn't depend on the host.
 * The fixed-width reads go through the virtual read1, read2 and read4, so a subclass's overrides
 * take effect here too.
 */
#include "engine/tiles/ARCBase.h"

#include <cstring>

namespace QV {

void ARCBase::skip(int32_t count)
{
    uint8_t scratch[16384];
    while (count > 0) {
        // A count of 40000 is read as 16384, 16384 and 7232 bytes.
        int32_t n = count < static_cast<int32_t>(sizeof scratch) ? count : static_cast<int32_t>(sizeof scratch);
        read(scratch, n);
        count -= n;
    }
}

int32_t ARCBase::read1(uint8_t* dst)
{
    return read(dst, 1);
}

int32_t ARCBase::read2(uint16_t* dst)
{
    uint8_t b[2];
    int32_t r = read(b, 2);
    *dst = loadLE16(b);
    return r;
}

int32_t ARCBase::read4(uint32_t* dst)
{
    uint8_t b[4];
    int32_t r = read(b, 4);
    *dst = loadLE32(b);
    return r;
}

ARCBase& operator>>(ARCBase& ar, int16_t& v)
{
    uint16_t u;
    ar.read2(&u);
    // Restores the sign from the raw bits: 0xFFFE becomes -2.
    v = static_cast<int16_t>(u);
    return ar;
}

ARCBase& operator>>(ARCBase& ar, int32_t& v)
{
    uint32_t u;
    ar.read4(&u);
    v = static_cast<int32_t>(u);
    return ar;
}

ARCBase& operator>>(ARCBase& ar, double& v)
{
    uint8_t b[8];
    ar.read(b, 8);
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    uint64_t bits = static_cast<uint64_t>(loadLE32(b)) | (static_cast<uint64_t>(loadLE32(b + 4)) << 32);
    std::memcpy(&v, &bits, 8);
    return ar;
}

namespace {

// One value through the archive's own reader of its width.
template <class T>
T readThrough(ARCBase& ar, int32_t (ARCBase::*read)(T*))
{
    T v;
    (ar.*read)(&v);
    return v;
}

} // namespace

uint8_t readU8(ARCBase& ar) { return readThrough(ar, &ARCBase::read1); }
uint16_t readU16(ARCBase& ar) { return readThrough(ar, &ARCBase::read2); }
uint32_t readU32(ARCBase& ar) { return readThrough(ar, &ARCBase::read4); }

int32_t readI32(ARCBase& ar)
{
    return static_cast<int32_t>(readU32(ar));
}

void writeU8(ARCBase& ar, uint8_t v)
{
    ar.write(&v, 1);
}

void writeU16(ARCBase& ar, uint16_t v)
{
    uint8_t b[2];
    storeLE16(b, v);
    ar.write(b, 2);
}

void writeU32(ARCBase& ar, uint32_t v)
{
    uint8_t b[4];
    storeLE32(b, v);
    ar.write(b, 4);
}

void writeI32(ARCBase& ar, int32_t v)
{
    writeU32(ar, static_cast<uint32_t>(v));
}

void writeF64(ARCBase& ar, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    uint8_t b[8];
    // Low half first, the order operator>> for double expects: 1.0 goes out as six zero bytes,
    // then F0 3F.
    storeLE32(b, static_cast<uint32_t>(bits));
    storeLE32(b + 4, static_cast<uint32_t>(bits >> 32));
    ar.write(b, 8);
}

} // namespace QV
