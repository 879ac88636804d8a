/*
 * Checks the archives behind the ARCBase interface: little-endian reads, skipping, growth, and
 * refusal to pass an end. Each test builds an archive over known bytes and compares returned
 * positions, sizes and error codes. The position carries over from call to call within a test, so
 * the calls cannot be reordered.
 */
#include "engine/tiles/ARCBase.h"

#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/StackArc.h"
#include "engine/tiles/tests/ErrorCode.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using QV::ARCBase;
using QV::BuffArc;
using QV::MemArc;
using QV::StackArc;

using QV::testing::errorCode;

// Counts the reads that reach the stream, to see how skip splits them.
class CountingArc : public ARCBase {
public:
    explicit CountingArc(int32_t available) : left(available) {}
    int32_t read(void*, int32_t count) override
    {
        reads.push_back(count);
        if (count > left)
            QV::throwError(QV::ErrStream);
        left -= count;
        return count;
    }
    int32_t write(const void*, int32_t count) override { return count; }
    int32_t left;
    std::vector<int32_t> reads;
};

TEST(ARCBase, SkipReadsInPiecesAndIgnoresNonPositive)
{
    CountingArc a(100000);
    a.skip(0);
    a.skip(-5);
    EXPECT_TRUE(a.reads.empty());
    a.skip(40000);
    // 40000 splits into two full pieces of 16384 and the remaining 7232.
    EXPECT_EQ(a.reads, (std::vector<int32_t>{16384, 16384, 7232}));
    CountingArc shortArc(35000);
    // Two pieces use 32768 of the 35000 bytes; the 2232 left cannot serve the third piece of 7232,
    // so the error comes out of skip.
    EXPECT_EQ(errorCode([&] { shortArc.skip(40000); }), 100005);
}

TEST(ARCBase, LittleEndianReads)
{
    // In order: a 16-bit 0x1234, a 32-bit 0x12345678, four 0xFF bytes for -1, and the eight bytes
    // of the double 1.0, each with its low byte first.
    uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF,
                       0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    MemArc m(bytes, sizeof bytes);
    uint16_t v2;
    m.read2(&v2);
    EXPECT_EQ(v2, 0x1234);
    uint32_t v4;
    m.read4(&v4);
    EXPECT_EQ(v4, 0x12345678u);
    int32_t i;
    m >> i;
    EXPECT_EQ(i, -1);
    double d;
    m >> d;
    EXPECT_EQ(d, 1.0);
    // The base forms give the same through read.
    BuffArc b;
    b.write(bytes, sizeof bytes);
    int16_t s;
    b >> s;
    EXPECT_EQ(s, 0x1234);
    EXPECT_EQ(QV::readU32(b), 0x12345678u);
}

TEST(BuffArc, ReserveAndGrowth)
{
    BuffArc a;
    uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    a.write(ten, 10);
    // A null source reserves the bytes without copying; write still returns the old size, 10,
    // which is where the reserved part starts.
    EXPECT_EQ(a.write(nullptr, 4), 10);
    EXPECT_EQ(a.size, 14);
    EXPECT_EQ(a.capacity, 65536);

    BuffArc g;
    std::vector<uint8_t> big(65537, 7);
    g.write(big.data(), 65536);
    EXPECT_EQ(g.capacity, 65536);
    g.write(big.data(), 1);
    // One byte past a full 65536 makes the archive grow to 131073, the 65537 bytes needed plus
    // another 65536.
    EXPECT_EQ(g.capacity, 131073);
}

TEST(BuffArc, ReadBackIndependentOfFurtherWrites)
{
    BuffArc a;
    QV::writeU32(a, 0xCAFEBABE);
    QV::writeU16(a, 0xBEEF);
    EXPECT_EQ(QV::readU32(a), 0xCAFEBABEu);
    QV::writeU8(a, 9);
    EXPECT_EQ(QV::readU16(a), 0xBEEF);
    EXPECT_EQ(QV::readU8(a), 9);
    EXPECT_EQ(errorCode([&] { QV::readU8(a); }), 100005);
    EXPECT_EQ(a.readPos, 7);
}

TEST(BuffArc, GrowthBeyondInt32IsOutOfMemory)
{
    BuffArc a;
    a.size = 0x7FFF0000;   // pretend; no bytes are copied past the check
    a.capacity = 65536;
    // 0x7FFF0000 + 0x10000 is 0x80000000, one more than an int32_t holds.
    EXPECT_EQ(errorCode([&] { a.write(nullptr, 0x10000); }), 100001);
    a.size = 0;
}

TEST(MemArc, BoundsAndPositions)
{
    uint8_t mem[8] = {};
    MemArc m(mem, 8, 2);
    uint8_t src[4] = {1, 2, 3, 4};
    // Writing starts at position 2, and the value returned is the position after the write, 2 + 4.
    EXPECT_EQ(m.write(src, 4), 6);
    EXPECT_EQ(mem[2], 1);
    EXPECT_EQ(errorCode([&] { m.write(src, 4); }), 100005);
    EXPECT_EQ(m.position, 6);
    MemArc r(mem, 8, 6);
    uint8_t out[4];
    EXPECT_EQ(r.read(out, 2), 8);
    EXPECT_EQ(errorCode([&] { r.read(out, 1); }), 100005);
    uint32_t v;
    MemArc r4(mem, 8, 5);
    // Four bytes from position 5 would end at 9, past the 8 available.
    EXPECT_EQ(errorCode([&] { r4.read4(&v); }), 100005);
    MemArc neg(mem, 8, 0);
    EXPECT_EQ(errorCode([&] { neg.read(out, -1); }), 100005);
    MemArc skipper(mem, 8, 0);
    skipper.skip(8);
    EXPECT_EQ(skipper.position, 8);
    EXPECT_EQ(errorCode([&] { skipper.skip(1); }), 100005);
}

TEST(StackArc, WritesThenReadsAndRefusesToPassItsEnd)
{
    auto s = std::make_unique<StackArc<131072>>();
    std::vector<uint8_t> tile(8199, 0x5A);
    EXPECT_EQ(s->write(tile.data(), 8199), 8199);
    EXPECT_EQ(s->position, 8199);
    s->position = 0;
    std::vector<uint8_t> back(8199);
    s->read(back.data(), 8199);
    EXPECT_EQ(back, tile);
    s->position = 131070;
    // 131070 + 3 passes the end by one byte. The refused write must leave the position alone, so
    // that the two bytes that do fit can follow.
    EXPECT_EQ(errorCode([&] { s->write(tile.data(), 3); }), 100005);
    EXPECT_EQ(s->position, 131070);
    EXPECT_EQ(s->write(tile.data(), 2), 131072);
}

} // namespace
