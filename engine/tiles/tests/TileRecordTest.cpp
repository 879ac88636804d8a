/*
 * Writes tiles and quarter tiles into an in-memory archive, reads them back and compares samples,
 * fills and tile state. A writer appends to a BuffArc and a reader takes bytes from the same
 * archive at its own position, so records must be read in the order they were written. The failure
 * test reads from a MemArc over chosen bytes and checks both the error and the state the target
 * tile is left in.
 */
#include "engine/tiles/TileRecord.h"

#include <gtest/gtest.h>

#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"

namespace {

TEST(TileRecord, SixteenBitRoundTripThroughAStream)
{
    QV::PixBlk16 a;
    uint16_t* p = a.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = uint16_t(i * 37 + (i >> 6));
    QV::PixBlk16 uniform(0x1234);
    QV::BuffArc ar;
    QV::writeTile(ar, a, 2);
    QV::writeTile(ar, uniform, 2);

    // The target starts uniform, so the read itself has to give it a block, and that block must be
    // held by this tile alone.
    QV::PixBlk16 b = QV::PixBlk16(7);
    QV::readTile(ar, b);
    ASSERT_TRUE(b.hasBlock());
    EXPECT_EQ(b.refCount(), 1);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(b.data()[i], p[i]);
    EXPECT_EQ(b.changed, 1);
    // The tile now holds a block; a uniform record must drop it and leave only the fill.
    QV::readTile(ar, b);
    EXPECT_TRUE(b.isUniform());
    EXPECT_EQ(b.fill, 0x1234);
    EXPECT_EQ(ar.readPos, ar.size);
}

TEST(TileRecord, EightBitRoundTripAndMethod18)
{
    QV::PixBlk8 a;
    uint8_t* p = a.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = uint8_t(i / 64);
    QV::BuffArc ar;
    QV::writeTile(ar, a, 1);
    QV::PixBlk8 b;
    QV::readTile(ar, b);
    ASSERT_TRUE(b.hasBlock());
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(b.data()[i], p[i]);

    // A 16-bit tile of byte-wise samples travels as an 8-bit record.
    QV::PixBlk16 w;
    uint16_t* q = w.writableDataExpanded();
    // Multiplying by 257 repeats the byte in both halves, so 0x12 becomes 0x1212 and one byte is
    // enough to restore the sample.
    for (int i = 0; i < 4096; ++i)
        q[i] = uint16_t((i & 0xFF) * 257);
    QV::BuffArc ar2;
    QV::writeTile(ar2, w, 2);
    EXPECT_EQ(ar2.data[4], 18);
    QV::PixBlk16 back;
    QV::readTile(ar2, back);
    ASSERT_TRUE(back.hasBlock());
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(back.data()[i], q[i]);
}

TEST(TileRecord, FailedReadLeavesTheTileUniform)
{
    QV::PixBlk16 a;
    uint16_t* p = a.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = uint16_t(i * 7919);
    QV::BuffArc ar;
    QV::writeTile(ar, a, 0);
    // Truncated by one byte.
    QV::MemArc in(ar.data, ar.size - 1);
    QV::PixBlk16 b;
    // Gives the tile a block first, so the uniform check below shows that the failed read dropped
    // it.
    b.writableDataExpanded();
    try {
        QV::readTile(in, b);
        FAIL() << "no error";
    } catch (const QV::Err& e) {
        EXPECT_EQ(e.code(), QV::ErrStream);
    }
    EXPECT_TRUE(b.isUniform());

    // A 16-bit reader refuses an 8-bit record.
    const uint8_t eight[] = {0, 0, 0, 8, 0, 0, 0, 0};
    QV::MemArc in8(const_cast<uint8_t*>(eight), sizeof eight);
    EXPECT_THROW(QV::readTile(in8, b), QV::Err);
    EXPECT_TRUE(b.isUniform());
}

TEST(TileRecord, Quarters)
{
    uint8_t pixels[4096];
    for (int i = 0; i < 4096; ++i)
        pixels[i] = uint8_t(i % 64 + i / 64);
    QV::BuffArc ar;
    QV::writeQuarter8(ar, pixels, 0x0101, 1, 1, 2);
    // Without pixels only the fill is recorded, which is why the 16-bit reader can take this
    // record below.
    QV::writeQuarter8(ar, nullptr, 0x4242, 0, 0, 2);
    uint16_t fill = 0;
    // The caller owns the returned 32 by 32 buffer and releases it with memFree.
    uint8_t* q = QV::readQuarter8(ar, &fill);
    ASSERT_NE(q, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(q[y * 32 + x], pixels[(32 + y) * 64 + 32 + x]);
    QV::memFree(q);
    EXPECT_EQ(QV::readQuarter16(ar, &fill), nullptr);
    EXPECT_EQ(fill, 0x4242);
}

} // namespace

namespace {

TEST(TileRecord, EightBitTileFromQuarters)
{
    uint8_t tl[1024], br[1024];
    for (int i = 0; i < 1024; ++i) {
        tl[i] = uint8_t(i);
        br[i] = uint8_t(255 - i % 256);
    }
    // The order is top left, top right, bottom left, bottom right; a null quarter is painted with
    // the high byte of its fill, so 0x1234 gives 0x12.
    const uint8_t* const quarters[4] = {tl, nullptr, nullptr, br};
    const uint16_t fills[4] = {0, 0x7700, 0x1234, 0};
    QV::PixBlk8 t(0xFFFF);
    QV::fromQuarters8(t, quarters, fills);
    ASSERT_TRUE(t.hasBlock());
    EXPECT_EQ(t.fill, 0);
    EXPECT_EQ(t.changed, 1);
    EXPECT_EQ(t.data()[5 * 64 + 7], tl[5 * 32 + 7]);
    EXPECT_EQ(t.data()[5 * 64 + 40], 0x77);
    EXPECT_EQ(t.data()[40 * 64 + 3], 0x12);
    EXPECT_EQ(t.data()[63 * 64 + 63], br[31 * 32 + 31]);
}

} // namespace
