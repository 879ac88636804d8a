/*
 * Checks a value list that keeps its first four values inline and the rest in a heap array, along
 * with a plain 16-bit buffer. Values are added until they spill over, and the tests then read both
 * parts through one running index. Copies must own separate heap storage.
 */
#include "engine/tiles/ChannelValues.h"

#include <gtest/gtest.h>

#include "engine/tiles/U16Buffer.h"

namespace {

TEST(ChannelValuesTest, InlineThenHeap)
{
    QV::ChannelValues v;
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(v.growBy, 16);
    for (uint16_t i = 0; i < 5; ++i)
        v.add(static_cast<uint16_t>(100 + i));
    EXPECT_EQ(v.inlineCount, 4);
    EXPECT_EQ(v.heapCount, 1);
    // The fifth value needs one heap place and growBy adds 16, giving 17. The 17 further values
    // below bring the heap to 18, one too many, so it grows by 16 + 1 to 34.
    EXPECT_EQ(v.heapCapacity, 17);
    EXPECT_EQ(v.at(4), &v.heap[0]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(*v.at(i), 100 + i);
    for (int i = 0; i < 17; ++i)
        v.add(1);
    EXPECT_EQ(v.heapCapacity, 17 + 16 + 1);
    EXPECT_EQ(v.count(), 22);
}

TEST(ChannelValuesTest, Constructors)
{
    QV::ChannelValues sized(10);
    EXPECT_EQ(sized.count(), 0);
    // Ten values less the four inline ones leave six to reserve; a size of 3 needs no heap.
    EXPECT_EQ(sized.heapCapacity, 6);
    QV::ChannelValues small(3);
    EXPECT_EQ(small.heap, nullptr);

    QV::ChannelValues rgb(QV::Color16(1, 2, 3, 4));
    ASSERT_EQ(rgb.count(), 3);
    EXPECT_EQ(*rgb.at(0), 1);
    EXPECT_EQ(*rgb.at(1), 2);
    EXPECT_EQ(*rgb.at(2), 3);
}

TEST(ChannelValuesTest, AppendAndCopy)
{
    QV::PixelValues v;
    v.append(6, 0xABCD);
    // A count of zero must add nothing.
    v.append(0, 1);
    ASSERT_EQ(v.count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(*v.at(i), 0xABCD);

    QV::ChannelValues copy(v);
    EXPECT_EQ(copy.count(), 6);
    EXPECT_NE(copy.heap, v.heap);
    QV::ChannelValues assigned;
    assigned.add(5);
    assigned = v;
    // Index 5 lies in the heap part, so this shows that assignment copies beyond the inline
    // values.
    EXPECT_EQ(*assigned.at(5), 0xABCD);
    assigned.clear();
    EXPECT_EQ(assigned.count(), 0);
}

TEST(ChannelValuesTest, U16Buffer)
{
    QV::U16Buffer b;
    uint16_t* p = b.allocate(100);
    EXPECT_EQ(b.count, 100);
    EXPECT_EQ(p, b.data);
    p[99] = 7;
    b.allocate(10);   // the first buffer is freed (leak checker)
    EXPECT_EQ(b.count, 10);
}

TEST(ChannelValuesTest, OneValueHoldsExactlyThatValue)
{
    QV::ChannelValues v(QV::ChannelValues::OneValue{}, 0xFFFF);
    EXPECT_EQ(v.count(), 1);
    EXPECT_EQ(v.inlineCount, 1);
    EXPECT_EQ(*v.at(0), 0xFFFF);
    EXPECT_EQ(v.heapCount, 0);
    EXPECT_EQ(v.growBy, 16);
}

} // namespace
