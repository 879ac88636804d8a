/*
 * Checks one-bit tiles: building them from 16-bit tiles or quarters, collapsing them, reducing a
 * grid of them, and their stored records. The 64 by 64 pixels take 512 bytes, 8 to a row, with the
 * leftmost pixel in the top bit; a uniform tile has no data and holds 0 or 0xFFFF. Records are an
 * 8-byte header, followed by the bits if there are any. Written records are read back in the same
 * order, and malformed ones must be refused with error 100005.
 */
#include "engine/tiles/PixBlk1.h"

#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/tests/ErrorCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace pixblk1_test {

using QV::BuffArc;
using QV::MemArc;
using QV::PixBlk1;
using QV::PixBlk16;

using QV::testing::errorCode;

TEST(PixBlk1, ConstructorTakesBit15)
{
    EXPECT_EQ(PixBlk1(0x8000).value, 0xFFFF);
    EXPECT_EQ(PixBlk1(0x7FFF).value, 0);
    EXPECT_EQ(PixBlk1(0).depth, 1);
}

TEST(PixBlk1, Threshold)
{
    PixBlk16 t(0x8000);
    t.expand();
    PixBlk1 b;
    // The comparison is inclusive: samples of 0x8000 pass a threshold of 0x8000 and fail one of
    // 0x8001. As all pixels then agree, the result is uniform although the source had a block.
    b.threshold(t, 0x8000);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.value, 0xFFFF);
    b.threshold(t, 0x8001);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.value, 0);
    PixBlk1 u;
    u.threshold(PixBlk16(0x9000), 0x8000);
    EXPECT_EQ(u.data, nullptr);
    EXPECT_EQ(u.value, 0xFFFF);
    EXPECT_EQ(u.changed, 0);
    PixBlk16 mixed(0);
    uint16_t* p = mixed.writableDataExpanded();
    p[1] = 0xFFFF;
    PixBlk1 m;
    m.threshold(mixed, 1);
    ASSERT_NE(m.data, nullptr);
    EXPECT_EQ(m.data[0], 0x40);
    EXPECT_EQ(m.changed, 0);
}

TEST(PixBlk1, CompactAndCompactRect)
{
    PixBlk1 b;
    b.expand();
    std::memset(b.data, 0xFF, 512);
    b.compact();
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.value, 0xFFFF);
    b.value = 0;
    b.expand();
    b.data[0] = 0x0F;
    b.compact();
    EXPECT_NE(b.data, nullptr);
    EXPECT_EQ(b.changed, 0);

    PixBlk1 r;
    r.expand();
    // Fills the tile with mixed bits, so that it could not collapse if pixels outside the corner
    // were looked at.
    for (int i = 0; i < 512; ++i)
        r.data[i] = static_cast<uint8_t>(i * 37);
    for (int y = 0; y < 2; ++y) {
        // Ten set pixels are one full byte and the top two bits of the next, 0xC0.
        r.data[y * 8] = 0xFF;
        r.data[y * 8 + 1] = 0xC0;
    }
    r.changed = 1;
    r.compactRect(10, 2);
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.value, 0xFFFF);
}

TEST(PixBlk1, FromQuarters)
{
    std::vector<uint8_t> q(128, 0);
    // A quarter is 32 pixels wide and so has 4 bytes to a row. As the top right quarter its byte 4
    // goes to row 1, byte 8 + 4 of the tile.
    q[4] = 0x80;   // row 1, first pixel
    const uint8_t* quarters[4] = {nullptr, q.data(), nullptr, nullptr};
    // A missing quarter is filled from bit 15 of its value, so 0x8000 sets the bottom right one
    // completely.
    const uint16_t values[4] = {0xFFFF, 0, 0, 0x8000};
    PixBlk1 b;
    b.fromQuarters(quarters, values);
    ASSERT_NE(b.data, nullptr);
    EXPECT_EQ(b.data[0], 0xFF);
    EXPECT_EQ(b.data[4], 0x00);
    EXPECT_EQ(b.data[8 + 4], 0x80);
    EXPECT_EQ(b.data[63 * 8 + 7], 0xFF);
    EXPECT_EQ(b.data[40 * 8], 0x00);
    EXPECT_EQ(b.changed, 1);
}

TEST(PixBlk1, ReduceAnyAndAll)
{
    PixBlk1 a(0), b(0), c(0), d(0);
    d.expand();
    d.data[0] = 0x80;   // one pixel at (64, 64) of the grid
    const PixBlk1* src[4] = {&a, &b, &c, &d};
    PixBlk1 any;
    // The last argument picks the rule: 0 sets an output pixel if any pixel of its cell is set, 1
    // only if all are. Grid pixel (64, 64) falls into output (32, 32), which is byte 32 * 8 + 4,
    // top bit.
    any.reduce(2, src, 64, 64, 0);
    ASSERT_NE(any.data, nullptr);
    int set = 0;
    for (int i = 0; i < 512; ++i)
        set += __builtin_popcount(any.data[i]);
    EXPECT_EQ(set, 1);
    EXPECT_EQ(any.data[32 * 8 + 4], 0x80);
    PixBlk1 all;
    all.reduce(2, src, 64, 64, 1);
    EXPECT_EQ(all.data, nullptr);
    EXPECT_EQ(all.value, 0);
}

