/*
 * Checks conversions between 8-bit tiles and 16-bit tiles, 1-bit tiles and mask buffers, together
 * with masked blending and storage sharing. Narrowing keeps the high byte of a 16-bit sample and
 * widening multiplies the byte by 257, so 0x12 becomes 0x1212 and comes back unchanged. A tile is
 * either uniform, with its value in `fill`, or holds a 64 x 64 block, and the helpers at8 and at16
 * read a sample from either form. Besides samples, the tests check whether a block remains and how
 * the `changed` flag ends up.
 */
#include "engine/tiles/PixBlk8.h"

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/PixBlk1.h"
#include "engine/tiles/PixBlk16.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using QV::MaskBuffer;
using QV::PixBlk1;
using QV::PixBlk16;
using QV::PixBlk8;

// The samples rise by 16 up to 4095 * 16 = 65520, so the ramp fits in 16 bits without wrapping.
PixBlk16 ramp16()
{
    PixBlk16 t(0);
    uint16_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = static_cast<uint16_t>(i * 16);
    return t;
}

// The cast wraps modulo 256. Without the `i / 64` row term, each row would start 448, or 192
// modulo 256, after the one above, and the pattern would repeat every four rows.
PixBlk8 ramp8()
{
    PixBlk8 t(0);
    uint8_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = static_cast<uint8_t>(i * 7 + i / 64);
    return t;
}

// The tile holds no block, only `fill`.
template <class Tile>
::testing::AssertionResult uniformWith(const Tile& t, uint16_t fill)
{
    if (!t.isUniform())
        return ::testing::AssertionFailure() << "the tile holds a block";
    if (t.fill != fill)
        return ::testing::AssertionFailure() << "fill " << t.fill << ", not " << fill;
    return ::testing::AssertionSuccess();
}

// A uniform tile's fill is a byte times 257, so its high byte is the sample: 0x4040 gives 0x40.
uint8_t at8(const PixBlk8& t, int x, int y)
{
    return t.hasBlock() ? t.data()[y * 64 + x] : static_cast<uint8_t>(t.fill >> 8);
}

uint16_t at16(const PixBlk16& t, int x, int y)
{
    return t.hasBlock() ? t.data()[y * 64 + x] : t.fill;
}

TEST(PixBlk8Ops, FromPixBlk16)
{
    PixBlk8 b(0);
    b.fromPixBlk16(PixBlk16(0x12AB));
    EXPECT_TRUE(uniformWith(b, 0x1212));
    EXPECT_EQ(b.changed, 1);
    PixBlk16 s(0);
    uint16_t* p = s.writableDataExpanded();
    // The low byte is cut off, not rounded: 0x00FF gives 0 and 0x0100 gives 1.
    p[0] = 0x00FF;
    p[1] = 0x0100;
    p[2] = 0xFFFF;
    b.fromPixBlk16(s);
    EXPECT_EQ(b.data()[0], 0x00);
    EXPECT_EQ(b.data()[1], 0x01);
    EXPECT_EQ(b.data()[2], 0xFF);
}

