/*
 * Handles one-bit tiles in two forms: without a buffer, when value stands for all 4096 pixels, or
 * with 512 bytes of bits. Operations that write bits set changed; compact() and compactRect() scan
 * a changed buffer and drop it when a single value fills it. threshold() and reduce() end with
 * that scan themselves, while orWith() and fromQuarters() leave it to the caller. The record
 * functions store the same two forms, for a whole tile or a 32x32 quarter.
 */
#include "engine/tiles/PixBlk1.h"

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"

#include <cstring>
#include <utility>

namespace QV {

namespace {

inline bool bitAt(const uint8_t* bits, int x, int y)
{
    // Pixel x = 10, y = 2 is in byte 2 * 8 + 1 = 17 under mask 0x80 >> 2 = 0x20.
    return (bits[y * 8 + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

inline void setBit(uint8_t* bits, int x, int y, bool on)
{
    uint8_t m = static_cast<uint8_t>(0x80 >> (x & 7));
    if (on)
        bits[y * 8 + (x >> 3)] |= m;
    else
        bits[y * 8 + (x >> 3)] &= static_cast<uint8_t>(~m);
}

inline int clampSide(int n)
{
    return n < 0 ? 0 : (n > 64 ? 64 : n);
}

} // namespace

PixBlk1::PixBlk1(const PixBlk1& other) : value(other.value), changed(other.changed)
{
    if (other.data) {
        data = new uint8_t[kBytes];
        std::memcpy(data, other.data, kBytes);
    }
}

PixBlk1::~PixBlk1()
{
    freeBits();
}

void PixBlk1::freeBits() noexcept
{
    delete[] data;
    data = nullptr;
}

void PixBlk1::orWith(const PixBlk1& other)
{
    if (!other.data) {
        if (!data) {
            value = static_cast<uint16_t>(value | other.value);
        } else if (other.value) {
            // OR with a uniform set tile sets every bit; the buffer stays until a later compact()
            // folds it.
            std::memset(data, 0xFF, kBytes);
            changed = 1;
        }
        return;
    }
    if (!data) {
        // The uniform value is spread into bits before the buffer is attached, so a failed
        // allocation leaves the tile as it was.
        uint8_t* bits = new uint8_t[kBytes];
        std::memset(bits, value ? 0xFF : 0, kBytes);
        data = bits;
        value = 0;
    }
    for (int i = 0; i < kBytes; ++i)
        data[i] = static_cast<uint8_t>(data[i] | other.data[i]);
    changed = 1;
}

void PixBlk1::swap(PixBlk1& a, PixBlk1& b) noexcept
{
    // The bit buffers are owned outright, so exchanging them is the copy.
    std::swap(a.data, b.data);
    std::swap(a.value, b.value);
    std::swap(a.changed, b.changed);
}

void PixBlk1::threshold(const PixBlk16& block, uint16_t level)
{
    // A uniform block needs one comparison, and a fill equal to level counts as set.
    if (block.isUniform()) {
        changed = 0;
        value = block.fill >= level ? 0xFFFF : 0;
        freeBits();
        return;
    }
    if (!data)
        data = new uint8_t[kBytes];
    const uint16_t* s = block.data();
    for (int i = 0; i < kBytes; ++i) {
        uint8_t b = 0;
        // Eight samples make one byte, the leftmost in 0x80: if only samples 0 and 3 reach level,
        // b is 0x80 | 0x10 = 0x90.
        for (int k = 0; k < 8; ++k)
            if (s[i * 8 + k] >= level)
                b |= static_cast<uint8_t>(0x80 >> k);
        data[i] = b;
    }
    value = 0;
    changed = 1;
    compact();
}

void PixBlk1::compact()
{
    if (data && changed) {
        uint8_t first = data[0];
        // A uniform tile can only start with 0x00 or 0xFF, so a first byte such as 0x0F ends the
        // test without a scan.
        if (first == 0x00 || first == 0xFF) {
            int i = 1;
            while (i < kBytes && data[i] == first)
                ++i;
            if (i == kBytes) {
                freeBits();
                value = first ? 0xFFFF : 0;
            }
        }
    }
    // Cleared for a mixed tile too, so the next call skips the scan; code that writes bits must
    // set it again.
    changed = 0;
}

// Only the top left columns x rows pixels decide. When they agree, the whole tile takes their
// value and differing bits outside are lost.
void PixBlk1::compactRect(int columns, int rows)
{
    columns = clampSide(columns);
    rows = clampSide(rows);
    if (data && changed && columns >= 1 && rows >= 1) {
        bool first = bitAt(data, 0, 0);
        bool same = true;
        for (int y = 0; y < rows && same; ++y)
            for (int x = 0; x < columns && same; ++x)
                same = bitAt(data, x, y) == first;
        if (same) {
            freeBits();
            value = first ? 0xFFFF : 0;
        }
    }
    changed = 0;
}

void PixBlk1::fromQuarters(const uint8_t* const quarters[4], const uint16_t values[4])
{
    uint8_t* bits = new uint8_t[kBytes];
    for (int q = 0; q < 4; ++q) {
        // Quarters run top left, top right, bottom left, bottom right: q = 3 gives qx = 1, qy = 1,
        // and its first row starts at byte 32 * 8 + 4 = 260.
        int qx = q & 1, qy = q >> 1;
        for (int r = 0; r < 32; ++r) {
            uint8_t* row = bits + (32 * qy + r) * 8 + 4 * qx;
            if (quarters[q])
                std::memcpy(row, quarters[q] + r * 4, 4);
            else
                std::memset(row, (values[q] & 0x8000) ? 0xFF : 0x00, 4);
        }
    }
    // The old bits go only once the new ones are complete.
    freeBits();
    data = bits;
    value = 0;
    changed = 1;
}

// Each output pixel sums up step x step source pixels: set if one of them is set in mode 0, only
// if all are in other modes. Pixels outside columns x rows keep their old bits, and these count in
// the final compact().
void PixBlk1::reduce(int step, const PixBlk1* const* sources, int columns, int rows, int mode)
{
    if (step < 1 || !sources)
        return;
    columns = clampSide(columns);
    rows = clampSide(rows);
    expand();
    auto sourceBit = [&](int X, int Y) {
        // Sources lie row by row, step tiles to a row. With step 2, output pixel (40, 0) reads X
        // 80 and 81, which are columns 16 and 17 of tile 1.
        const PixBlk1& t = *sources[(Y >> 6) * step + (X >> 6)];
        return t.data ? bitAt(t.data, X & 63, Y & 63) : t.value != 0;
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            bool any = false, all = true;
            for (int y = step * j; y < step * j + step; ++y)
                for (int x = step * i; x < step * i + step; ++x) {
                    bool b = sourceBit(x, y);
                    any = any || b;
                    all = all && b;
                }
            setBit(data, i, j, mode == 0 ? any : all);
        }
    }
    changed = 1;
    compact();
}

void PixBlk1::expand()
{
    if (data)
        return;
    data = new uint8_t[kBytes];
    std::memset(data, value ? 0xFF : 0x00, kBytes);
    changed = 1;
}

void PixBlk1::write(ARCBase& archive, int /*mode*/) const
{
    writeU16(archive, value);
    writeU8(archive, changed);
    writeU8(archive, 1);
    writeU32(archive, data ? 1u : 0u);
    if (data)
        archive.write(data, kBytes);
}

void PixBlk1::read(ARCBase& archive)
{
    // The old bits go first, so a read that throws leaves a tile without a buffer.
    freeBits();
    uint16_t v = readU16(archive);
    uint8_t c = readU8(archive);
    uint8_t d = readU8(archive);
    uint32_t has = readU32(archive);
    if (d != 1 || has > 1)
        throwError(ErrStream);
    // The top bit alone decides: 0x8000 becomes 0xFFFF and 0x7FFF becomes 0.
    value = (v & 0x8000) ? 0xFFFF : 0;
    changed = c;
    if (has) {
        uint8_t* bits = new uint8_t[kBytes];
        // The buffer joins the tile only after a full read; until then a throw must free it here.
        try {
            archive.read(bits, kBytes);
        } catch (...) {
            delete[] bits;
            throw;
        }
        data = bits;
    }
}

bool PixBlk1::readQuarterInto(ARCBase& archive, uint16_t& valueOut, uint8_t* bits)
{
    uint16_t v = readU16(archive);
    // These two bytes are read only to reach the word that tells whether bits follow.
    readU8(archive);
    readU8(archive);
    uint32_t has = readU32(archive);
    if (has > 1)
        throwError(ErrStream);
    valueOut = (v & 0x8000) ? 0xFFFF : 0;
    if (!has)
        return false;
    archive.read(bits, kQuarterBytes);
    return true;
}

uint8_t* PixBlk1::readQuarter(ARCBase& archive, uint16_t& valueOut)
{
    // Allocated before the record shows whether it has bits, hence freed again for a uniform
    // quarter, which returns null. Otherwise the caller owns the buffer and releases it with
    // memFree.
    uint8_t* bits = static_cast<uint8_t*>(workAlloc(kQuarterBytes));
    try {
        if (readQuarterInto(archive, valueOut, bits))
            return bits;
    } catch (...) {
        memFree(bits);
        throw;
    }
    memFree(bits);
    return nullptr;
}

void PixBlk1::writeQuarter(ARCBase& archive, const uint8_t* bits, uint16_t value)
{
    writeU16(archive, value);
    writeU8(archive, bits ? 1 : 0);
    writeU8(archive, 1);
    writeU32(archive, bits ? 1u : 0u);
    if (bits)
        archive.write(bits, kQuarterBytes);
}

} // namespace QV