TEST(PixBlk1, TileRecordSizesAndRoundTrip)
{
    BuffArc ar;
    PixBlk1 u(0xFFFF);
    u.write(ar, 0);
    EXPECT_EQ(ar.size, 8);
    EXPECT_EQ(ar.data[0], 0xFF);
    EXPECT_EQ(ar.data[1], 0xFF);
    EXPECT_EQ(ar.data[2], 0);
    EXPECT_EQ(ar.data[3], 1);
    EXPECT_EQ(ar.data[4], 0);
    PixBlk1 bits;
    bits.expand();
    bits.data[100] = 0x5A;
    bits.write(ar, 1);
    // The second record is the 8-byte header and the 512 bytes of bits.
    EXPECT_EQ(ar.size, 8 + 520);
    PixBlk1 r1, r2;
    // Reading starts at the first record although the archive has just been written to its end,
    // and each read stops where the next record begins.
    r1.read(ar);
    r2.read(ar);
    EXPECT_EQ(r1.value, 0xFFFF);
    EXPECT_EQ(r1.data, nullptr);
    ASSERT_NE(r2.data, nullptr);
    EXPECT_EQ(r2.data[100], 0x5A);
    EXPECT_EQ(r2.changed, 1);
    EXPECT_EQ(r2.depth, 1);
}

TEST(PixBlk1, ReadRefusesBadRecords)
{
    struct Case {
        uint8_t bytes[8];
        int code;
        uint16_t value;
    } cases[] = {
        {{0x00, 0x80, 0, 1, 0, 0, 0, 0}, 0, 0xFFFF},       // bit 15 set
        {{0x34, 0x12, 0, 1, 0, 0, 0, 0}, 0, 0},            // bit 15 clear
        {{0, 0, 0, 8, 0, 0, 0, 0}, 100005, 0},             // depth 8
        {{0, 0, 0, 1, 2, 0, 0, 0}, 100005, 0},             // has-bits 2
        {{0, 0, 0, 1, 0, 0, 0, 0x80}, 100005, 0},          // has-bits huge
        {{0, 0, 0, 1, 1, 0, 0, 0}, 100005, 0},             // bits missing
    };
    for (auto& c : cases) {
        MemArc ar(c.bytes, 8);
        PixBlk1 b;
        EXPECT_EQ(errorCode([&] { b.read(ar); }), c.code);
        // A refused record must leave the tile usable: the depth is still 1 even after a header
        // that said 8, and no data is attached.
        EXPECT_EQ(b.depth, 1);
        EXPECT_EQ(b.data, nullptr);
        if (!c.code) {
            EXPECT_EQ(b.value, c.value);
        }
    }
    // Five bytes end inside the header itself, which is refused the same way.
    uint8_t shortRecord[5] = {0, 0, 0, 1, 0};
    MemArc ar(shortRecord, 5);
    PixBlk1 b;
    EXPECT_EQ(errorCode([&] { b.read(ar); }), 100005);
}

TEST(PixBlk1, QuarterWriterAndReaderAgree)
{
    BuffArc ar;
    std::vector<uint8_t> bits(128);
    for (int i = 0; i < 128; ++i)
        bits[i] = static_cast<uint8_t>(i * 3);
    PixBlk1::writeQuarter(ar, nullptr, 0xFFFF);
    EXPECT_EQ(ar.size, 8);
    PixBlk1::writeQuarter(ar, bits.data(), 0);
    // A quarter with bits takes the 8-byte header and 32 * 32 / 8 = 128 bytes.
    EXPECT_EQ(ar.size, 8 + 136);
    EXPECT_EQ(ar.data[8 + 2], 1);   // changed: bits follow
    EXPECT_EQ(ar.data[8 + 3], 1);   // depth
    // Starts at a value that neither record contains, so the check shows that the reader really
    // sets it.
    uint16_t v = 1;
    EXPECT_EQ(PixBlk1::readQuarter(ar, v), nullptr);
    EXPECT_EQ(v, 0xFFFF);
    // The reader allocates the returned bits and the caller owns them, so they go back through
    // memFree below. A uniform quarter returns null instead.
    uint8_t* got = PixBlk1::readQuarter(ar, v);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(std::memcmp(got, bits.data(), 128), 0);
    QV::memFree(got);

    // The has-bits field accepts only 0 or 1, so 3 is refused.
    uint8_t bad[8] = {0, 0, 0, 1, 3, 0, 0, 0};
    MemArc m(bad, 8);
    EXPECT_EQ(errorCode([&] { PixBlk1::readQuarter(m, v); }), 100005);
    // Announces 128 bytes of bits but holds only two.
    uint8_t truncated[10] = {0, 0, 0, 1, 1, 0, 0, 0, 1, 2};
    MemArc t(truncated, 10);
    EXPECT_EQ(errorCode([&] { PixBlk1::readQuarter(t, v); }), 100005);
}

} // namespace pixblk1_test