TEST(PixBlk8Ops, FromPixBlk1)
{
    PixBlk1 bits;
    bits.expand();
    // 0xA0 is binary 10100000 and the highest bit is the leftmost pixel, so pixels 0 and 2 become
    // 0xFF.
    bits.data[0] = 0xA0;
    PixBlk8 b(0x5555);
    b.expand();
    b.writableData()[8] = 0x33;   // stale content must be overwritten
    b.fromPixBlk1(bits);
    const uint8_t expect[8] = {0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(b.data()[i], expect[i]);
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(b.data()[i], 0);
    EXPECT_EQ(b.changed, 1);
    PixBlk1 u(0xFFFF);
    // `b.changed` is 1 from the conversion before, so ending at 0 shows that the source's flag is
    // taken over.
    u.changed = 0;
    b.fromPixBlk1(u);
    EXPECT_TRUE(uniformWith(b, 0xFFFF));
    EXPECT_EQ(b.changed, 0);
}

TEST(PixBlk8Ops, ReadInto16WithOffset)
{
    PixBlk8 b = ramp8();
    PixBlk16 d(0x4242);
    d.expand();
    // Sample (x, y) of d comes from (x + 5, y + 9) of b. Only columns 0 to 58 and rows 0 to 54
    // have a source; the rest keep 0x4242.
    b.readInto16(d, 5, 9);
    EXPECT_EQ(at16(d, 0, 0), at8(b, 5, 9) * 257);
    EXPECT_EQ(at16(d, 58, 54), at8(b, 63, 63) * 257);
    EXPECT_EQ(at16(d, 59, 0), 0x4242);
    EXPECT_EQ(at16(d, 0, 55), 0x4242);
    EXPECT_EQ(d.changed, 0);
    PixBlk16 e(1);
    // An offset of 64 lies past the last column, so nothing is copied and e gets no block.
    b.readInto16(e, 64, 0);
    EXPECT_TRUE(uniformWith(e, 1));
    PixBlk16 z(0);
    b.readInto16(z, 0, 0);
    EXPECT_EQ(at16(z, 3, 3), at8(b, 3, 3) * 257);
}

TEST(PixBlk8Ops, WriteFrom16WithOffset)
{
    PixBlk16 s = ramp16();
    PixBlk8 b(0);
    // The offset is added to source positions here: source (7, 0) lands on (0, 3), and rows 0 to 2
    // are not written.
    b.writeFrom16(s, -7, 3);
    EXPECT_EQ(at8(b, 0, 3), at16(s, 7, 0) >> 8);
    EXPECT_EQ(at8(b, 0, 0), 0);
    EXPECT_EQ(b.changed, 0);
    // A copy that leaves every byte equal gives a uniform tile.
    PixBlk8 c(0x3333);
    c.writeFrom16(PixBlk16(0x3300), 1, 1);
    EXPECT_TRUE(uniformWith(c, 0x3333));
    PixBlk8 d(0x1111);
    d.writeFrom16(PixBlk16(0x3300), 0, 0);
    EXPECT_EQ(d.fill, 0x3333);
}

TEST(PixBlk8Ops, BlendFormulas)
{
    // 190 * 128 / 255 is about 95.4, so 10 rises to 105.4 and 200 falls to 104.6; both come out as
    // 105. Masks 255 and 0 must give exactly the source and the untouched destination.
    struct Case {
        uint8_t d, s, m, expect;
    } cases[] = {{10, 200, 128, 105}, {200, 10, 128, 105}, {10, 200, 255, 200}, {10, 200, 0, 10}};
    for (auto& c : cases) {
        PixBlk8 dst(0), src(0), mask(0);
        dst.writableDataExpanded()[0] = c.d;
        src.writableDataExpanded()[0] = c.s;
        uint8_t* m = mask.writableDataExpanded();
        m[0] = c.m;
        m[1] = 1;   // keep the group of four mixed
        dst.blend(src, mask);
        EXPECT_EQ(dst.data()[0], c.expect) << int(c.d) << " " << int(c.s) << " " << int(c.m);
    }
    PixBlk8 uh(0x1000), uf(0x9000);   // fills 0x1010 and 0x9090
    // Three uniform tiles blend without leaving a block: 0x10 + 0x80 * 0x80 / 255 is 0x50, stored
    // as 0x5050.
    uh.blend(uf, PixBlk8(0x8000));
    EXPECT_TRUE(uniformWith(uh, 0x5050));
    EXPECT_EQ(uh.changed, 1);
}

TEST(PixBlk8Ops, BlendUniformMasks)
{
    PixBlk8 s = ramp8();
    PixBlk8 d(0x2020);
    d.blend(s, PixBlk8(0));
    EXPECT_TRUE(d.isUniform());
    EXPECT_EQ(d.changed, 0);
    d.blend(s, PixBlk8(0xFFFF));
    // Pointers are compared, not samples: a full mask makes d share the block of s, hence the
    // count of 2.
    EXPECT_EQ(d.data(), s.data());
    EXPECT_EQ(s.refCount(), 2);
    EXPECT_EQ(d.changed, 1);
}

TEST(PixBlk8Ops, MaskBufferCopies)
{
    PixBlk8 b = ramp8();
    MaskBuffer buf(8, 8, 0);
    // Tile sample (2, 3) goes to buffer position (1, 1), so (0, 0) stays outside the 2 x 2 area.
    b.copyToMaskBuffer(2, 3, 1, 1, 2, 2, buf);
    EXPECT_EQ(buf.at(1, 1), at8(b, 2, 3) * 257);
    EXPECT_EQ(buf.at(0, 0), 0);
    PixBlk8 u(0x4000);
    MaskBuffer same(4, 4, 0x4040);
    // The tile's fill is 0x4040, the value the buffer already has, so the copy must not give it
    // samples.
    u.copyToMaskBuffer(0, 0, 0, 0, 4, 4, same);
    EXPECT_FALSE(same.hasSamples());
    PixBlk8 t(0);
    t.copyFromMaskBuffer(1, 1, 10, 10, 2, 2, buf);
    EXPECT_EQ(at8(t, 10, 10), at8(b, 2, 3));
    PixBlk8 v(0x4040);
    v.copyFromMaskBuffer(0, 0, 0, 0, 4, 4, same);
    EXPECT_TRUE(v.isUniform());
}

// The fill of an 8-bit tile is always a byte times 257, whatever made it.
TEST(PixBlk8Ops, FillStaysByteTimes257)
{
    PixBlk16 s16(0x12AB), b16 = ramp16();
    PixBlk1 bits(0xFFFF);
    MaskBuffer buf(4, 4, 0x56CD);
    std::vector<std::function<void(PixBlk8&)>> ops = {
        [&](PixBlk8& t) { t.fromPixBlk16(s16); },
        [&](PixBlk8& t) { t.fromPixBlk1(bits); },
        [&](PixBlk8& t) { t.writeFrom16(s16, 3, 3); },
        [&](PixBlk8& t) { t.writeFrom16(b16, 0, 0); t.changed = 1; t.compact(); },
        [&](PixBlk8& t) { t.copyFromMaskBuffer(0, 0, 0, 0, 4, 4, buf); },
        [&](PixBlk8& t) { t.blend(PixBlk8(0x9000), PixBlk8(0x8000)); },
        [&](PixBlk8& t) { t.blend(PixBlk8(0xF0F0), PixBlk8(0x0101)); },
    };
    for (size_t i = 0; i < ops.size(); ++i) {
        for (uint16_t start : {0x0000, 0x1234, 0xFFFF}) {
            PixBlk8 t(start);
            // The constructor has to narrow as well: 0x1234 becomes 0x1212.
            EXPECT_EQ(t.fill % 257, 0);
            ops[i](t);
            EXPECT_EQ(t.fill % 257, 0) << i << " " << start;
            if (t.hasBlock()) {
                // Marking the tile changed before a second compact checks the fill that compact
                // itself derives from a block.
                t.changed = 1;
                if (t.compact()) {
                    EXPECT_EQ(t.fill % 257, 0) << i;
                }
            }
        }
    }
}


TEST(PixBlk8ShareData, SharesStorageKeepsFillAndFlag)
{
    QV::PixBlk8 source(0x1200);
    source.expand();
    source.data()[7] = 0x34;
    QV::PixBlk8 target(0x5600);
    target.expand();
    target.changed = 0;
    target.shareData(source);
    EXPECT_EQ(target.data(), source.data());
    EXPECT_EQ(source.refCount(), 2);
    EXPECT_EQ(target.fill, 0x5656);   // the caller copies fill and flag
    EXPECT_EQ(target.changed, 0);
    // A uniform source leaves the target without storage.
    QV::PixBlk8 flat(0);
    // Sharing from a tile without a block also drops the reference target held, so the count of
    // source returns to 1.
    target.shareData(flat);
    EXPECT_FALSE(target.hasBlock());
    EXPECT_EQ(source.refCount(), 1);
}

} // namespace
