/*
 * Checks how tablet packets become a 16-bit pressure and an eraser flag. The first test covers the
 * scaling arithmetic alone. The others feed read from a queue through the NextPacket callback and
 * pass the time in, so silences can be tested without waiting.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/host/TabletPressure.h"

namespace QV {
namespace {

// The offset from the minimum is multiplied by 65535 and divided by the extent, rounding down: 512
// of 1023 gives 32799. The product for 70000 is above 32 bits, so it needs wider arithmetic.
TEST(TabletPressure, ScalesTheRawValueOverTheAxis)
{
    struct Case {
        uint32_t raw;
        int32_t minimum, maximum;
        uint16_t want;
    } cases[] = {
        {1023, 0, 1023, 0xFFFF},
        {512, 0, 1023, static_cast<uint16_t>(512u * 65535u / 1023u)},
        {0, 0, 1023, 0},
        {511, 0, 511, 0xFFFF},
        // Equal or reversed ends: no extent, full pressure.
        {5, 7, 7, 0xFFFF},
        {5, 9, 2, 0xFFFF},
        // Beyond the axis both ways.
        {2000, 0, 1023, 0xFFFF},
        {3, 10, 20, 0},
        // Values that wrap 32-bit arithmetic.
        {70000, 0, 100000, static_cast<uint16_t>(70000ull * 65535 / 100000)},
        {0xFFFFFFFFu, 0, 0x7FFFFFFF, 0xFFFF},
        {0x40000000u, 0, 0x7FFFFFFF, static_cast<uint16_t>(0x40000000ull * 65535 / 0x7FFFFFFF)},
        {0, -100, 100, static_cast<uint16_t>(100 * 65535 / 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, TabletPressure::scale(c.raw, c.minimum, c.maximum))
            << c.raw << " in " << c.minimum << ".." << c.maximum;
}

struct TabletFixture : ::testing::Test {
    TabletPressure t;
    std::deque<TabletPressure::Packet> queue;
    // Returns false on an empty queue, which is how read learns that no packets are left.
    TabletPressure::NextPacket next = [this](TabletPressure::Packet& p) {
        if (queue.empty())
            return false;
        p = queue.front();
        queue.pop_front();
        return true;
    };
    uint16_t pressure = 0;
    bool eraser = false;

    TabletFixture()
    {
        // The shared pressure is static and outlives each test, so it is reset here.
        TabletPressure::sharedPressure = TabletPressure::kFull;
        t.cursorTest = t.pressureTest = true;
        t.maximum = 1023;
    }
    bool read(uint32_t now) { return t.read(next, now, pressure, eraser); }
};

TEST_F(TabletFixture, TheLastPacketSetsThePressureAndAnyEraserCounts)
{
    // The eraser shows only in the first packet and still counts, while the pressure comes from
    // the last one. The next read starts the flag afresh.
    queue = {{2, 100}, {1, 200}, {1, 1023}};
    EXPECT_TRUE(read(10));
    EXPECT_TRUE(eraser);
    EXPECT_EQ(0xFFFF, pressure);
    queue = {{1, 0}};
    EXPECT_TRUE(read(11));
    EXPECT_FALSE(eraser);
    EXPECT_EQ(0, pressure);
    EXPECT_EQ(0, TabletPressure::sharedPressure);
}

TEST_F(TabletFixture, WithoutTheTestsPacketsGiveFullPressureAndNoEraser)
{
    t.cursorTest = t.pressureTest = false;
    queue = {{2, 5}};
    EXPECT_TRUE(read(0));
    EXPECT_FALSE(eraser);
    EXPECT_EQ(0xFFFF, pressure);
}

TEST_F(TabletFixture, SilenceOfMoreThan100msGivesFullPressureAcrossTheWrap)
{
    // With the later starts, start + 100 wraps past zero, so elapsed time must be an unsigned
    // difference.
    for (uint32_t start : {1000u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        queue = {{1, 0}};
        ASSERT_TRUE(read(start - 5));
        ASSERT_EQ(0, pressure);
        // Silence counts from the first empty read, not from the last packet, and must exceed 100
        // ms: at start + 100 the old pressure still holds.
        EXPECT_FALSE(read(start));   // the silence starts here
        EXPECT_EQ(0, pressure);
        EXPECT_FALSE(read(start + 100));
        EXPECT_EQ(0, pressure) << start;
        EXPECT_FALSE(read(start + 101));
        EXPECT_EQ(0xFFFF, pressure) << start;
    }
}

TEST_F(TabletFixture, APacketEndsTheSilence)
{
    queue = {{1, 0}};
    read(0);
    read(50);   // silence from 50
    queue = {{1, 0}};
    read(120);
    EXPECT_FALSE(read(200));   // silence from 200 again
    // Only 90 ms after the new silence began, but 240 ms after the first; a start left over from
    // 50 would give full pressure here.
    EXPECT_FALSE(read(290));
    EXPECT_EQ(0, pressure);
}

} // namespace
} // namespace QV
